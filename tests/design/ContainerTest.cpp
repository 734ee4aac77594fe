/*
 * Tests the framework's root item and containers as the builder makes them. It covers which items
 * the builder creates for views, tabbed display with captions and a selection shared through the
 * state, placement by percentages inside a margin, vertical scrolling, and children that follow
 * their nodes as they are added or removed. It also covers timer-driven repainting of plots and
 * tooltip colours taken from the root node. Each test builds a design through the Framework
 * fixture, runs build, and reads items back by their nodes.
 */
#include "design/Container.h"
#include "design/MagicPlotComponent.h"
#include "design/RootItem.h"
#include "support/MessagePump.h"
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using Mavrel::Container;

/** A fixture whose builder makes the framework's own root item and containers. */
struct Framework : DesignFixture
{
    // Without this flag the test builder makes its own TestContainer for the root and for each
    // view.
    Framework() { builder.frameworkContainers = true; }

    Container& container (const juce::ValueTree& node) const
    {
        // The cast throws std::bad_cast when the node's item is not a Container, which fails the
        // test.
        return dynamic_cast<Container&> (*builder.getRootItem()->findItemForNode (node));
    }

    Mavrel::GuiItem& item (const juce::ValueTree& node) const { return *builder.getRootItem()->findItemForNode (node); }

    /** A "View" placed in the root, which lays its children out by position. */
    juce::ValueTree placedView (juce::Rectangle<int> bounds, const juce::NamedValueSet& properties = {})
    {
        // The root is switched to "contents" display so that it places the view by its "pos-"
        // properties and does not flow it.
        builder.getGuiRootNode().setProperty ("display", "contents", nullptr);
        auto view = addNode ("View", properties);
        view.setProperty ("pos-x", bounds.getX(), nullptr);
        view.setProperty ("pos-y", bounds.getY(), nullptr);
        view.setProperty ("pos-width", bounds.getWidth(), nullptr);
        view.setProperty ("pos-height", bounds.getHeight(), nullptr);
        return view;
    }
};

TEST (Container, TheBuilderMakesARootItemAndContainersForViews)
{
    Framework f;
    const auto view = f.addNode ("View");
    const auto label = f.addNode ("Label", {}, view);
    f.build();

    EXPECT_NE (dynamic_cast<Mavrel::RootItem*> (f.builder.getRootItem()), nullptr);
    auto& container = f.container (view);
    EXPECT_EQ (dynamic_cast<Mavrel::RootItem*> (&container), nullptr);
    EXPECT_TRUE (container.isContainer());
    ASSERT_EQ (container.getChildItems().size(), 1u);
    EXPECT_EQ (&f.item (label), container.getChildItems()[0].get());
    EXPECT_EQ (f.item (label).getParentComponent(), &container.getContents());
    // The root item counts as a View as well as the added view, giving two.
    EXPECT_EQ (f.builder.getRootItem()->findItemsOfType ("View").size(), 2);
}

TEST (Container, AnEmptyContainerHidesItsViewport)
{
    Framework f;
    const auto empty = f.addNode ("View");
    f.build();

    // A container with no children hides its viewport, while the root, which holds the view, keeps
    // its own visible.
    EXPECT_FALSE (f.container (empty).getScroller().isVisible());
    EXPECT_TRUE (dynamic_cast<Container&> (*f.builder.getRootItem()).getScroller().isVisible());
}

TEST (Container, TabsAreNamedAfterTheirChildrenAndShowOneChildAtATime)
{
    struct Case
    {
        juce::NamedValueSet first, second;
        juce::StringArray names;
    };
    // Tabs are named "Tab n" by index unless the child sets "tab-caption", which takes precedence
    // over "caption".
    const Case cases[] = {
        {{}, {}, {"Tab 0", "Tab 1", "Tab 2"}},
        {{{"tab-caption", "Levels"}, {"caption", "ignored"}}, {{"caption", "Meters"}}, {"Levels", "Meters", "Tab 2"}},
    };

    for (const auto& c : cases)
    {
        Framework f;
        const auto tabs = f.addNode ("View", {{"display", "tabbed"}});
        f.addNode ("View", c.first, tabs);
        f.addNode ("View", c.second, tabs);
        f.addNode ("View", {}, tabs);
        f.build();

        auto& container = f.container (tabs);
        ASSERT_NE (container.getTabBar(), nullptr);
        EXPECT_EQ (container.getTabBar()->getTabNames(), c.names);
        const auto& children = container.getChildItems();
        // Only the first tab's child is visible after building.
        EXPECT_TRUE (children[0]->isVisible());
        EXPECT_FALSE (children[1]->isVisible());
        EXPECT_FALSE (children[2]->isVisible());
    }
}

