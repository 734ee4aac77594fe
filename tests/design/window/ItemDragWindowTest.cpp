/*
 * Drives the design's edit mode with pointer events sent through a desktop window's peer, checking
 * a shift drag of the selected item and clicks on a container's empty space. ItemDragWindow builds
 * a 400 by 300 root holding two labels and a view with one small label inside. It puts the design
 * in a drag-and-drop host on the desktop, then enters edit mode with the first label selected.
 * mouse sets the global modifier keys before each event because the events read them from there;
 * the destructor clears them so later tests do not inherit held buttons.
 */
#include "support/MessagePump.h"
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;

/** The design's parent inside a drag-and-drop container on the virtual screen; the pointer is
    driven through the window's peer, so the drag is JUCE's own. */
struct DragHost : juce::Component, juce::DragAndDropContainer
{
};

struct ItemDragWindow : ::testing::Test
{
    ItemDragWindow()
    {
        f.builder.frameworkContainers = true;
        auto root = f.builder.getGuiRootNode();
        root.setProperty ("display", "contents", nullptr);
        root.setProperty ("width", 400, nullptr);
        root.setProperty ("height", 300, nullptr);
        // moved sits at (0,0) and target at (200,100), both 100 by 50. The view at (0,200) holds
        // inner, 20 by 20, at its top left.
        moved = f.addNode ("Label", place (0, 0));
        target = f.addNode ("Label", place (200, 100));
        auto viewPlace = place (0, 200);
        viewPlace.set ("display", "contents");
        view = f.addNode ("View", viewPlace);
        inner = f.addNode ("Label", {{"pos-x", 0}, {"pos-y", 0}, {"pos-width", 20}, {"pos-height", 20}}, view);
        f.build();

        host.setBounds (0, 0, 400, 300);
        host.addAndMakeVisible (f.parent);
        host.addToDesktop (0);
        host.setVisible (true);
        EXPECT_TRUE (KestraTest::flushMessages());

        f.builder.setEditMode (true);
        // Selecting moved gives its item a component dragger, which the drag test checks first.
        f.builder.setSelectedNode (moved);
    }

    ~ItemDragWindow() override
    {
        juce::ModifierKeys::currentModifiers = {};
        host.removeAllChildren();
        host.removeFromDesktop();
    }

    static juce::NamedValueSet place (int x, int y)
    {
        return {{"pos-x", x}, {"pos-y", y}, {"pos-width", 100}, {"pos-height", 50}};
    }

    /** Moves the pointer with these keys and buttons held (events take the keys from the global state). */
    void mouse (juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        juce::ModifierKeys::currentModifiers = modifiers;
        host.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                          juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    DesignFixture f;
    DragHost host;
    juce::ValueTree moved, target, view, inner;
};

TEST_F (ItemDragWindow, AShiftDragCarriesTheSelectionWithoutHandlesOntoAnotherItem)
{
    auto* item = f.itemFor (moved);
    ASSERT_NE (item, nullptr);
    ASSERT_NE (item->getComponentDragger(), nullptr);

    const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
    const juce::ModifierKeys shiftLeft{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier};

    // A move, then a press at (50,25) inside moved, then moves with shift held turn the gesture
    // into a drag-and-drop of the selection described as selected.
    mouse ({50.0f, 25.0f}, {});
    mouse ({50.0f, 25.0f}, left);
    mouse ({60.0f, 30.0f}, shiftLeft);
    mouse ({80.0f, 40.0f}, shiftLeft);

    EXPECT_TRUE (host.isDragAndDropActive());
    EXPECT_EQ (host.getCurrentDragDescription().toString(), "selected");
    // During the drag, the item loses both draggers and does not move.
    EXPECT_EQ (item->getComponentDragger(), nullptr);
    EXPECT_EQ (item->getBorderDragger(), nullptr);
    EXPECT_EQ (item->getBounds().getPosition(), juce::Point<int> (0, 0)) << "the item itself stays";

    // (250,125) is (50,25) inside target, the same offset as the press inside moved.
    mouse ({250.0f, 125.0f}, shiftLeft);
    // Lets the drag container process the move before the release ends the drag.
    ASSERT_TRUE (KestraTest::flushMessages());
    mouse ({250.0f, 125.0f}, {});
    KestraTest::pumpMessagesUntil ([this] { return !host.isDragAndDropActive(); });
    EXPECT_FALSE (host.isDragAndDropActive());

    // Dropped onto the target at (50, 25) in it: placed beside it at that point.
    EXPECT_EQ (moved["pos-x"], juce::var (250));
    EXPECT_EQ (moved["pos-y"], juce::var (125));
    // The drop changes x and y in a single undo step.
    f.builder.getUndo().undo();
    EXPECT_EQ (moved["pos-x"], juce::var (0)) << "one undo reverts the drop";
}

TEST_F (ItemDragWindow, AClickOnAContainersEmptySpaceSelectsTheContainer)
{
    const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
    const auto click = [this, &left] (juce::Point<float> at)
    {
        mouse (at, {});
        mouse (at, left);
        mouse (at, {});
        ASSERT_TRUE (KestraTest::flushMessages());
    };

    // (80,240) lies in the view, from (0,200) to (100,250), but outside inner, from (0,200) to
    // (20,220), so the view itself is selected.
    click ({80.0f, 240.0f});
    EXPECT_EQ (f.builder.getSelectedNodes(), juce::Array<juce::ValueTree> ({view}));

    auto* innerItem = f.itemFor (inner);
    ASSERT_NE (innerItem, nullptr);
    // Clicking inner's centre, converted to host coordinates, selects the child instead of the
    // view.
    click (host.getLocalArea (innerItem, innerItem->getLocalBounds()).getCentre().toFloat());
    EXPECT_EQ (f.builder.getSelectedNodes(), juce::Array<juce::ValueTree> ({inner}));
}
} // namespace
