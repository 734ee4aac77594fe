/*
 * These tests cover PluginView, built on a CanvasState that ViewScene loads with a 604 x 241
 * "View" root holding one button bound to the processor's "bypass" parameter. They check four
 * behaviours: the opening size under defaultPluginScale, how the resize keys follow root
 * properties, the lookup of a control parameter from a component, and the presentation-mode exit
 * overlay. For the overlay they cover when it appears, its geometry, click versus drag, and its
 * hover fade. findItem locates GuiItem components inside the view's component tree so the tests
 * can reach items directly.
 */
#include "canvas/PluginView.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/state/CanvasState.h"
#include "common/DesignVocabulary.h"
#include "design/GuiItem.h"
#include "tests/canvas/state/CanvasTestSupport.h"

#include "support/MessagePump.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Tessavon::Pellomir::CanvasState;
using Tessavon::Pellomir::PluginView;
using Tessavon::Pellomir::PresentationModeWidget;

/** A processor with a "bypass" switch, the one host parameter the canvas binds without macros. */
struct BypassProcessor : KestraTest::CanvasTestProcessor
{
    BypassProcessor() { addParameter (new juce::AudioParameterBool (juce::ParameterID{"bypass", 1}, "Bypass", false)); }
};

/** A canvas state holding a design whose root has the given properties, and a button on "bypass". */
struct ViewScene
{
    // The final flag goes on the "magic" node and presentationMode on an "Editor" node; both sit
    // under "CanvasState" for loadDesignState.
    explicit ViewScene (const juce::NamedValueSet& rootProperties, bool presentationMode = false, bool final = false)
    {
        juce::ValueTree view ("View", {{"width", 604}, {"height", 241}});

        for (const auto& property : rootProperties)
            view.setProperty (property.name, property.value, nullptr);

        view.appendChild (juce::ValueTree ("Button", {{"id", "switch"},
                                                      {"parameter", "bypass"},
                                                      {"pos-x", 10},
                                                      {"pos-y", 10},
                                                      {"pos-width", 40},
                                                      {"pos-height", 20}}),
                          nullptr);
        juce::ValueTree magic ("magic", {{"final", final}});
        magic.appendChild (view, nullptr);
        juce::ValueTree design ("CanvasState");
        design.appendChild (magic, nullptr);
        design.appendChild (juce::ValueTree ("Editor", {{"presentationMode", presentationMode}}), nullptr);
        state.loadDesignState (design, {false, false});
    }

    // The tests edit the root through this node, and the view picks up those edits, as the resize
    // test shows.
    juce::ValueTree rootNode() { return state.getGuiTree().getChildWithName ("View"); }

    BypassProcessor processor;
    // The state is declared after processor, so the processor already exists when the state is
    // constructed with it.
    CanvasState state{processor, {}};
};

// Depth-first search that tests each child before descending into it and returns the first GuiItem
// met at any depth, or nullptr.
juce::Component* findItem (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<Mavrel::GuiItem*> (child) != nullptr)
            return child;

        if (auto* found = findItem (*child))
            return found;
    }

    return nullptr;
}

TEST (PluginView, OpensAtTheDesignSizeTimesTheDefaultScale)
{
    struct Case
    {
        juce::var scale;
        int width, height;
    };

    const auto maxSide = Tessavon::DesignIds::maxSide;
    // The scale reads as a percentage: 604 x 1.25 = 755 and 241 x 1.25 = 301.25 -> 301, while 241
    // x 1.5 = 361.5 -> 362, so the sizes are rounded. Void and NaN keep the design size, and
    // extreme scales clamp to 0 or maxSide.
    const Case cases[] = {{"125", 755, 301},       {150, 906, 362},
                          {juce::var(), 604, 241}, {1.0e300, maxSide, maxSide},
                          {-1.0e300, 0, 0},        {std::numeric_limits<double>::quiet_NaN(), 604, 241}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale.toString());
        ViewScene scene ({});

        // The void case leaves the property unset, which differs from setting it.
        if (!c.scale.isVoid())
            scene.rootNode().setProperty ("defaultPluginScale", c.scale, nullptr);

        const PluginView view (scene.state);
        EXPECT_EQ (view.getWidth(), c.width);
        EXPECT_EQ (view.getHeight(), c.height);
    }
}

