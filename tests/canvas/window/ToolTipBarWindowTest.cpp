/*
 * Drives the real pointer across a canvas of two sliders with tips, a plain item without a tip and
 * a tooltip bar, then reads the bar's editor text after each move. Each read follows a move and a
 * wait for the pointer to arrive, so the bar has seen the move before its text is checked. Setting
 * the bar node's SelectedItems to one node's Uuid limits which tips the bar shows.
 */
#include "canvas/items/SliderComponentBase.h"
#include "canvas/items/ToolTipComponent.h"
#include "support/MessagePump.h"
#include "support/ScreenDriver.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/canvas/window/PointerWaits.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace ToolTipBarWindowTests
{
namespace
{
TEST (ToolTipBarWindow, ThePointerShowsTheTipsOfTheSelectedItemsControlsOnly)
{
    KestraTest::ScreenDriver screen;
    // Every check below needs a real pointer, so without a screen the test fails and ends here.
    ASSERT_TRUE (screen.isAvailable());

    KestraTest::CanvasItemFixture f;
    f.parent.setSize (400, 300);
    const auto nodeA = f.addNode (
        "Slider", {{"pos-x", 10}, {"pos-y", 10}, {"pos-width", 60}, {"pos-height", 60}, {"tooltip", "Tip A"}});
    const auto nodeB = f.addNode (
        "Slider", {{"pos-x", 90}, {"pos-y", 10}, {"pos-width", 60}, {"pos-height", 60}, {"tooltip", "Tip B"}});
    const auto bare = f.addNode ("Plain", {{"pos-x", 170}, {"pos-y", 10}, {"pos-width", 60}, {"pos-height", 60}});
    // Not const, since the test later sets SelectedItems on this node.
    auto barNode = f.addNode ("ToolTipBar", {{"pos-x", 10}, {"pos-y", 100}, {"pos-width", 300}, {"pos-height", 30}});
    f.build();
    KestraTest::ForegroundWindow window (f.parent);

    auto* bar = dynamic_cast<Tessavon::Pellomir::ToolTipComponent*> (f.canvasItemFor (barNode));
    // The cast gives nullptr if the ToolTipBar node did not build into a ToolTipComponent, and the
    // assert stops the test before bar is used.
    ASSERT_NE (bar, nullptr);
    const auto centreOf = [&f] (const juce::ValueTree& node)
    { return f.canvasItemFor (node)->getScreenBounds().getCentre(); };
    const auto pointAt = [&] (const juce::ValueTree& node)
    {
        screen.moveTo (centreOf (node));
        // A failed wait is reported, yet the text is still read and compared.
        EXPECT_TRUE (KestraTest::waitForPointerAt (centreOf (node))) << "the pointer never reached the window";
        return bar->getEditor().getText();
    };

    EXPECT_EQ (pointAt (nodeA), "Tip A");
    EXPECT_EQ (pointAt (bare), "");
    EXPECT_EQ (pointAt (nodeB), "Tip B");

    // From here on only A is selected.
    barNode.setProperty ("SelectedItems", nodeA["Uuid"], nullptr);
    EXPECT_EQ (pointAt (bare), "");
    EXPECT_EQ (pointAt (nodeB), "") << "B is not selected";
    EXPECT_EQ (pointAt (nodeA), "Tip A");
    // Moving from A to the unselected B must empty the bar, not keep A's tip.
    EXPECT_EQ (pointAt (nodeB), "") << "leaving A cleared the bar";

    // The pointer leaves the screen's corner to the windows of later tests.
    screen.moveTo ({1910, 1070});
}
} // namespace
} // namespace ToolTipBarWindowTests
