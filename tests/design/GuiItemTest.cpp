/*
 * Tests the GuiItem base through TestItem on a DesignFixture. The tests cover reading
 * version-added from the node, and what colour entries give for display names, colour property
 * lists and registry records. They also cover grouping items by parameter and the find operations,
 * which consult only the item's own node. Finally they check how bounds, margin and caption decide
 * whether the wrapped widget shows and which points the item reports as hits.
 */
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using KestraTest::TestItem;

TEST (GuiItem, VersionAddedIsReadOnceFromTheNode)
{
    DesignFixture f;
    // A node without the property reads as 0.
    EXPECT_EQ (TestItem (f.builder, juce::ValueTree ("Label")).getVersionAdded(), 0);

    const auto node = f.addNode ("Label", {{"version-added", 7000}});
    TestItem item (f.builder, node);
    EXPECT_EQ (item.getVersionAdded(), 7000);
    // The stored node changes after the item was built, and the item still answers 7000.
    f.builder.getGuiRootNode().getChild (0).setProperty ("version-added", 1, nullptr);
    EXPECT_EQ (item.getVersionAdded(), 7000);
}

TEST (GuiItem, ColourEntriesAndTheirDisplayNames)
{
    DesignFixture f;
    TestItem item (f.builder, juce::ValueTree ("Label"));
    item.addColourEntry ("text-color", 1, juce::Colours::white, "Text", "Text");
    // The empty fourth argument gives this entry no display name. Because this entry replaces the
    // first one for "text-color", the name lookup then falls back to the property name itself.
    item.addColourEntry ("text-color", 2, juce::Colours::black, {}, "Box");
    item.addColourEntry ("outline-color", 3, {}, "Outline");

    EXPECT_EQ (item.getPropertyDisplayName ("text-color"), "text-color") << "the second entry replaced the first";
    EXPECT_EQ (item.getPropertyDisplayName ("outline-color"), "Outline");
    // A property with no colour entry gives an empty name.
    EXPECT_EQ (item.getPropertyDisplayName ("border"), "");

    auto names = item.getColourPropertyNames();
    // Sorting makes the comparison independent of the order in which the names are returned.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" "), "outline-color text-color");

    // The factory builds a TestItem with the same two "text-color" entries. This shows what the
    // registry records for a type whose entries repeat a property.
    f.builder.registerFactory (
        "Twice",
        [] (Mavrel::MagicGUIBuilder& b, const juce::ValueTree& n) -> std::unique_ptr<Mavrel::GuiItem>
        {
            auto twice = std::make_unique<TestItem> (b, n);
            twice->addColourEntry ("text-color", 1, juce::Colours::white, "Text", "Text");
            twice->addColourEntry ("text-color", 2, juce::Colours::black, {}, "Box");
            return twice;
        },
        false, {});
    // The two entries collapse into one record holding the second entry's data: black as the hex
    // text "ff000000" and the group "Box".
    const auto& records = f.builder.getFactories().at ("Twice").settableProperties;
    ASSERT_EQ (records.size(), 1u) << "one table entry";
    EXPECT_EQ (records[0].defaultValue, juce::var ("ff000000"));
    EXPECT_EQ (records[0].group, "Box");
}

TEST (GuiItem, ItemsBoundToTheSameParameterAreGrouped)
{
    struct Case
    {
        juce::var own, other;
        bool grouped;
    };
    // Only two identical, non-empty parameter texts group. A void or empty value never groups, and
    // the comparison is case-sensitive, so "gain" and "Gain" stay apart.
    const Case cases[] = {
        {{}, {}, false},        {"", "", false},         {"gain", "", false},    {"", "gain", false},
        {"gain", "gain", true}, {"gain", "Gain", false}, {"gain", "mix", false},
    };

    DesignFixture f;
    for (const auto& c : cases)
    {
        juce::ValueTree ownNode ("Label"), otherNode ("Label");
        // A void case leaves the property off the node entirely rather than storing a void value.
        if (!c.own.isVoid())
            ownNode.setProperty ("parameter", c.own, nullptr);
        if (!c.other.isVoid())
            otherNode.setProperty ("parameter", c.other, nullptr);

        TestItem own (f.builder, ownNode), other (f.builder, otherNode);
        EXPECT_EQ (own.isGroupedWith (other), c.grouped) << c.own.toString() << " / " << c.other.toString();
    }
}

