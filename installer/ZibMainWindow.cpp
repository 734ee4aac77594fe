/*
 * Wires the main window to the application: it opens with the native title bar, and its close
 * button quits.
 */
#include "installer/ZibMainWindow.h"

#include "installer/ZibApp.h"

namespace QZ
{
ZibMainWindow::ZibMainWindow (ZibApp& app, const juce::String& title, juce::Component* content, const juce::ValueTree&,
                              const juce::ValueTree&, bool, juce::Point<int> defaultSize,
                              juce::ComponentBoundsConstrainer* constrainer)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
    , application (app)
{
    setUsingNativeTitleBar (true);
    // Passing false keeps the window from resizing to the content; centreWithSize then gives it
    // the default size.
    setContentOwned (content, false);
    setConstrainer (constrainer);
    centreWithSize (defaultSize.x, defaultSize.y);
}

void ZibMainWindow::closeButtonPressed()
{
    application.systemRequestedQuit();
}
} // namespace QZ
