#include "canvas/items/GlobalMouseListener.h"
#include "support/MessagePump.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

namespace GlobalMouseListenerWindowTests
{
namespace
{
using Tessavon::Pellomir::Tools::GlobalMouseListener;

/** A plain window of its own on the virtual screen. */
struct Window : juce::Component
{
    explicit Window (juce::Rectangle<int> area)
    {
        setBounds (area);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    ~Window() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

TEST (GlobalMouseListenerWindow, HearsThePressesAndReleasesOfComponentsInAnotherWindow)
{
    KestraTest::ScreenDriver screen;
    ASSERT_TRUE (screen.isAvailable());

    // The listener's owner lives in one window; the user works another.
    Window ownersWindow ({100, 100, 200, 150});
    Window otherWindow ({500, 100, 200, 150});
    juce::Component button;
    button.setBounds (50, 50, 100, 50);
    otherWindow.addAndMakeVisible (button);
    KestraTest::pumpMessagesUntil ([&] { return otherWindow.isShowing() && ownersWindow.isShowing(); });

    juce::Array<juce::Component*> downs, ups;
    int drags = 0;
    {
        GlobalMouseListener listener;
        listener.onMouseDown = [&] (const juce::MouseEvent& e) { downs.add (e.eventComponent); };
        listener.onMouseUp = [&] (const juce::MouseEvent& e) { ups.add (e.eventComponent); };

        screen.drag (button.getScreenBounds().getCentre(), button.getScreenBounds().getCentre() + juce::Point (20, 0));
        screen.moveTo ({900, 600});

        EXPECT_EQ (downs, juce::Array<juce::Component*> (&button));
        EXPECT_EQ (ups, juce::Array<juce::Component*> (&button));
        EXPECT_EQ (drags, 0); // no drag callback was set

        listener.onMouseDrag = [&] (const juce::MouseEvent& e) { drags += e.eventComponent == &button ? 1 : 0; };
        screen.drag (button.getScreenBounds().getCentre(), button.getScreenBounds().getCentre() + juce::Point (20, 0));
        EXPECT_GT (drags, 0);
    }

    // Gone from the desktop with its destruction.
    screen.click (button.getScreenBounds().getCentre());
    EXPECT_EQ (downs.size(), 2);

    // The pointer leaves the screen's corner to the windows of later tests.
    screen.moveTo ({1910, 1070});
}
} // namespace
} // namespace GlobalMouseListenerWindowTests
