#include "canvas/PluginView.h"
#include "canvas/state/CanvasState.h"
#include "tests/canvas/state/CanvasTestSupport.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::PluginView;
using Tessavon::Pellomir::PresentationModeWidget;

/** A plug-in view in presentation mode, shown in its own window on the virtual screen; the mouse
    is driven through the window's peer, as the windowing system does. */
struct OverlayWindowScene
{
    OverlayWindowScene()
    {
        juce::ValueTree magic ("magic");
        magic.appendChild (juce::ValueTree ("View", {{"width", 604}, {"height", 241}}), nullptr);
        juce::ValueTree design ("CanvasState");
        design.appendChild (magic, nullptr);
        design.appendChild (juce::ValueTree ("Editor", {{"presentationMode", true}}), nullptr);
        state.loadDesignState (design, {false, false});

        view = std::make_unique<PluginView> (state);
        view->setTopLeftPosition (100, 100);
        view->addToDesktop (0);
        view->setVisible (true);
        KestraTest::pumpMessagesUntil ([this] { return view->isShowing(); });
    }

    ~OverlayWindowScene() { view->removeFromDesktop(); }

    PresentationModeWidget& overlay() { return *view->getPresentationModeWidget(); }
    bool presentationMode() { return state.getEditorTree()["presentationMode"]; }

    /** The mouse at a position of the view, with the left button held or not. */
    void mouseAt (juce::Point<float> position, bool buttonDown)
    {
        const auto modifiers =
            buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        view->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, ++eventTime);
    }

    /** Presses on the overlay's centre, drags by the offset in ten steps and releases. */
    void dragOverlayBy (juce::Point<float> offset)
    {
        const auto start = overlay().getBounds().getCentre().toFloat();
        mouseAt (start, false);
        mouseAt (start, true);

        for (int step = 1; step <= 10; ++step)
            mouseAt (start + offset * ((float) step / 10.0f), true);

        mouseAt (start + offset, false);
    }

    KestraTest::CanvasTestProcessor processor;
    Tessavon::Pellomir::CanvasState state{processor, {}};
    std::unique_ptr<PluginView> view;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

TEST (PresentationOverlayDrag, KeepsSixteenPixelsInsideTheViewAndOnScreenPastEachEdge)
{
    struct Case
    {
        const char* edge;
        juce::Point<float> offset;
        int x, y; // where the overlay ends
    };

    // The view is 604 x 241 and the overlay 50 x 50: a third of 50 is 16 px.
    const Case cases[] = {
        {"left", {-5000.0f, 0.0f}, -34, 10},          {"top", {0.0f, -5000.0f}, 10, -34},
        {"right", {5000.0f, 0.0f}, 604 - 16, 10},     {"bottom", {0.0f, 5000.0f}, 10, 241 - 16},
        {"top left", {-5000.0f, -5000.0f}, -34, -34}, {"bottom right", {5000.0f, 5000.0f}, 604 - 16, 241 - 16}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.edge);
        OverlayWindowScene scene;
        scene.dragOverlayBy (c.offset);

        const auto bounds = scene.overlay().getBounds();
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.x, c.y, 50, 50));

        const auto inView = bounds.getIntersection (scene.view->getLocalBounds());
        EXPECT_GE (inView.getWidth(), 16);
        EXPECT_GE (inView.getHeight(), 16);

        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        const auto onScreen = scene.overlay().getScreenBounds().getIntersection (screen);
        EXPECT_GE (onScreen.getWidth(), 16);
        EXPECT_GE (onScreen.getHeight(), 16);

        EXPECT_TRUE (scene.presentationMode()) << "releasing after a drag keeps presentation mode";
    }
}

TEST (PresentationOverlayDrag, StaysWhereItWasDroppedWhenTheDragStartsWhileItFadesIn)
{
    OverlayWindowScene scene;
    scene.dragOverlayBy ({200.0f, 100.0f}); // hovering starts the 100 ms fade; the drag follows at once
    const auto dropped = scene.overlay().getBounds();
    ASSERT_EQ (dropped, juce::Rectangle<int> (210, 110, 50, 50));

    // The fade runs on the desktop's animator: its end is where a fade begun at the old place
    // would have put the overlay back.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil (
        [&] { return !juce::Desktop::getInstance().getAnimator().isAnimating (&scene.overlay()); }));
    EXPECT_EQ (scene.overlay().getBounds(), dropped);
    EXPECT_FLOAT_EQ (scene.overlay().getAlpha(), 1.0f) << "still hovered";
}

TEST (PresentationOverlayDrag, AClickWithoutDragEndsPresentationMode)
{
    OverlayWindowScene scene;
    scene.dragOverlayBy ({});
    EXPECT_FALSE (scene.presentationMode());
    EXPECT_EQ (scene.overlay().getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
}
} // namespace
