/*
 * Tests the canvas Container through the shared fixture: how contents, flexbox and tabbed layouts
 * place children, how the selected tab is tied to a state property, when the scroller and the plot
 * repaint timer run, how item groups are spread into the container's child list, and how reordered
 * nodes are followed. Each test adds a "View" sized at (0, 0) directly in the root, adds children
 * under it, calls build, then checks the components found through the builder's root item. Tree
 * edits made after build reach the container through its listeners, with no second build.
 */
#include "canvas/Container.h"
#include "canvas/ItemGroupHelper.h"
#include "canvas/RootContainer.h"
#include "design/MagicPlotComponent.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace ContainerTestSupport
{
using KestraTest::CanvasItemFixture;
using Tessavon::Pellomir::CanvasBuilder;
using Tessavon::Pellomir::Container;

/** An item wrapping a plot display. */
class PlotItem : public Tessavon::Pellomir::GuiItem
{
public:
    PlotItem (CanvasBuilder& builderToUse, const juce::ValueTree& node)
        : GuiItem (builderToUse, node)
    {
        // The plot display is the child the container watches when deciding whether to run its
        // repaint timer.
        addAndMakeVisible (plot);
    }

    juce::Component* getWrappedComponent() override { return &plot; }
    Mavrel::MagicPlotComponent plot;
};

// A file-level counter that outlives each fixture, so a test resets it right before the build it
// measures.
int createdCounted = 0;

template <typename Item>
std::unique_ptr<Mavrel::GuiItem> makeItem (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    return std::make_unique<Item> (dynamic_cast<CanvasBuilder&> (builder), node);
}

std::unique_ptr<Mavrel::GuiItem> makeCounted (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    // Counts only nodes that have a parent, so only items made for nodes placed in a tree are
    // counted.
    if (node.getParent().isValid())
        ++createdCounted;
    return makeItem<KestraTest::RecordingItem> (builder, node);
}

/** The fixture's builder with a plot item and a counted item registered. */
struct ContainerFixture : CanvasItemFixture
{
    ContainerFixture()
    {
        // Registered on top of the fixture's types, with an empty last argument unlike those.
        builder->registerFactory ("Plot", &makeItem<PlotItem>, false, {});
        builder->registerFactory ("Counted", &makeCounted, false, {});
    }

    /** A container directly in the root at (0, 0) with the given size and properties. */
    juce::ValueTree addContainer (int width, int height, const juce::NamedValueSet& properties = {})
    {
        // Any pos-* keys in the extra properties are set after these and so replace them.
        auto node = addNode ("View", {{"pos-x", 0}, {"pos-y", 0}, {"pos-width", width}, {"pos-height", height}});
        for (const auto& property : properties)
            node.setProperty (property.name, property.value, nullptr);
        return node;
    }

    Container* containerFor (const juce::ValueTree& node) const
    {
        // Dereferences the root item, so it needs build to have been called; returns null when the
        // node's item is not a Container.
        return dynamic_cast<Container*> (builder->getRootItem()->findItemForNode (node));
    }

    Mavrel::GuiItem* childOf (const juce::ValueTree& node) const
    {
        return builder->getRootItem()->findItemForNode (node);
    }

    /** The child's top left corner in its container's coordinates. */
    static juce::Point<int> positionIn (Container& container, const juce::Component& child)
    {
        // Maps the child's origin into container coordinates, so the offsets of the scroller and
        // the content component are included.
        return container.getLocalPoint (&child, juce::Point<int>());
    }
};
} // namespace ContainerTestSupport

using namespace ContainerTestSupport;

