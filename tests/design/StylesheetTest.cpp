/*
 * Tests the Stylesheet that resolves style properties for design nodes. It covers style selection
 * from the Styles node, the default palette, and the lookup cascade over a node's own properties,
 * its Nodes, Classes and Types entries and its ancestors. It also covers class active paths, media
 * rules, colour parsing, and the valid size ranges that decide when a resize restyles. The helpers
 * build Style, Classes and media trees without undo. After editing the style tree directly, tests
 * call setStyle so the stylesheet rereads it before lookups.
 */
#include "tests/design/DesignBuilderFixture.h"

#include "design/Stylesheet.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using Mavrel::Stylesheet;

juce::ValueTree makeStyle (const juce::String& name)
{
    juce::ValueTree style ("Style");
    style.setProperty ("name", name, nullptr);
    return style;
}

// Creates the child when missing, without an undo manager, so test setup adds no undo steps.
juce::ValueTree childOf (juce::ValueTree parent, const juce::Identifier& type)
{
    return parent.getOrCreateChildWithName (type, nullptr);
}

juce::ValueTree addClass (juce::ValueTree style, const juce::Identifier& name, const juce::NamedValueSet& properties)
{
    juce::ValueTree node (name);
    for (const auto& property : properties)
        node.setProperty (property.name, property.value, nullptr);
    childOf (style, "Classes").appendChild (node, nullptr);
    return node;
}

// The limits go on a media child of the class, as the min-width, max-width and min-height
// properties used below.
void addMedia (juce::ValueTree classNode, const juce::NamedValueSet& limits)
{
    juce::ValueTree media ("media");
    for (const auto& limit : limits)
        media.setProperty (limit.name, limit.value, nullptr);
    classNode.appendChild (media, nullptr);
}

TEST (Stylesheet, DesignWithoutStylesGetsTheDefaultStyle)
{
    DesignFixture f;
    const auto styles = f.builder.getGuiTree().getChildWithName ("Styles");

    // A fresh design gets exactly one Style, named default, and it is added through the undo
    // manager.
    ASSERT_EQ (styles.getNumChildren(), 1);
    EXPECT_EQ (styles.getChild (0)["name"], juce::var ("default"));
    EXPECT_EQ (f.style(), styles.getChild (0));
    EXPECT_TRUE (f.builder.getUndo().canUndo()) << "created through the undo manager";
}

TEST (Stylesheet, SelectedNamesTheStyleToUse)
{
    struct Case
    {
        juce::var selected;
        int expectedIndex; // -1: no style
    };
    // A void or empty selection falls back to the first style; an unknown name yields no style at
    // all, not a fallback.
    const Case cases[] = {{"second", 1}, {{}, 0}, {"", 0}, {"unknown", -1}};

    for (const auto& c : cases)
    {
        DesignFixture f;
        auto styles = f.builder.getGuiTree().getChildWithName ("Styles");
        styles.appendChild (makeStyle ("second"), nullptr);
        if (!c.selected.isVoid())
            styles.setProperty ("selected", c.selected, nullptr);

        f.builder.getStylesheet().setStyle();

        const auto expected = c.expectedIndex < 0 ? juce::ValueTree() : styles.getChild (c.expectedIndex);
        EXPECT_EQ (f.style(), expected) << c.selected.toString();
    }
}

