#pragma once

#include "moduleeditor/editor/ModuleUiElement.h"
#include "widgets/ThreadSafeButton.h"

#include <functional>

namespace Tessavon::FxRack
{
/** The toggle of a module parameter. A trigger parameter that no macro or automation slot drives
    is operated hold-only: on while pressed, off when released, each change told through
    `onMomentaryStateChange` instead of a click. The component property
    "holdOnlyMomentaryRender" tells the look whether the button is drawn that way.

    Message thread only, as its bases. */
class ModuleThreadSafeButton : public QZ::ThreadSafeButton, public ModuleUiElement
{
public:
    static inline const juce::Identifier holdOnlyProperty{"holdOnlyMomentaryRender"};

    ModuleThreadSafeButton (const juce::String& name, const ModuleUiElementInfo& info);
    ~ModuleThreadSafeButton() override;

    // The button's and the element's own operations of these names, told apart by their arguments.
    using juce::Button::addListener;
    using juce::Button::removeListener;
    using ModuleUiElement::addListener;
    using ModuleUiElement::removeListener;

    /** A toggle of a trigger parameter that neither automation nor a macro drives. */
    bool isHoldOnlyMomentary() const noexcept;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;
    void mappingStateChanged() override;

    /** Called with the button when a hold-only press sets it on and its release sets it off. */
    std::function<void (ModuleThreadSafeButton&)> onMomentaryStateChange;
    bool momentaryHeld = false;

private:
    void publishHoldOnly();
    void momentaryStateChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleThreadSafeButton)
};
} // namespace Tessavon::FxRack
