/*
 * Exercises the inspector rows built from a SettableProperty. It covers the builder's factory that
 * picks an editor class by type, the readable labels, and how a StylePropertyComponent writes,
 * removes, reads and lays out values across the nodes a record lists. InspectorFixture supplies
 * the builder, an undo manager and label nodes. CountingRow counts refreshes and keeps the last
 * value shown, so each test can check which calls reach the row. The CustomValueFunction tests at
 * the end pin the order in which the function and its accompanying step run, including the posted
 * case that needs the message loop pumped.
 */
#include "design/MultiListPropertyComponent.h"
#include "design/ReadableName.h"
#include "design/StyleActionPropertyComponent.h"
#include "design/StyleBoolPropertyComponent.h"
#include "design/StyleChoicePropertyComponent.h"
#include "design/StyleTextPropertyComponent.h"
#include "support/MessagePump.h"
#include "tests/design/InspectorFixture.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::SettableProperty;
using Mavrel::StylePropertyComponent;

using KestraTest::CountingRow;
using KestraTest::InspectorFixture;

TEST (StylePropertyComponent, FactoryChoosesTheEditorByType)
{
    InspectorFixture f;
    auto node = f.label();

    // Builds a row for the given type with that many extra label nodes listed, and names the
    // editor class it got. A nullptr row means the factory gives no editor for the type.
    const auto kind = [&] (int type, int listedNodes) -> std::string
    {
        auto property = f.record (node);
        property.type = type;
        for (int i = 0; i < listedNodes; ++i)
            property.nodes.add (f.label());

        const auto row = f.builder.createStylePropertyComponent (property, node);
        if (row == nullptr)
            return "none";
        if (dynamic_cast<Mavrel::StyleTextPropertyComponent*> (row.get()))
            return "text";
        if (dynamic_cast<Mavrel::StyleBoolPropertyComponent*> (row.get()))
            return "toggle";
        if (dynamic_cast<Mavrel::StyleChoicePropertyComponent*> (row.get()))
            return "choice";
        if (dynamic_cast<Mavrel::StyleActionPropertyComponent*> (row.get()))
            return "action";
        if (dynamic_cast<Mavrel::MultiListPropertyComponent*> (row.get()))
            return "multi-list";
        return "other";
    };

    struct Case
    {
        int type;
        int listedNodes;
        std::string expected;
    };

    // Types 6, 7, 9, 10, 13 and the out-of-range -1 get no row. A multi-list record keeps its
    // multi-list editor with 0 or 1 listed nodes, but becomes a plain text editor once it lists
    // two.
    const Case cases[] = {
        {0, 0, "text"},  {1, 0, "text"},       {3, 0, "toggle"},     {4, 0, "choice"}, {6, 0, "none"},
        {7, 0, "none"},  {8, 0, "multi-list"}, {8, 1, "multi-list"}, {8, 2, "text"},   {9, 0, "none"},
        {10, 0, "none"}, {11, 0, "action"},    {12, 0, "choice"},    {13, 0, "none"},  {-1, 0, "none"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (kind (c.type, c.listedNodes), c.expected) << "type " << c.type << ", nodes " << c.listedNodes;
}

TEST (StylePropertyComponent, ReadableNames)
{
    // Separators and whitespace split words and are dropped, and a lowercase-to-uppercase change
    // splits camel case. A run of capitals stays one word up to the capital that starts the next
    // word, and digits stay with the letters before them, as slider2Value and v2x show.
    const std::pair<const char*, const char*> cases[] = {
        {"background-color", "Background Color"},
        {"lookAndFeel", "Look And Feel"},
        {"pos-x", "Pos X"},
        {"XYDragComponent", "XY Drag Component"},
        {"NumImagesInFilmstrip", "Num Images In Filmstrip"},
        {"", ""},
        {"  _a__b.c/d:e ", "A B C D E"},
        {"slider2Value", "Slider2 Value"},
        {"MIDI", "MIDI"},
        {"v2x", "V2x"},
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (Mavrel::makeReadableName (name), expected) << name;
}

TEST (StylePropertyComponent, RowTakesLabelTooltipAndNodesFromTheRecord)
{
    InspectorFixture f;
    auto own = f.label();
    auto first = f.label();
    auto second = f.label();

    // The label comes from the name through makeReadableName and the tooltip from description,
    // unless the record sets displayName or tooltip, which the second row checks.
    auto property = f.record (own, "background-color");
    property.description = "Fills the box";
    // Invalid entries in nodes are dropped, not kept as holes.
    property.nodes = {juce::ValueTree(), first, second};
    CountingRow row (f.builder, property, own);

    EXPECT_EQ (row.getDisplayName(), "Background Color");
    EXPECT_EQ (row.getName(), "background-color");
    EXPECT_EQ (row.getPreferredHeight(), 25);
    EXPECT_EQ (row.getTooltip(), "Fills the box");
    EXPECT_EQ (row.getNodes(), (juce::Array<juce::ValueTree>{first, second}));
    EXPECT_EQ (row.updates, 0) << "construction shows nothing";

    property.displayName = "Fill";
    property.tooltip = "Tip";
    // With only an invalid entry listed, the row falls back to the node it was built for.
    property.nodes = {juce::ValueTree()};
    CountingRow named (f.builder, property, own);
    EXPECT_EQ (named.getDisplayName(), "Fill");
    EXPECT_EQ (named.getTooltip(), "Tip");
    EXPECT_EQ (named.getNodes(), (juce::Array<juce::ValueTree>{own})) << "no valid listed node: the node itself";
}

TEST (StylePropertyComponent, SettingWhatEveryNodeHoldsWritesNothing)
{
    InspectorFixture f;
    // Each pair stores one value and writes another that reads the same as text, such as 5 against
    // "5" and 2.5 against "2.5". The row must compare them loosely, write nothing, add no undo
    // step and leave the stored type alone.
    const std::pair<juce::var, juce::var> cases[] = {{"5", 5}, {5, "5"}, {"a", "a"}, {2.5, "2.5"}};

    for (const auto& [stored, written] : cases)
    {
        auto a = f.label ({{"x", stored}});
        auto b = f.label ({{"x", stored}});
        auto property = f.record (a);
        property.nodes = {a, b};
        CountingRow row (f.builder, property, a);
        // Cleared so that canUndo afterwards reflects only what setValue adds.
        f.undo().clearUndoHistory();

        row.setValue (written);

        EXPECT_FALSE (f.undo().canUndo()) << stored.toString();
        EXPECT_TRUE (a["x"].isString() == stored.isString()) << "the stored value keeps its type";
    }
}

TEST (StylePropertyComponent, ATwoNodeWriteIsOneNamedTransaction)
{
    InspectorFixture f;
    auto a = f.label ({{"x", 1}});
    auto b = f.label();
    auto property = f.record (a, "border-width");
    property.nodes = {a, b};
    CountingRow row (f.builder, property, a);
    f.undo().clearUndoHistory();

    // Both nodes get the property, and a's other data stays untouched. The write is one
    // transaction named Edit plus the readable name, so one undo removes it from both and leaves
    // nothing more to undo.
    row.setValue (3);

    EXPECT_EQ ((int) a["x"], 1);
    EXPECT_EQ ((int) a["border-width"], 3);
    EXPECT_EQ ((int) b["border-width"], 3);
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit Border Width");

    f.undo().undo();
    EXPECT_FALSE (a.hasProperty ("border-width"));
    EXPECT_FALSE (b.hasProperty ("border-width"));
    EXPECT_FALSE (f.undo().canUndo());
}

TEST (StylePropertyComponent, RemovingIsOneNamedTransactionAndOnlyWhenSomethingIsSet)
{
    InspectorFixture f;
    auto a = f.label();
    auto b = f.label();
    auto property = f.record (a);
    property.nodes = {a, b};
    CountingRow row (f.builder, property, a);
    f.undo().clearUndoHistory();

    // Neither node has the property, so no transaction is recorded, yet the row still refreshes
    // once.
    row.getRemoveButton().onClick();
    EXPECT_FALSE (f.undo().canUndo()) << "no node has the property";
    EXPECT_EQ (row.updates, 1) << "the row is refreshed all the same";

    a.setProperty ("x", 1, nullptr);
    b.setProperty ("x", 2, nullptr);
    // Both removals form one transaction named Remove plus the readable name, and undo restores
    // each node's own value, 1 and 2.
    row.getRemoveButton().onClick();

    EXPECT_FALSE (a.hasProperty ("x"));
    EXPECT_FALSE (b.hasProperty ("x"));
    EXPECT_EQ (f.undo().getUndoDescription(), "Remove X");

    f.undo().undo();
    EXPECT_EQ ((int) a["x"], 1);
    EXPECT_EQ ((int) b["x"], 2);
}

TEST (StylePropertyComponent, RemovingRunsTheCustomFunctionWithAVoidValue)
{
    InspectorFixture f;
    auto a = f.label ({{"x", 1}});
    auto property = f.record (a);
    juce::StringArray log;
    // The flags are callBefore false, callAfter true, synchronous. So the removal is the step that
    // runs after the function, and the function receives a void value to mark the removal.
    property.customValueFunction = {[&] (const juce::var& v) { log.add (v.isVoid() ? "void" : v.toString()); }, false,
                                    true, false};
    CountingRow row (f.builder, property, a);

    row.getRemoveButton().onClick();

    EXPECT_EQ (log, juce::StringArray ("void"));
    EXPECT_FALSE (a.hasProperty ("x")) << "the removal ran after the function";
}

TEST (StylePropertyComponent, MixedValuesAndTheirOrigin)
{
    InspectorFixture f;

    struct Case
    {
        juce::var first;
        juce::var second;
        bool mixed;
    };

    // Values that read the same as text (1 and "1", 1.5 and "1.5") count as equal; only 1 against
    // 2 is mixed. The row always shows the first node's value. With showValueOrigin, a mixed row's
    // tooltip says so, while an unmixed value found on the node itself leaves the tooltip empty.
    for (const auto& c : {Case{1, "1", false}, Case{1, 2, true}, Case{"a", "a", false}, Case{1.5, "1.5", false}})
    {
        auto a = f.label ({{"x", c.first}});
        auto b = f.label ({{"x", c.second}});
        auto property = f.record (a);
        property.nodes = {a, b};
        CountingRow row (f.builder, property, a);
        row.showValueOrigin = true;

        row.refresh();

        EXPECT_EQ (row.isValueMixed(), c.mixed) << c.first.toString() << " / " << c.second.toString();
        EXPECT_EQ (row.getTooltip(), c.mixed ? "Mixed values" : "");
        EXPECT_EQ (row.shown, c.first);
        EXPECT_TRUE (row.isValueSetOnAll());
    }
}

TEST (StylePropertyComponent, OriginTooltipNamesWhereTheValueComesFrom)
{
    InspectorFixture f;
    auto style = f.style();
    // Sets t on the Label type, c on class big and n on node id knob1, so each lookup below finds
    // its property at a different level of the style.
    style.getOrCreateChildWithName ("Types", nullptr)
        .getOrCreateChildWithName ("Label", nullptr)
        .setProperty ("t", 1, nullptr);
    style.getOrCreateChildWithName ("Classes", nullptr)
        .getOrCreateChildWithName ("big", nullptr)
        .setProperty ("c", 1, nullptr);
    style.getOrCreateChildWithName ("Nodes", nullptr)
        .getOrCreateChildWithName ("knob1", nullptr)
        .setProperty ("n", 1, nullptr);
    // setStyle rereads the style so the new entries take part in lookups.
    f.builder.getStylesheet().setStyle();

    auto parent = f.addNode ("View", {{"p", 1}});
    auto node = f.addNode ("Label", {{"own", 1}, {"class", "big"}, {"id", "knob1"}}, parent);

    struct Case
    {
        const char* property;
        int flags;
        const char* tooltip;
        bool removable;
    };

    // Only a value stored on the node itself enables the remove button and leaves the tooltip
    // empty; otherwise the tooltip names where the value came from. Flags 7 let p be inherited
    // from the parent View. With 3 it is not found, and the tooltip reads default, as for a
    // property set nowhere.
    const Case cases[] = {
        {"own", 3, "", true},
        {"t", 3, "Type: Label (double-click)", false},
        {"c", 3, "Class: big (double-click)", false},
        {"n", 3, "Node: knob1 (double-click)", false},
        {"p", 7, "View (double-click)", false},
        {"p", 3, "default", false},
        {"nothing", 3, "default", false},
    };

    for (const auto& c : cases)
    {
        auto property = f.record (node, c.property);
        property.flags = c.flags;
        CountingRow row (f.builder, property, node);
        row.showValueOrigin = true;
        row.refresh();

        EXPECT_EQ (row.getTooltip(), c.tooltip) << c.property;
        EXPECT_EQ (row.getRemoveButton().isEnabled(), c.removable) << c.property;
    }

    auto property = f.record (node, "t");
    CountingRow silent (f.builder, property, node);
    silent.refresh();
    EXPECT_EQ (silent.getTooltip(), "") << "without showValueOrigin the tooltip stays";
}

TEST (StylePropertyComponent, WithoutAUsableNodeTheRowShowsTheDefault)
{
    InspectorFixture f;
    juce::ValueTree none;
    // With an invalid node, the row shows the style default for lookAndFeel, offers no removal and
    // has nothing to write to.
    CountingRow row (f.builder, f.record (none, "lookAndFeel"), none);

    row.refresh();

    EXPECT_EQ (row.shown.toString(), "Brastwick");
    EXPECT_FALSE (row.getRemoveButton().isEnabled());
    EXPECT_FALSE (row.isValueSetOnAll());

    row.setValue ("x");
    EXPECT_FALSE (f.undo().canUndo()) << "nothing to write to";
}

TEST (StylePropertyComponent, RowLayout)
{
    InspectorFixture f;
    auto node = f.label();
    Mavrel::StyleTextPropertyComponent row (f.builder, f.record (node), node);

    // At 300x24 the row keeps a 2 pixel inset top and bottom, giving a height of 20. The info
    // label spans x 1 to 169, the editor 169 to 281 and the remove button 282 to 298, leaving a 2
    // pixel right margin.
    row.setSize (300, 24);
    EXPECT_EQ (row.getEditor()->getBounds(), juce::Rectangle<int> (169, 2, 112, 20));
    EXPECT_EQ (row.getRemoveButton().getBounds(), juce::Rectangle<int> (282, 2, 16, 20));
    EXPECT_EQ (row.getInfoLabel().getBounds(), juce::Rectangle<int> (1, 2, 168, 20));

    // At height 16 the content height is 12, so the button shrinks to 12x12 at x 286 and the
    // editor widens to 116 to reach it.
    row.setSize (300, 16);
    EXPECT_EQ (row.getRemoveButton().getBounds(), juce::Rectangle<int> (286, 2, 12, 12)) << "button size 14";
    EXPECT_EQ (row.getEditor()->getBounds(), juce::Rectangle<int> (169, 2, 116, 12));

    // A width of 1 leaves no room, so the editor width is clamped to zero, and the height of 10
    // minus the insets gives 6.
    row.setSize (1, 10);
    EXPECT_EQ (row.getEditor()->getBounds(), juce::Rectangle<int> (1, 2, 0, 6)) << "nothing negative";

    // Action rows hide the remove button and give it empty bounds, so the editor runs on to x 299.
    Mavrel::StyleActionPropertyComponent action (f.builder, f.record (node, "go", SettableProperty::action), node);
    action.setSize (300, 24);
    EXPECT_FALSE (action.getRemoveButton().isVisible());
    EXPECT_TRUE (action.getRemoveButton().getBounds().isEmpty());
    EXPECT_EQ (action.getEditor()->getBounds(), juce::Rectangle<int> (169, 2, 130, 20));
}

TEST (StylePropertyComponent, ChangesRefreshTheRowButUndoAndRedoDoNot)
{
    InspectorFixture f;
    auto a = f.label();
    auto other = f.label();
    CountingRow row (f.builder, f.record (a), a);

    // Only a change to the record's property on the row's own node refreshes it, including a
    // change made through the undo manager.
    a.setProperty ("x", 1, &f.undo());
    EXPECT_EQ (row.updates, 1);

    a.setProperty ("y", 1, nullptr);
    other.setProperty ("x", 1, nullptr);
    EXPECT_EQ (row.updates, 1) << "another property or node";

    // Undoing that change removes x, but the row is not refreshed, so updates stays at 1.
    f.undo().undo();
    EXPECT_FALSE (a.hasProperty ("x"));
    EXPECT_EQ (row.updates, 1);
}

TEST (StylePropertyComponent, ColoursAreOursUntilSomethingSetsThem)
{
    InspectorFixture f;
    auto node = f.label();
    CountingRow row (f.builder, f.record (node), node);

    // By default the remove button's colour is the row's inspector remove-button colour.
    const auto ours = row.findInspectorColour (StylePropertyComponent::inspectorRemoveButtonColourId);
    EXPECT_EQ (row.getRemoveButton().findColour (juce::TextButton::buttonColourId), ours);

    juce::Component panel;
    panel.addAndMakeVisible (row);
    // A colour set on the parent panel is what findInspectorColour returns for the row.
    panel.setColour (StylePropertyComponent::inspectorBackgroundColourId, juce::Colours::red);
    EXPECT_EQ (row.findInspectorColour (StylePropertyComponent::inspectorBackgroundColourId), juce::Colours::red);

    juce::LookAndFeel_V4 look;
    look.setColour (StylePropertyComponent::inspectorRemoveButtonColourId, juce::Colours::green);
    // The look and feel's colour reaches the button. It is detached again because look is
    // destroyed before the row, and the row must not keep pointing at it.
    row.setLookAndFeel (&look);
    EXPECT_EQ (row.getRemoveButton().findColour (juce::TextButton::buttonColourId), juce::Colours::green);
    row.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (CustomValueFunction, StepsRunAroundTheFunctionAsTheFlagsSay)
{
    struct Case
    {
        bool before;
        bool after;
        bool async;
        const char* expected;
    };

    // Synchronously, the step runs before the function, after it, or on both sides, as the flags
    // say. With async only the function is posted while the steps run at once, so both steps come
    // before fn; with neither flag set, only fn remains.
    const Case cases[] = {
        {true, false, false, "done fn"}, {false, true, false, "fn done"},    {true, true, false, "done fn done"},
        {false, false, false, "fn"},     {true, true, true, "done done fn"}, {false, false, true, "fn"},
    };

    for (const auto& c : cases)
    {
        juce::StringArray log;
        Mavrel::CustomValueFunction custom{[&log] (const juce::var& v) { log.add ("fn"); }, c.before, c.after, c.async};
        custom.process (1, [&log] { log.add ("done"); });

        if (c.async)
        {
            EXPECT_FALSE (log.contains ("fn")) << "posted, not run yet";
            KestraTest::pumpMessagesUntil ([&] { return log.contains ("fn"); });
        }

        EXPECT_EQ (log.joinIntoString (" "), c.expected);
    }

    juce::StringArray log;
    // A default CustomValueFunction has no function, so process runs the step once, and an empty
    // step is accepted too.
    Mavrel::CustomValueFunction{}.process (1, [&log] { log.add ("done"); });
    Mavrel::CustomValueFunction{}.process (1, {});
    EXPECT_EQ (log.joinIntoString (" "), "done") << "without a function only the step runs";
}

TEST (CustomValueFunction, APostedCallOwnsItsCopies)
{
    juce::var received;
    {
        // The CustomValueFunction is destroyed at the end of this block, before the posted call
        // runs. Receiving "kept" later shows the posted call carries its own copies of the
        // function and the value.
        Mavrel::CustomValueFunction custom{[&received] (const juce::var& v) { received = v; }, true, false, true};
        custom.process ("kept", {});
    }

    KestraTest::pumpMessagesUntil ([&] { return !received.isVoid(); });
    EXPECT_EQ (received.toString(), "kept");
}
} // namespace