TEST (Stylesheet, PaletteIsCreatedWhenMissingAndOnlyTheFirstIsUsed)
{
    DesignFixture f;
    // The palette created for the default style has no entries.
    const auto palettes = f.style().getChildWithName ("Palettes");
    ASSERT_EQ (palettes.getNumChildren(), 1);
    EXPECT_EQ (palettes.getChild (0).getType(), juce::Identifier ("default"));
    EXPECT_EQ (palettes.getChild (0).getNumProperties(), 0);

    auto styles = f.builder.getGuiTree().getChildWithName ("Styles");
    auto second = makeStyle ("second");
    // Of the two palettes in the selected style, only the first, light, is current, so $accent
    // reads its blue rather than dark's red.
    childOf (childOf (second, "Palettes"), "light").setProperty ("accent", "ff0000ff", nullptr);
    childOf (childOf (second, "Palettes"), "dark").setProperty ("accent", "ffff0000", nullptr);
    styles.appendChild (second, nullptr);
    styles.setProperty ("selected", "second", nullptr);
    f.builder.getStylesheet().setStyle();

    EXPECT_EQ (f.builder.getStylesheet().getCurrentPalette().getType(), juce::Identifier ("light"));
    EXPECT_EQ (f.builder.getStylesheet().parseColour ("$accent"), juce::Colour (0xff0000ffu));
}

TEST (Stylesheet, LookupCascadeAndWhereEachValueIsFound)
{
    DesignFixture f;
    auto style = f.style();
    // The cascade, highest first: the node's own property, its Nodes entry by id, its classes in
    // the order written, then its Types entry.
    childOf (childOf (style, "Nodes"), "root").setProperty ("border", 3, nullptr);
    const auto a = addClass (style, "a", {{"border", 4}});
    const auto b = addClass (style, "b", {{"border", 5}, {"padding", 6}});
    // Class off has an active path that is never set, and wide needs a width of at least 1000
    // while the media size is 600, so both are skipped.
    addClass (style, "off", {{"border", 7}, {"active", "ui:off"}});
    addMedia (addClass (style, "wide", {{"border", 8}}), {{"min-width", 1000}});
    const auto types = childOf (style, "Types");
    childOf (types, "Knob").setProperty ("border", 9, nullptr);
    f.builder.getStylesheet().setStyle();
    f.builder.getStylesheet().setMediaSize (600, 400);

    struct Case
    {
        juce::NamedValueSet nodeProperties;
        juce::var expected;
        juce::ValueTree expectedFoundIn;
    };

    const auto rootEntry = style.getChildWithName ("Nodes").getChildWithName ("root");
    // In the fourth case off and wide are skipped, leaving b's 5, and extra spaces in the class
    // text are ignored. An unknown class or an empty id falls through to the Knob type.
    const Case cases[] = {
        {{{"border", 1}, {"id", "root"}, {"class", "a"}}, 1, {}}, // the node itself (foundIn: the node)
        {{{"id", "root"}, {"class", "a"}}, 3, rootEntry},
        {{{"id", "other"}, {"class", "  a   b  "}}, 4, a},
        {{{"class", " off wide b"}}, 5, b},
        {{{"class", "missing"}}, 9, types.getChildWithName ("Knob")},
        {{{"id", ""}}, 9, types.getChildWithName ("Knob")},
    };

    for (const auto& c : cases)
    {
        const auto node = f.addNode ("Knob", c.nodeProperties);
        juce::ValueTree foundIn;
        EXPECT_EQ (f.builder.getStylesheet().getStyleProperty ("border", node, false, &foundIn), c.expected);
        EXPECT_EQ (foundIn, c.expectedFoundIn.isValid() ? c.expectedFoundIn : node) << c.expected.toString();
    }

    // A Label has no border anywhere, so the result is void and foundIn is reset to invalid even
    // though it held a tree. display still resolves to flexbox without anything in the style.
    const auto plain = f.addNode ("Label");
    juce::ValueTree foundIn ("sentinel");
    EXPECT_EQ (f.builder.getStylesheet().getStyleProperty ("border", plain, false, &foundIn), juce::var());
    EXPECT_FALSE (foundIn.isValid());
    EXPECT_EQ (f.builder.getStylesheet().getStyleProperty ("display", plain), juce::var ("flexbox"));
    EXPECT_EQ (f.builder.getStylesheet().getStyleProperty ("b", {}), juce::var()) << "an invalid node uses no type";
}