TEST (Container, ClickingATabSelectsItAndTheSharedValue)
{
    Framework f;
    // "tab-selected" binds the current tab to the state property "ui:page", so the value and the
    // tab follow each other.
    const auto tabs = f.addNode ("View", {{"display", "tabbed"}, {"tab-selected", "ui:page"}});
    for (int i = 0; i < 3; ++i)
        f.addNode ("View", {}, tabs);
    f.build();

    auto& container = f.container (tabs);
    const auto& children = container.getChildItems();
    auto page = f.state.getPropertyAsValue ("ui:page");

    container.getTabBar()->getTabButton (2)->triggerClick();
    // The click reaches the container's current-tab value only once queued messages run.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return (int) container.getCurrentTab().getValue() == 2; }));
    EXPECT_EQ ((int) page.getValue(), 2);
    EXPECT_FALSE (children[0]->isVisible());
    EXPECT_TRUE (children[2]->isVisible());

    // Setting the shared value from outside switches the visible child once messages are pumped.
    page = 1;
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return children[1]->isVisible(); }));
    EXPECT_FALSE (children[2]->isVisible());
}

TEST (Container, TheTabBarTakesAtMostTheClientHeight)
{
    Framework f;
    // A 100-pixel tab height asked for inside a 60-pixel view is cut down to the view's height.
    const auto tabs = f.placedView ({0, 0, 200, 60}, {{"display", "tabbed"}, {"tab-height", 100}});
    f.addNode ("View", {}, tabs);
    f.build();

    auto& container = f.container (tabs);
    EXPECT_EQ (container.getTabHeight(), 100);
    EXPECT_EQ (container.getTabBar()->getBounds(), juce::Rectangle<int> (0, 0, 200, 60));
    // The bar takes all 60 pixels, so the tab's child gets zero height at y = 60.
    EXPECT_EQ (container.getChildItems()[0]->getBounds(), juce::Rectangle<int> (0, 60, 200, 0));
}

TEST (Container, ContentsLayoutPlacesPercentagesOfTheClientArea)
{
    Framework f;
    // The 10-pixel margin leaves a 400 by 80 client area. Percentages are taken of that area and
    // then offset by the margin: 50% of 400 is 200, placed at 210.
    const auto view = f.placedView ({0, 0, 420, 100}, {{"display", "contents"}, {"margin", 10}});
    const std::pair<juce::var, int> xs[] = {
        {"50%", 210},
        {"0.125%", 10}, // half a pixel rounds to even
        {"0.375%", 12},
        {35, 45},
    };
    juce::Array<juce::ValueTree> labels;
    for (const auto& [x, expected] : xs)
        labels.add (
            f.addNode ("Label", {{"pos-x", x}, {"pos-y", "25%"}, {"pos-width", "25%"}, {"pos-height", 30}}, view));
    f.build();

    EXPECT_EQ (f.container (view).getScroller().getBounds(), juce::Rectangle<int> (10, 10, 400, 80));
    EXPECT_EQ (f.container (view).getContents().getLocalBounds(), juce::Rectangle<int> (0, 0, 400, 80));
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ (f.item (labels[i]).getBounds(), juce::Rectangle<int> (xs[i].second, 30, 100, 30))
            << xs[i].first.toString();
}

