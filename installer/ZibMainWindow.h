#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
class ZibApp;

/** The application's main window: it owns its content, opens centred at its default size and
    asks the application to quit when closed. Message thread. */
class ZibMainWindow : public juce::DocumentWindow
{
public:
    /** content: owned by the window from here on; constrainer: not owned, may be null. */
    ZibMainWindow (ZibApp& application, const juce::String& title, juce::Component* content,
                   const juce::ValueTree& runtimeTree, const juce::ValueTree& appTree, bool openGLDefault,
                   juce::Point<int> defaultSize, juce::ComponentBoundsConstrainer* constrainer);

    void closeButtonPressed() override;

private:
    ZibApp& application;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibMainWindow)
};
} // namespace QZ
