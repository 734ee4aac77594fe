/*
 * Checks that the root's tooltip component gives tips only for components inside the root. One
 * tipped component sits in the root's content component, and one sits directly in the fixture's
 * parent outside the root.
 */
#include "canvas/RootContainer.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace
{
// A plain component whose tooltip is fixed at construction.
struct Tipped : juce::Component, juce::SettableTooltipClient
{
    explicit Tipped (const juce::String& tip) { setTooltip (tip); }
};
} // namespace

TEST (CanvasRootToolTips, GivesTipsOnlyForComponentsInsideTheRoot)
{
    KestraTest::CanvasItemFixture f;
    f.addNode ("Plain", {{"pos-width", 50}, {"pos-height", 50}});
    f.build();

    auto& root = dynamic_cast<Tessavon::Pellomir::RootContainer&> (*f.builder->getRootItem());
    Tipped inside ("inside"), outside ("outside");
    root.getContentComponent().addAndMakeVisible (inside);
    f.parent.addAndMakeVisible (outside);
    KestraTest::ForegroundWindow window (f.parent);

    auto& tips = root.getToolTips();
    // The tooltip component is a child of the root itself.
    EXPECT_EQ (tips.getParentComponent(), &root);
    EXPECT_EQ (tips.getTipFor (inside), "inside");
    EXPECT_EQ (tips.getTipFor (outside), "") << "a component outside the root";
    // The root gets no tip of its own, only the components inside it.
    EXPECT_EQ (tips.getTipFor (root), "") << "the root itself";

    // Takes both out of the fixture's tree by hand before the test's locals are destroyed.
    root.getContentComponent().removeChildComponent (&inside);
    f.parent.removeChildComponent (&outside);
}
