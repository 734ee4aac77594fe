#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestraTest
{
/** A window on the desktop that takes the keyboard focus, so that the process counts as the
    foreground application: pop-up menus and call-out boxes close themselves otherwise. Holds
    one content component at its top left. */
class ForegroundWindow : public juce::Component
{
public:
    explicit ForegroundWindow (juce::Component& content, juce::Rectangle<int> bounds = {100, 100, 400, 300})
    {
        setBounds (bounds);
        addAndMakeVisible (content);
        setWantsKeyboardFocus (true);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); });
        grabKeyboardFocus();
    }

    ~ForegroundWindow() override
    {
        removeAllChildren();
        removeFromDesktop();
    }
};

/** The topmost modal component (an open menu or call-out box), or none. */
inline juce::Component* topModalComponent()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    return modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
}
} // namespace KestraTest