TEST (Stylesheet, ClassesFollowTheirActivePathAndTellTheBuilder)
{
    DesignFixture f;
    // The class applies only while the state value ui:dark is true.
    addClass (f.style(), "dark", {{"border", 4}, {"active", "ui:dark"}});
    const auto knob = f.addNode ("Knob", {{"class", "dark"}});
    f.build();
    auto& stylesheet = f.builder.getStylesheet();
    EXPECT_TRUE (stylesheet.getStyleProperty ("border", knob).isVoid()) << "inactive until the path holds true";

    auto* root = dynamic_cast<KestraTest::TestItem*> (f.builder.getRootItem());
    const auto layoutsBefore = root->layoutRuns;
    // Setting the state value triggers a layout asynchronously, so the loop is pumped until the
    // root's layout count rises. Keeping the same root item shows the design was reconfigured, not
    // rebuilt.
    f.state.getPropertyAsValue ("ui:dark").setValue (true);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return root->layoutRuns > layoutsBefore; }));
    EXPECT_EQ (stylesheet.getStyleProperty ("border", knob), juce::var (4));
    EXPECT_EQ (f.builder.getRootItem(), root) << "reconfigured, not rebuilt";
}

TEST (Stylesheet, InheritingLookupsClimbToTheViewTreeButNeverTheDesignRoot)
{
    DesignFixture f;
    // A value on the GUI root itself must never be inherited.
    f.builder.getGuiTree().setProperty ("visibility", "never:read", nullptr);
    addClass (f.style(), "plain", {{"caption", "plain"}});
    addClass (f.style(), "deep", {{"caption", "deep"}, {"recursive", true}});
    auto outer = f.addNode ("View", {{"visibility", "ui:shown"}, {"class", "plain"}});
    const auto inner = f.addNode ("View", {}, outer);
    const auto knob = f.addNode ("Knob", {}, inner);
    f.builder.getStylesheet().setStyle();
    auto& stylesheet = f.builder.getStylesheet();

    // With inheritance, the lookup climbs from knob past inner to outer and reports outer; without
    // it, the knob's own levels have nothing.
    juce::ValueTree foundIn;
    EXPECT_EQ (stylesheet.getStyleProperty ("visibility", knob, true, &foundIn), juce::var ("ui:shown"));
    EXPECT_EQ (foundIn, outer);
    EXPECT_EQ (stylesheet.getStyleProperty ("visibility", knob, false), juce::var());

    outer.removeProperty ("visibility", nullptr);
    foundIn = outer;
    // Once no ancestor has the property, the result is void and foundIn is cleared.
    EXPECT_EQ (stylesheet.getStyleProperty ("visibility", knob, true, &foundIn), juce::var());
    EXPECT_FALSE (foundIn.isValid());

    EXPECT_EQ (stylesheet.getStyleProperty ("caption", outer, true), juce::var ("plain"))
        << "at the node's own level every class takes part";
    EXPECT_EQ (stylesheet.getStyleProperty ("caption", knob, true), juce::var())
        << "an ancestor's plain class does not";
    outer.setProperty ("class", "plain deep", nullptr);
    EXPECT_EQ (stylesheet.getStyleProperty ("caption", knob, true), juce::var ("deep"))
        << "an ancestor's recursive class does";
    EXPECT_EQ (stylesheet.getStyleProperty ("caption", knob, false), juce::var());

    EXPECT_EQ (stylesheet.getStyleProperty ("b", knob, true), juce::var (2)) << "the knob's type default";
}