TEST (CanvasContainer, PlacesContentsChildrenInTheClientAreaRoundingHalvesToEven)
{
    ContainerFixture f;
    // With padding 10 and no margin or border, the client area is 221 - 2 * 10 = 201 wide and 120
    // - 20 = 100 high.
    auto node = f.addContainer (221, 120, {{"padding", 10}, {"margin", 0}, {"border", 0}});

    struct Case
    {
        juce::var x, width;
        int expectedX, expectedWidth;
    };

    // The client area is 201 pixels wide at Cx = 10.
    const Case cases[] = {
        {"50%", "10", 100, 10}, // 100.5 rounds to 100
        {"2.5", "3.5", 2, 4},
        {"0", "25%", 0, 50},   // 50.25
        {"-4", "0.5%", -4, 1}, // 1.005
    };

    juce::Array<juce::ValueTree> children;
    for (const auto& c : cases)
        children.add (
            f.addNode ("Plain", {{"pos-x", c.x}, {"pos-y", "50%"}, {"pos-width", c.width}, {"pos-height", 20}}, node));
    f.build();

    auto* container = f.containerFor (node);
    ASSERT_NE (container, nullptr);
    // A View placed in the root is a plain Container, not the root container.
    EXPECT_EQ (dynamic_cast<Tessavon::Pellomir::RootContainer*> (container), nullptr);
    EXPECT_EQ (container->getLayout(), Container::Layout::contents) << "no display key: contents";
    EXPECT_EQ (container->getScroller().getBounds(), juce::Rectangle<int> (10, 10, 201, 100));

    for (int i = 0; i < children.size(); ++i)
    {
        auto* child = f.childOf (children[i]);
        ASSERT_NE (child, nullptr);
        // Expected positions are offset by the 10-pixel padding on both axes.
        EXPECT_EQ (ContainerFixture::positionIn (*container, *child),
                   juce::Point<int> (10 + cases[i].expectedX, 10 + 50))
            << i;
        EXPECT_EQ (child->getWidth(), cases[i].expectedWidth) << i;
    }

    // Saving a position gives back what was stored, in pixels or percent.
    auto* moved = f.childOf (children[1]);
    // Child 1 was stored in pixels ("2.5"), so saving keeps pixels and writes "30".
    moved->setTopLeftPosition (30, 50);
    moved->savePositionToNode();
    EXPECT_EQ (children[1]["pos-x"].toString(), "30");

    auto* relative = f.childOf (children[0]);
    relative->savePositionToNode();
    // Child 0 was stored as "50%" and sits at x = 100, so saving writes 100 / 201 * 100, about
    // 49.75, and keeps the percent sign.
    EXPECT_NEAR (children[0]["pos-x"].toString().getDoubleValue(), 100.0 * 100.0 / 201.0, 1.0e-3);
    EXPECT_TRUE (children[0]["pos-x"].toString().endsWithChar ('%'));
}

TEST (CanvasContainer, ScrollsAFlexboxOnTheUnionOfItsChildrenLessTheBar)
{
    ContainerFixture f;
    // Three children of minimum height 60 need 180 pixels in a 100-high container, so vertical
    // scrolling is needed.
    auto node = f.addContainer (200, 100,
                                {{"display", "flexbox"},
                                 {"flex-direction", "column"},
                                 {"scroll-mode", "scroll-vertical"},
                                 {"padding", 0},
                                 {"margin", 0},
                                 {"border", 0}});
    juce::Array<juce::ValueTree> children;
    for (int i = 0; i < 3; ++i)
        children.add (f.addNode ("Plain", {{"min-height", 60}}, node));
    f.build();

    auto* container = f.containerFor (node);
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getLayout(), Container::Layout::flexbox);
    EXPECT_EQ (container->getScrollMode(), Container::ScrollMode::scrollVertical);

    const auto thickness = container->getScroller().getScrollBarThickness();
    // The vertical bar takes its thickness from the content width, and the content grows to the
    // sum of the children's heights.
    EXPECT_EQ (container->getContentComponent().getWidth(), 200 - thickness);
    EXPECT_EQ (container->getContentComponent().getHeight(), 180);

    for (int i = 0; i < 3; ++i)
    {
        const auto bounds = f.childOf (children[i])->getBounds();
        // The children are stacked at y = 0, 60, 120, each as wide as the content.
        EXPECT_EQ (bounds, juce::Rectangle<int> (0, 60 * i, 200 - thickness, 60)) << i;
    }
}

TEST (CanvasContainer, NamesTabsAndShowsOnlyTheSelectedPage)
{
    ContainerFixture f;
    auto node = f.addContainer (300, 200, {{"display", "tabbed"}, {"padding", 0}, {"margin", 0}, {"border", 0}});
    juce::Array<juce::ValueTree> pages;
    for (int i = 0; i < 3; ++i)
        pages.add (f.addNode ("Plain", {}, node));
    f.build();

    auto* container = f.containerFor (node);
    ASSERT_NE (container, nullptr);
    auto* bar = container->getTabBar();
    ASSERT_NE (bar, nullptr);
    // Without captions, tabs are named "Tab" plus their index from zero.
    EXPECT_EQ (bar->getTabNames(), juce::StringArray ({"Tab 0", "Tab 1", "Tab 2"}));
    // With no tab-height the bar is 30 high, leaving the page 200 - 30 = 170.
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 0, 300, 30));
    EXPECT_EQ (f.childOf (pages[0])->getBounds(), juce::Rectangle<int> (0, 30, 300, 170));

    // The current tab accepts both a string and an int holding 1; it is reset to 0 first so that
    // each selection is a real change.
    for (const auto& selection : {juce::var ("1"), juce::var (1)})
    {
        container->getCurrentTab() = 0;
        container->getCurrentTab() = selection;
        ASSERT_TRUE (KestraTest::flushMessages());

        for (int i = 0; i < 3; ++i)
        {
            auto* page = f.childOf (pages[i]);
            // Called directly so the check does not depend on when the posted switch is delivered.
            page->updateVisibility(); // what a page's visibility switch does when it arrives
            EXPECT_EQ (page->isVisible(), i == 1) << selection.toString() << " page " << i;
        }
    }

    // Index 7 is past the three pages, so no page is shown.
    container->getCurrentTab() = 7;
    ASSERT_TRUE (KestraTest::flushMessages());
    for (const auto& page : pages)
        EXPECT_FALSE (f.childOf (page)->isVisible()) << "an index out of range shows none";

    // Switching the display away from tabbed drops the bar and shows the pages again at once, with
    // no message flush.
    node.setProperty ("display", "contents", nullptr);
    EXPECT_EQ (container->getTabBar(), nullptr);
    for (const auto& page : pages)
        EXPECT_TRUE (f.childOf (page)->isVisible()) << "leaving tabs restores every page";
}

