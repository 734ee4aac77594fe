/*
 * Builds the main window and ties it to two trees: its bounds go into the persistent tree on every
 * move and resize and come back from it through onWindowPositionChanged, while its active state
 * goes into the runtime tree. The constructor attaches and starts both wrappers before it reads
 * the stored bounds, and applies them only after the content is set. Closing hands the quit to the
 * application.
 */
#include "installer/frame/ZibMainWindow.h"

#include "installer/BoolFlagFile.h"
#include "installer/ZibApp.h"

namespace QZ
{
ZibMainWindow::ZibMainWindow (ZibApp& app, const juce::String& title, juce::Component* content,
                              const juce::ValueTree& runtimeTree, const juce::ValueTree& appTree, bool glDefault,
                              juce::Point<int> defaultSize, juce::ComponentBoundsConstrainer* sizeConstrainer)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::allButtons, true)
    , application (app)
    , persistentProperties (defaultSize.x, defaultSize.y)
    , openGLDefault (glDefault)
    , constrainer (sizeConstrainer)
{
    // Its value switches nothing in this program.
    readOrCreateBoolFlagFile (findOpenGLFlagFile (application), openGLDefault);

    persistentProperties.setValueTree (appTree, true);
    persistentProperties.startListening();
    persistentProperties.onWindowPositionChanged = [this] (juce::Rectangle<int> bounds) { setBounds (bounds); };

    // A missing or unreadable value parses to an empty rectangle of width 0, so the first run
    // stores the default size centred in the display's user area.
    if (persistentProperties.getWindowPosition().getWidth() < 2)
        persistentProperties.setWindowPosition (
            persistentProperties.getDefaultBounds (Properties::UiPersistentProperties::getMainDisplayUserArea()));

    runtimeProperties.setValueTree (runtimeTree, true);
    runtimeProperties.startListening();
    // false: only the tree's other listeners hear the starting value.
    runtimeProperties.setIsActiveWindow (isActiveWindow(), false);

    setUsingNativeTitleBar (true);
    // With true the window resizes itself to the content, so the stored bounds must be applied
    // after this.
    setContentOwned (content, true);

    setBounds (persistentProperties.getWindowPosition());
    setResizable (true, true);
    setVisible (true);
    toFront (true);
}

ZibMainWindow::~ZibMainWindow()
{
    // Stops both wrappers before the members go, so no tree change reaches a window being
    // destroyed.
    persistentProperties.stopListening();
    runtimeProperties.stopListening();
}

juce::File ZibMainWindow::findOpenGLFlagFile (ZibApp& app)
{
    const auto folder = app.getPlatform().getApplicationSupportFolder();

    // An unknown folder comes back as the default File, and the caller then gets an empty File
    // instead of a path under it.
    if (folder == juce::File())
        return {};

    return folder.getChildFile (app.getCompanyName()).getChildFile (app.getApplicationName()).getChildFile ("gl");
}

void ZibMainWindow::storeWindowPosition()
{
    // resized() runs during construction before setVisible, and this check keeps those calls from
    // overwriting the stored bounds.
    if (isVisible() && getWidth() > 0)
        persistentProperties.setWindowPosition (getBounds());
}

void ZibMainWindow::moved()
{
    juce::DocumentWindow::moved();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds()))
    {
        // Only a move onto a display with a different area, such as another monitor, relays and
        // repaints the window.
        if (display->totalArea != lastDisplayArea)
        {
            lastDisplayArea = display->totalArea;
            resized();
            repaint();
        }
    }

    storeWindowPosition();
}

void ZibMainWindow::resized()
{
    // The constrainer adjusts the bounds before the base class lays out the content.
    if (constrainer != nullptr)
        constrainer->setBoundsForComponent (this, getBounds(), false, false, false, false);

    juce::DocumentWindow::resized();
    storeWindowPosition();
}

void ZibMainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    // true: this window's own wrapper hears the change too.
    runtimeProperties.setIsActiveWindow (isActiveWindow(), true);
}

void ZibMainWindow::closeButtonPressed()
{
    application.systemRequestedQuit();
}
} // namespace QZ