TEST (Stylesheet, MediaRulesOfAClass)
{
    DesignFixture f;
    // never needs a width of at least 500 and at most 300, so it never applies. narrow needs a
    // width below 500 and a height of at least 100: 499 applies, 500 does not, and a height of 99
    // drops it, leaving always's 3.
    addMedia (addClass (f.style(), "never", {{"border", 1}}), {{"min-width", 500}, {"max-width", 300}});
    addMedia (addClass (f.style(), "narrow", {{"border", 2}}), {{"max-width", 500}, {"min-height", 100}});
    addClass (f.style(), "always", {{"border", 3}});
    f.builder.getStylesheet().setStyle();
    auto& stylesheet = f.builder.getStylesheet();
    const auto node = f.addNode ("Label", {{"class", "never narrow always"}});

    struct Case
    {
        int width, height;
        int expected;
    };
    const Case cases[] = {{0, 100, 2}, {300, 100, 2}, {499, 100, 2}, {500, 100, 3}, {400, 99, 3}, {800, 900, 3}};

    for (const auto& c : cases)
    {
        stylesheet.setMediaSize (c.width, c.height);
        EXPECT_EQ (stylesheet.getStyleProperty ("border", node), juce::var (c.expected)) << c.width << "x" << c.height;
    }
}

TEST (Stylesheet, ColourTexts)
{
    DesignFixture f;
    auto& stylesheet = f.builder.getStylesheet();

    // Empty and transparent texts give transparent black, with case ignored and anything after
    // transparent ignored. Six hex digits get full alpha, eight are taken as ARGB, and named
    // colours ignore case and surrounding spaces.
    const std::pair<const char*, juce::uint32> plain[] = {
        {"", 0x00000000},         {"transparent", 0x00000000}, {"TRANSPARENTwhite", 0x00000000},
        {"transparentblack", 0},  {"ff0000", 0xffff0000},      {"#00ff00", 0xff00ff00},
        {"12345678", 0x12345678}, {"80ff0000", 0x80ff0000},    {"Red", 0xffff0000},
        {" silver ", 0xffc0c0c0}, {"abc", 0x000ffabc},
    };
    for (const auto& [text, argb] : plain)
        EXPECT_EQ (stylesheet.parseColour (text).getARGB(), argb) << text;

    EXPECT_EQ (Stylesheet::parsePlainColour ("Red"), juce::Colours::red);
    constexpr juce::uint32 accentAsHex = 0x00ffacce; // "ff" + the hexadecimal digits of "$accent"
    EXPECT_EQ (Stylesheet::parsePlainColour ("$accent").getARGB(), accentAsHex) << "plain texts know no palette";

    // A palette reference resolves through the current palette, and a missing entry or a bare $ is
    // transparent. An entry that is itself a reference is parsed as plain text, not followed.
    EXPECT_EQ (stylesheet.parseColour ("$accent").getARGB(), 0u) << "a missing entry";
    auto palette = f.style().getChildWithName ("Palettes").getChild (0);
    palette.setProperty ("accent", "ff0000ff", nullptr);
    palette.setProperty ("link", "$accent", nullptr);
    EXPECT_EQ (stylesheet.parseColour ("$accent"), juce::Colours::blue);
    EXPECT_EQ (stylesheet.parseColour ("$link").getARGB(), accentAsHex) << "references in the palette are not followed";
    EXPECT_EQ (stylesheet.parseColour ("$").getARGB(), 0u);
}

TEST (Stylesheet, NoPaletteGivesTransparentReferences)
{
    DesignFixture f;
    auto styles = f.builder.getGuiTree().getChildWithName ("Styles");
    styles.setProperty ("selected", "unknown", nullptr);
    // A fresh Stylesheet on a design whose selection names no style has no palette, so references
    // are transparent while plain colours still parse.
    Stylesheet fresh (f.builder);
    fresh.setStyle();
    EXPECT_EQ (fresh.parseColour ("$accent").getARGB(), 0u);
    EXPECT_EQ (fresh.parseColour ("ff0000ff"), juce::Colours::blue);
}