TEST (PluginView, FollowsTheRootsResizeKeysExceptFromInsideItsOwnLayout)
{
    ViewScene scene ({{"resizable", false}, {"resize-corner", true}});
    PluginView view (scene.state);

    EXPECT_FALSE (view.isResizable());
    // resize-corner alone is enough to add a corner, even while resizing is off.
    EXPECT_NE (view.resizableCorner, nullptr); // the corner alone

    scene.rootNode().setProperty ("resizable", true, nullptr);
    scene.rootNode().setProperty ("resize-corner", false, nullptr);
    EXPECT_TRUE (view.isResizable());
    EXPECT_EQ (view.resizableCorner, nullptr);

    // A change made while the view lays its items out is left alone.
    auto* rootItem = view.getBuilder()->getGuiRootNode().isValid() ? findItem (view) : nullptr;
    // findItem on the view returns the root item, which sits above the button's item.
    ASSERT_NE (rootItem, nullptr);
    struct Changer : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component&, bool, bool) override
        {
            root.setProperty ("resizable", false, nullptr);
        }
        juce::ValueTree root;
    } changer;
    changer.root = scene.rootNode();
    // Shrinking the root item first makes the layout run by the view's resize a real size change,
    // so the listener fires during that layout.
    rootItem->setSize (1, 1);
    rootItem->addComponentListener (&changer);
    // Resizing the view lays out its items, and the listener turns "resizable" off in the middle
    // of that layout.
    view.setSize (700, 280);
    rootItem->removeComponentListener (&changer);

    // The property did change, but the view stayed resizable, because changes made from inside its
    // own layout are ignored.
    EXPECT_FALSE ((bool) scene.rootNode()["resizable"]);
    EXPECT_TRUE (view.isResizable());
}

TEST (PluginView, FindsTheParameterOfTheItemAComponentLiesIn)
{
    ViewScene scene ({});
    PluginView view (scene.state);
    juce::Component outside;

    // The first findItem returns the root item; searching inside it finds the button's item.
    auto* item = dynamic_cast<Mavrel::GuiItem*> (findItem (*findItem (view)));
    ASSERT_NE (item, nullptr);
    auto* widget = item->getWrappedComponent();
    ASSERT_NE (widget, nullptr);

    // A component inside an item maps to that item's parameter; a foreign component and the view
    // itself give -1.
    EXPECT_EQ (view.getControlParameterIndex (*widget), item->getControlledParameterIndex());
    EXPECT_GE (item->getControlledParameterIndex(), 0);
    EXPECT_EQ (view.getControlParameterIndex (outside), -1);
    EXPECT_EQ (view.getControlParameterIndex (view), -1);
}

TEST (PluginView, ShowsTheExitOverlayOnlyInPresentationModeOfADesignNotFinal)
{
    struct Case
    {
        bool presentationMode, final, overlay;
    };

    // The overlay appears only when presentation mode is on and the design is not final.
    for (const auto& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}})
    {
        ViewScene scene ({}, c.presentationMode, c.final);
        const PluginView view (scene.state);
        auto* overlay = view.getPresentationModeWidget();
        ASSERT_EQ (overlay != nullptr, c.overlay);

        if (overlay != nullptr)
        {
            EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (10, 10, 50, 50));
            EXPECT_FLOAT_EQ (overlay->getAlpha(), 0.2f);
            EXPECT_TRUE (overlay->isVisible());
        }
    }
}

TEST (PluginView, AClickOnTheOverlayEndsPresentationModeButADragDoesNot)
{
    ViewScene scene ({}, true);
    const PluginView view (scene.state);
    auto& overlay = *view.getPresentationModeWidget();
    const auto mode = [&scene] { return (bool) scene.state.getEditorTree()["presentationMode"]; };

    // A plain left click at the centre turns presentation mode off in the editor tree.
    overlay.mouseUp (KestraTest::mouseEventAtCentre (overlay, KestraTest::leftButton));
    EXPECT_TRUE (mode() == false);

    // Presentation mode is turned back on, because the click above cleared it.
    scene.state.getEditorTree().setProperty ("presentationMode", true, nullptr);
    // This release counts as the end of a drag, and presentation mode must survive it.
    overlay.mouseUp (KestraTest::mouseEvent (overlay, {25, 25}, KestraTest::leftButton, 1, true));
    EXPECT_TRUE (mode());
    EXPECT_TRUE (overlay.isVisible()); // it stays until the view goes
}

TEST (PluginView, TheOverlayFadesInWhileHoveredAndBackWhenLeft)
{
    ViewScene scene ({}, true);
    const PluginView view (scene.state);
    auto& overlay = *view.getPresentationModeWidget();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    overlay.mouseEnter (KestraTest::mouseEventAtCentre (overlay));
    // Hovering fades the overlay up to full alpha, which must take between 80 ms and one second.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&overlay] { return overlay.getAlpha() == 1.0f; }));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GE (elapsed, 80.0);
    EXPECT_LT (elapsed, 1000.0);

    overlay.mouseExit (KestraTest::mouseEventAtCentre (overlay));
    // Leaving fades the overlay back to its resting alpha of 0.2, compared with a float tolerance.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&overlay] { return std::abs (overlay.getAlpha() - 0.2f) < 1e-6f; }));
}
} // namespace