TEST (Container, VerticalScrollingSizesTheContentsByItsChildren)
{
    Framework f;
    const auto view =
        f.placedView ({0, 0, 200, 100}, {{"scroll-mode", "scroll-vertical"}, {"flex-direction", "column"}});
    juce::Array<juce::ValueTree> labels;
    for (int i = 0; i < 3; ++i)
        labels.add (f.addNode ("Label", {{"height", 80}, {"flex-shrink", 0}}, view));
    f.build();

    auto& container = f.container (view);
    // The scroll bar's thickness is taken from the width that the children share.
    const auto width = 200 - container.getScroller().getScrollBarThickness();
    EXPECT_EQ (container.getScrollMode(), Container::ScrollMode::scrollVertical);
    EXPECT_EQ (container.getScroller().getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    // Three unshrinkable 80-pixel labels make the contents 240 high inside a 100-high viewport.
    EXPECT_EQ (container.getContents().getBounds(), juce::Rectangle<int> (0, 0, width, 240));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (f.item (labels[i]).getBounds(), juce::Rectangle<int> (0, 80 * i, width, 80));

    // Without scrolling the children are squeezed into the client area.
    auto node = view;
    // Changing the node's property relays out the container at once, with no rebuild.
    node.setProperty ("scroll-mode", "no-scroll", nullptr);
    EXPECT_EQ (container.getContents().getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_EQ (f.item (labels[2]).getBounds().getWidth(), 200);
}

TEST (Container, ChildrenFollowTheirNodes)
{
    Framework f;
    auto view = f.placedView ({0, 0, 300, 100});
    const auto first = f.addNode ("Label", {}, view);
    // A node whose type has no registered factory gets no item, so only the Label is a child.
    const auto unknown = f.addNode ("Unregistered", {}, view);
    f.build();
    auto& container = f.container (view);
    ASSERT_EQ (container.getChildItems().size(), 1u);
    const auto before = f.item (first).getBounds();

    view.removeChild (unknown, nullptr);
    EXPECT_EQ (container.getChildItems().size(), 1u) << "a node without an item changes nothing";
    EXPECT_EQ (f.item (first).getBounds(), before);

    juce::ValueTree added ("Knob");
    // Adding a "Knob" node at index 0 creates its item first among the children, and the flex row
    // splits 300 into two widths of 150.
    view.addChild (added, 0, nullptr);
    ASSERT_EQ (container.getChildItems().size(), 2u);
    EXPECT_EQ (container.getChildItems()[0]->getConfigNode(), added);
    EXPECT_EQ (f.item (first).getBounds().getWidth(), 150) << "the flex box shares the width";

    // Removing a node drops its item, and the remaining child takes the full 300 again.
    view.removeChild (first, nullptr);
    ASSERT_EQ (container.getChildItems().size(), 1u);
    EXPECT_EQ (container.findItemForNode (first), nullptr);
    EXPECT_EQ (container.getChildItems()[0]->getBounds().getWidth(), 300);
}

TEST (Container, PlotDisplaysAreRepaintedAtTheRateWhileTheirSourceHasNewData)
{
    struct Source : Mavrel::MagicPlotSource
    {
        void pushSamples (const juce::AudioBuffer<float>&) override { noteNewData(); }
        void createPlotPaths (juce::Path&, juce::Path&, juce::Rectangle<float>) override {}
        void prepare (double, int) override {}
    };

    struct PlotItem : KestraTest::TestItem
    {
        using TestItem::TestItem;
        // The plot is the wrapped component, so the container can find it and drive its repaints.
        juce::Component* getWrappedComponent() override { return &plot; }
        Mavrel::MagicPlotComponent plot;
    };

    Framework f;
    f.builder.registerFactory (
        "PlotItem",
        [] (Mavrel::MagicGUIBuilder& b, const juce::ValueTree& n) -> std::unique_ptr<Mavrel::GuiItem>
        { return std::make_unique<PlotItem> (b, n); },
        false, {});
    auto view = f.addNode ("View", {{"repaint-hz", 40}});
    const auto node = f.addNode ("PlotItem", {}, view);
    f.build();

    auto& container = f.container (view);
    // A rate of 40 Hz gives a timer interval of 1000 / 40 = 25 ms.
    EXPECT_EQ (container.getTimerInterval(), 25);

    auto& plot = dynamic_cast<PlotItem&> (f.item (node)).plot;
    // needsRepaint is true only while a source has reported new data that has not been painted
    // yet.
    EXPECT_FALSE (plot.needsRepaint()) << "no source";
    auto source = std::make_unique<Source>();
    plot.setPlotSource (source.get());
    EXPECT_FALSE (plot.needsRepaint());

    source->pushSamples ({});
    EXPECT_TRUE (plot.needsRepaint());
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    // Painting the plot clears the pending flag.
    plot.paintEntireComponent (g, false);
    EXPECT_FALSE (plot.needsRepaint()) << "drawn";

    source->pushSamples ({});
    // After new data, destroying the source still leaves nothing to repaint.
    source.reset();
    EXPECT_FALSE (plot.needsRepaint()) << "the source is gone";

    // A rate of zero stops the container's timer.
    view.setProperty ("repaint-hz", 0, nullptr);
    EXPECT_FALSE (container.isTimerRunning());
}

TEST (RootItem, TooltipColoursComeFromTheStyleWhenItSetsThem)
{
    Framework f;
    // The look-and-feel is declared after the fixture, so it is destroyed first. The parent's
    // reference to it is cleared at the end for that reason.
    juce::LookAndFeel_V4 lookAndFeel;
    f.parent.setLookAndFeel (&lookAndFeel);
    const auto before = lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId);
    const auto text = lookAndFeel.findColour (juce::TooltipWindow::textColourId);
    f.build();

    auto& root = dynamic_cast<Mavrel::RootItem&> (*f.builder.getRootItem());
    EXPECT_EQ (root.getTooltipWindow().getParentComponent(), &root);
    // Building alone leaves the look-and-feel's tooltip colours as they were.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId), before);
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), text);

    auto rootNode = f.builder.getGuiRootNode();
    rootNode.setProperty ("tooltip-background", "transparent", nullptr);
    rootNode.setProperty ("tooltip-outline", "ff112233", nullptr);
    // Only the colours that the root node sets change: background and outline follow, and the text
    // colour stays.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (0xff112233));
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), text);

    f.parent.setLookAndFeel (nullptr);
}
} // namespace