TEST (Stylesheet, ValidRangesLimitRestylingOnResize)
{
    DesignFixture f;
    addMedia (addClass (f.style(), "small", {}), {{"max-width", 500}});
    addMedia (addClass (f.style(), "large", {}), {{"min-width", 800}});
    f.parent.setSize (600, 400);
    f.build();
    auto& stylesheet = f.builder.getStylesheet();
    // At width 600 the nearest limits are small's 500 and large's 800, so no media rule changes
    // for widths from 500 up to 800. Height has no limits, so its range is unbounded.
    EXPECT_EQ (stylesheet.getValidWidthRange(), juce::Range<int> (500, 800));
    EXPECT_EQ (stylesheet.getValidHeightRange(), juce::Range<int> (0, std::numeric_limits<int>::max()));

    auto* root = dynamic_cast<KestraTest::TestItem*> (f.builder.getRootItem());
    // 700 stays in range; 450 leaves it and restyles, and the new range it sets means 400 does not
    // restyle. 800 restyles again, and 2000 falls within the range that starts at 800. The root is
    // resized each time regardless.
    const std::pair<int, bool> steps[] = {{700, false}, {450, true}, {400, false}, {800, true}, {2000, false}};
    for (const auto& [width, restyles] : steps)
    {
        const auto before = root->layoutRuns;
        f.builder.updateLayout ({0, 0, width, 400});
        EXPECT_EQ (root->layoutRuns > before, restyles) << width;
        EXPECT_EQ (root->getWidth(), width);
    }
}

TEST (Stylesheet, ColourChangesRecolourAndOtherChangesRebuild)
{
    DesignFixture f;
    const auto knob = f.addNode ("Knob");
    f.build();
    auto* root = f.builder.getRootItem();
    auto* knobItem = f.itemFor (knob);
    const auto stylesBefore = knobItem->styleRuns;

    // A colour property change on the type recolours the existing items in place without
    // rebuilding, while any other property rebuilds the root item.
    childOf (childOf (f.style(), "Types"), "Knob").setProperty ("knob-color", "ff0000", nullptr);
    EXPECT_EQ (f.builder.getRootItem(), root);
    EXPECT_GT (knobItem->styleRuns, stylesBefore);
    EXPECT_EQ (knobItem->widget.findColour (KestraTest::KnobItem::knobColourId), juce::Colours::red);

    childOf (childOf (f.style(), "Types"), "Knob").setProperty ("border", 3, nullptr);
    EXPECT_NE (f.builder.getRootItem(), root) << "rebuilt";
}

TEST (Stylesheet, DefaultStyleGivesTheFrameworkTypesTheirValues)
{
    // The default style supplies these values for the Plot and ToggleButton types and the
    // plot-view and transparent classes, with nothing added to the design.
    DesignFixture f;
    auto& stylesheet = f.builder.getStylesheet();
    const auto plot = f.addNode ("Plot");
    const auto toggle = f.addNode ("ToggleButton");
    const auto plotView = f.addNode ("View", {{"class", "plot-view"}});
    const auto transparent = f.addNode ("Plot", {{"class", "transparent"}});

    EXPECT_EQ (stylesheet.getStyleProperty ("border", plot), juce::var (0));
    EXPECT_EQ (stylesheet.getStyleProperty ("radius", plot), juce::var (0));
    EXPECT_EQ (stylesheet.parseColour (stylesheet.getStyleProperty ("background-color", plot)),
               juce::Colours::transparentBlack);
    EXPECT_EQ (stylesheet.getStyleProperty ("text", toggle), juce::var ("Active"));
    EXPECT_EQ (stylesheet.getStyleProperty ("max-height", toggle), juce::var (50));
    EXPECT_EQ (stylesheet.parseColour (stylesheet.getStyleProperty ("border-color", plotView)), juce::Colours::silver);
    EXPECT_EQ (stylesheet.parseColour (stylesheet.getStyleProperty ("background-color", plotView)),
               juce::Colours::black);
    EXPECT_EQ (stylesheet.parseColour (stylesheet.getStyleProperty ("background-color", transparent)).getARGB(), 0u);
}
} // namespace