TEST (CanvasContainer, LimitsTheTabBarHeightToTheClientArea)
{
    // An empty value gives the default 30, negatives give 0, values above the 200-pixel client
    // height are capped at 200, and " 12px" is read as 12 despite the space and unit.
    const std::pair<juce::var, int> cases[] = {{"0", 0},      {"", 30},  {"45", 45},          {"500", 200},
                                               {" 12px", 12}, {"-5", 0}, {"99999999999", 200}};

    for (const auto& [tabHeight, expected] : cases)
    {
        // A fresh fixture for each case, so no tab height carries over.
        ContainerFixture f;
        auto node = f.addContainer (
            300, 200, {{"display", "tabbed"}, {"tab-height", tabHeight}, {"padding", 0}, {"margin", 0}, {"border", 0}});
        const auto page = f.addNode ("Plain", {}, node);
        f.build();

        auto* container = f.containerFor (node);
        ASSERT_NE (container->getTabBar(), nullptr);
        EXPECT_EQ (container->getTabBar()->getHeight(), expected) << tabHeight.toString();
        // The page always fills what the bar leaves, for example 200 - 45 = 155 high for "45".
        EXPECT_EQ (f.childOf (page)->getBounds(), juce::Rectangle<int> (0, expected, 300, 200 - expected));
    }
}

TEST (CanvasContainer, ATabClickWritesTheBoundStateProperty)
{
    ContainerFixture f;
    // "tab-selected" names the state property the selected index is written to and read from.
    auto node = f.addContainer (300, 200, {{"display", "tabbed"}, {"tab-selected", "pageOfTabs"}});
    juce::Array<juce::ValueTree> pages;
    for (int i = 0; i < 3; ++i)
        pages.add (f.addNode ("Plain", {{"tab-caption", "Page " + juce::String (i)}}, node));
    f.build();

    auto* container = f.containerFor (node);
    auto* bar = container->getTabBar();
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getTabNames(), juce::StringArray ({"Page 0", "Page 1", "Page 2"}));

    bar->setCurrentTabIndex (2);
    // Delivers the bar's pending change synchronously instead of waiting for the message loop.
    bar->dispatchPendingMessages();

    auto bound = f.state.getPropertyAsValue ("pageOfTabs");
    EXPECT_EQ ((int) bound.getValue(), 2);
    EXPECT_TRUE (f.childOf (pages[2])->isVisible());
    EXPECT_FALSE (f.childOf (pages[0])->isVisible());

    // Writing the bound Value goes the other way: after messages are flushed, page 0 shows and
    // page 2 hides.
    bound = 0;
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (f.childOf (pages[0])->isVisible()) << "a change of the state property selects the page";
    EXPECT_FALSE (f.childOf (pages[2])->isVisible());
}

TEST (CanvasContainer, HidesTheScrollerOfAnEmptyContainer)
{
    ContainerFixture f;
    auto node = f.addContainer (100, 100);
    f.build();

    auto* container = f.containerFor (node);
    ASSERT_NE (container, nullptr);
    // A container with no children hides its scroller.
    EXPECT_FALSE (container->getScroller().isVisible());

    const auto child = f.addNode ("Plain", {}, node);
    // Adding a child shows the scroller at once, through the tree listener.
    EXPECT_TRUE (container->getScroller().isVisible());

    node.removeChild (child, nullptr);
    EXPECT_TRUE (container->getChildItems().empty());
    EXPECT_FALSE (container->getScroller().isVisible());
}