TEST (GuiItem, FindOperationsReadTheNodeItself)
{
    DesignFixture f;
    // A node named "styled" exists in the style tree, yet findItemWithId("styled") below returns
    // null, because the lookups read only the item's own node.
    f.style().getOrCreateChildWithName ("Nodes", nullptr).getOrCreateChildWithName ("styled", nullptr);
    const auto node = f.addNode ("Knob", {{"id", "k"}, {"parameter", "gain"}});
    TestItem item (f.builder, node);

    EXPECT_EQ (item.findItemWithId ("k"), &item);
    EXPECT_EQ (item.findItemWithId ("styled"), nullptr);
    EXPECT_EQ (item.findItemOfType ("Knob"), &item);
    EXPECT_EQ (item.findItemOfType ("Label"), nullptr);
    EXPECT_EQ (item.findItemForNode (node), &item);
    // A copy has the same content but is a different tree, so matching is by identity rather than
    // by equal content.
    EXPECT_EQ (item.findItemForNode (node.createCopy()), nullptr);
    EXPECT_EQ (item.findItemWithProperty ("parameter", "gain"), &item);
    // The item matches its own type, so the list holds exactly one entry.
    EXPECT_EQ (item.findItemsOfType ("Knob").size(), 1);
    EXPECT_TRUE (item.findItemsOfType ("View").isEmpty());
    EXPECT_EQ (item.getTypeDisplayName(), "Knob");
    EXPECT_TRUE (item.isMovable());
}

TEST (GuiItem, WrappedComponentNeedsThreePixelsEachWay)
{
    DesignFixture f;
    TestItem item (f.builder, juce::ValueTree ("Label"));

    // A width of 2 is below the 3-pixel minimum, so the widget hides even though the height is
    // 100.
    item.setBounds (0, 0, 2, 100);
    EXPECT_FALSE (item.widget.isVisible());

    // 3 x 3 is the smallest size at which the widget shows, and it then fills the whole item.
    item.setBounds (0, 0, 3, 3);
    EXPECT_TRUE (item.widget.isVisible());
    EXPECT_EQ (item.widget.getBounds(), juce::Rectangle<int> (0, 0, 3, 3));

    // From 9 x 6 the widget is placed at x 3, y 2 with size 9 - 6 = 3 by 6 - 4 = 2. It is still
    // placed there even though the height of 2 keeps it hidden.
    item.getDecorator().margin = {2.0f, 3.0f, 3.0f, 2.0f};
    item.setBounds (0, 0, 9, 6);
    EXPECT_FALSE (item.widget.isVisible()) << "the margin leaves 3 x 2";
    EXPECT_EQ (item.widget.getBounds(), juce::Rectangle<int> (3, 2, 3, 2));
}

TEST (GuiItem, DecorationIsHitOnlyInEditMode)
{
    DesignFixture f;
    TestItem item (f.builder, juce::ValueTree ("Label"));
    auto& decorator = item.getDecorator();
    decorator.margin = {5.0f, 5.0f, 5.0f, 5.0f};
    decorator.caption = "Caption";
    decorator.captionSize = 20.0f;
    // Client bounds take off the 5-pixel margin on every side and the 20-pixel caption under the
    // top margin. That gives x 5, y 5 + 20 = 25, width 100 - 10 = 90, and height 50 - 10 - 20 =
    // 20.
    item.setBounds (0, 0, 100, 50);
    ASSERT_EQ (item.getClientBounds(), juce::Rectangle<int> (5, 25, 90, 20));

    const std::tuple<int, int, bool> points[] = {
        {2, 2, false},   // margin
        {50, 10, false}, // caption
        {5, 25, true},   // content, top left corner
        {94, 44, true},  // content, bottom right pixel
        {95, 30, false}, // right edge of the content
    };

    // Outside edit mode only the client area hits. (94, 44) is its last pixel, 5 + 90 - 1 by 25 +
    // 20 - 1, while x = 95 is one pixel past it.
    for (const auto& [x, y, hitsOutsideEditMode] : points)
        EXPECT_EQ (item.hitTest (x, y), hitsOutsideEditMode) << x << ", " << y;

    // In edit mode every listed point hits, margin and caption included.
    f.builder.setEditMode (true);
    for (const auto& [x, y, hitsOutsideEditMode] : points)
        EXPECT_TRUE (item.hitTest (x, y)) << x << ", " << y;
}
} // namespace