TEST (CanvasContainer, RepaintsPlotsOnlyAtAPositiveRate)
{
    // A rate of "20" gives a 1000 / 20 = 50 ms interval, an empty value gives 33 ms, and zero or
    // negative rates leave the timer stopped.
    const std::pair<juce::var, int> cases[] = {{"0", 0}, {"", 33}, {"20", 50}, {"-5", 0}};

    for (const auto& [rate, expectedInterval] : cases)
    {
        ContainerFixture f;
        auto node = f.addContainer (100, 100, {{"repaint-hz", rate}});
        const auto plotNode = f.addNode ("Plot", {}, node);
        f.build();

        auto* container = f.containerFor (node);
        EXPECT_EQ (container->isTimerRunning(), expectedInterval > 0) << rate.toString();
        EXPECT_EQ (container->getTimerInterval(), expectedInterval) << rate.toString();

        node.removeChild (plotNode, nullptr);
        // Removing the only plot stops the timer whatever the rate.
        EXPECT_FALSE (container->isTimerRunning()) << "no plot display left to watch";
    }
}

TEST (CanvasContainer, SpreadsGroupMembersInFlatOrderAndFollowsTheGroup)
{
    ContainerFixture f;
    auto node = f.addContainer (300, 200);
    const auto plain = f.addNode ("Plain", {}, node);
    auto group = f.addNode ("ItemGroup", {{"id", "theGroup"}}, node);
    const auto first = f.addNode ("Plain", {}, group);
    const auto second = f.addNode ("Plain", {}, group);
    const auto after = f.addNode ("Plain", {}, node);
    f.build();

    auto* container = f.containerFor (node);
    const auto nodesOfChildren = [container]
    {
        juce::Array<juce::ValueTree> nodes;
        for (const auto& child : container->getChildItems())
            nodes.add (child->getConfigNode());
        return nodes;
    };

    // Group members are spread into the container's flat child list in node order, between the
    // siblings before and after the group.
    EXPECT_EQ (nodesOfChildren(), juce::Array<juce::ValueTree> ({plain, first, second, after}));
    ASSERT_EQ (container->getGroupHelpers().size(), 1u);
    auto* helper = container->getGroupHelpers()[0].get();
    EXPECT_EQ (helper->getOwner(), container);
    EXPECT_EQ (helper->getMembers(),
               (std::vector<Tessavon::Pellomir::GuiItem*>{f.itemFor (first), f.itemFor (second)}));
    const auto identifier = group["itemGroupIdentifier"].toString();
    // The identifier written to the group is 32 characters long and is shared by its members.
    EXPECT_EQ (identifier.length(), 32) << "the group was rebound once its members joined";
    EXPECT_EQ (second["itemGroupIdentifier"].toString(), identifier);
    EXPECT_EQ (group["Uuid"].toString(), identifier) << "made by the container, not the builder: no Uuid of its own";

    EXPECT_EQ (container->findItemWithId ("theGroup"), helper);
    EXPECT_EQ (container->findItemForNode (group), helper);
    // A group is found by id and by node, but is skipped when searching by type.
    EXPECT_EQ (container->findItemOfType ("ItemGroup"), nullptr) << "groups are not searched by type";

    const auto added = juce::ValueTree ("Plain");
    // Inserted at index 1 of the group, it lands between its siblings in the flat list, yet is
    // appended last to the helper's member list.
    group.addChild (added, 1, nullptr);
    EXPECT_EQ (nodesOfChildren(), juce::Array<juce::ValueTree> ({plain, first, added, second, after}));
    EXPECT_EQ (helper->getMembers().back(), f.itemFor (added));

    juce::Component::SafePointer<juce::Component> helperAlive (helper), memberAlive (f.childOf (first));
    // Removing the group node deletes both the helper and its member items, which the safe
    // pointers show as null.
    node.removeChild (group, nullptr);
    EXPECT_EQ (helperAlive, nullptr);
    EXPECT_EQ (memberAlive, nullptr);
    EXPECT_TRUE (container->getGroupHelpers().empty());
    EXPECT_EQ (nodesOfChildren(), juce::Array<juce::ValueTree> ({plain, after}));
}

TEST (CanvasContainer, RebuildsInNodeOrderAndBuildsNestedContainersOnce)
{
    ContainerFixture f;
    auto node = f.addContainer (300, 200);
    const auto a = f.addNode ("Plain", {}, node);
    const auto b = f.addNode ("Plain", {}, node);
    const auto inner = f.addNode ("View", {}, node);
    f.addNode ("Counted", {}, inner);
    // Reset just before build, so only creations during this build are counted.
    createdCounted = 0;
    f.build();

    // The nested container's child is created once, not once per enclosing container build.
    EXPECT_EQ (createdCounted, 1);

    auto* container = f.containerFor (node);
    // Moving the first child to index 1 swaps a and b; the container reorders its items to match
    // the nodes.
    node.moveChild (0, 1, nullptr);
    ASSERT_EQ (container->getChildItems().size(), 3u);
    EXPECT_EQ (container->getChildItems()[0]->getConfigNode(), b);
    EXPECT_EQ (container->getChildItems()[1]->getConfigNode(), a);
    // The moved item stays parented to the content component.
    EXPECT_EQ (container->getChildItems()[1]->getParentComponent(), &container->getContentComponent());
}
