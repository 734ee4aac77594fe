/*
 * Tests how an item configures itself from its node. The tests cover position parsing, and alpha
 * and visibility from the shown, disappearing, enabled and edit-mode states. They also cover
 * visibility bound to a GUI state path, and colour lookup through node values, registry records,
 * entry defaults and inheritance. The rest cover component settings and the order of calls when a
 * parameter is rebound or node and class properties change. Most tests build the tree with build()
 * and settle the message queue before checking. The call order is read from the builder's log.
 */
#include "tests/design/DesignBuilderFixture.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using KestraTest::KnobItem;
using KestraTest::TestItem;

// Lets the fresh visibility switch that configuration sets to true deliver its change.
void settle()
{
    // An ASSERT failure inside this void helper returns only from settle, not from the calling
    // test. The failure is still recorded.
    ASSERT_TRUE (KestraTest::flushMessages());
}

TEST (ItemConfiguration, PositionsArePixelsOrPercent)
{
    struct Case
    {
        juce::var stored;
        juce::var displayDefault;
        bool absolute;
        double value;
    };
    // Numbers and numeric text are pixels, and a "%" suffix gives percent. Text that does not
    // parse, like "abc", reads as absolute 0. A missing value gives 100, which is percent except
    // when displayDefault is "contents"; there it is absolute.
    const Case cases[] = {
        {30, {}, true, 30.0},   {"30", {}, true, 30.0}, {"30%", {}, false, 30.0},      {"12.5%", {}, false, 12.5},
        {"abc", {}, true, 0.0}, {{}, {}, false, 100.0}, {{}, "contents", true, 100.0}, {{}, "tabbed", false, 100.0},
    };

    for (const auto& c : cases)
    {
        DesignFixture f;
        // displayDefault is set before configuring because it decides how a missing size is read.
        f.builder.displayDefault = c.displayDefault;
        const auto node = f.addNode ("Label");
        if (!c.stored.isVoid())
        {
            // Only pos-y and pos-width are written, so pos-height and pos-x show their defaults of
            // 100 and 0.
            node.getParent().getChild (0).setProperty ("pos-y", c.stored, nullptr);
            node.getParent().getChild (0).setProperty ("pos-width", c.stored, nullptr);
        }

        TestItem item (f.builder, node);
        item.configurePosition (node);

        const auto info = c.stored.toString() + " / " + c.displayDefault.toString();
        EXPECT_EQ (item.getPosWidth().absolute, c.absolute) << info;
        EXPECT_EQ (item.getPosWidth().value, c.value) << info;
        if (!c.stored.isVoid())
        {
            EXPECT_EQ (item.getPosY().value, c.value) << info;
        }
        EXPECT_EQ (item.getPosHeight().value, 100.0) << "the default size";
        EXPECT_EQ (item.getPosX().value, 0.0);
    }
}

TEST (ItemConfiguration, AlphaFollowsShownEnablementDisappearingAndEditMode)
{
    struct Case
    {
        bool shown, disappearing, enabled, editing;
        int alpha255;
        bool visible;
    };
    // 178 is the default 0.7f of "alpha-when-disabled" in JUCE's steps of 1/255, 102 is 0.4.
    const Case cases[] = {
        {false, false, true, false, 0, false}, {false, false, true, true, 0, false},
        {true, false, true, false, 255, true}, {true, false, false, false, 178, true},
        {true, true, false, false, 0, false},  {true, false, false, true, 102, true},
        {true, true, true, true, 255, true},   {true, true, true, false, 0, true},
    };

    // A hidden item has alpha 0 and stays invisible in any mode. Shown, it is 255 when enabled,
    // 178 when disabled and 102 when disabled in edit mode. A disappearing item outside edit mode
    // gets alpha 0, and it stays visible only while enabled. In edit mode a disappearing item
    // shows at 255.
    for (const auto& c : cases)
    {
        DesignFixture f;
        const auto node = f.addNode ("Label", {{"shown", c.shown}, {"disappearing", c.disappearing}});
        f.builder.setEditMode (c.editing);
        // Each case builds the whole tree, then settles the queue before the item is looked up.
        f.build();
        settle();
        auto* item = f.itemFor (node);
        ASSERT_NE (item, nullptr);
        // The item is disabled after the build, and the alpha below already reflects it.
        item->setEnabled (c.enabled);

        const auto info = juce::String (c.shown ? "shown" : "hidden") + (c.disappearing ? " disappearing" : "")
                          + (c.enabled ? " enabled" : " disabled") + (c.editing ? " editing" : "");
        EXPECT_EQ (juce::roundToInt (item->getAlpha() * 255.0f), c.alpha255) << info;
        EXPECT_EQ (item->isVisible(), c.visible) << info;
        EXPECT_EQ (item->isShown(), c.shown) << info;
    }
}

TEST (ItemConfiguration, AlphaWhenDisabledIsInherited)
{
    DesignFixture f;
    const auto view = f.addNode ("View", {{"alpha-when-disabled", 0.5}});
    const auto node = f.addNode ("Label", {}, view);
    f.build();
    settle();
    auto* item = f.itemFor (node);
    item->setEnabled (false);
    // The view's 0.5 applies to its child label: 0.5 * 255 = 127.5, which rounds to 128.
    EXPECT_EQ (juce::roundToInt (item->getAlpha() * 255.0f), 128);
}

TEST (ItemConfiguration, VisibilityPathFollowsTheGuiState)
{
    DesignFixture f;
    // "a:b" is text, so it binds visibility to that path in the GUI state. The label inside the
    // view has no visibility of its own and follows it.
    const auto view = f.addNode ("View", {{"visibility", "a:b"}});
    const auto bound = f.addNode ("Label", {}, view);
    const auto own = f.addNode ("Label", {{"visibility", true}});
    f.build();
    settle();
    auto* boundItem = f.itemFor (bound);
    auto* ownItem = f.itemFor (own);

    EXPECT_FALSE (boundItem->isVisible()) << "a new path reads void";
    EXPECT_TRUE (ownItem->isVisible()) << "a boolean leaves the item on its own switch";

    // Writes to the state reach the item only through the message queue, so each value is awaited.
    // The sequence true, false, true checks both directions and a return.
    auto shared = f.state.getPropertyAsValue ("a:b");
    for (const bool state : {true, false, true})
    {
        shared.setValue (state);
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return boundItem->isVisible() == state; })) << state;
    }

    // An item with a boolean visibility keeps its own Value, and setting that Value hides the
    // item.
    ownItem->getVisibilityValue().setValue (false);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !ownItem->isVisible(); }));
}

TEST (ItemConfiguration, ColourEntriesTakeTheStyleTheDefaultOrNothing)
{
    DesignFixture f;
    const auto node = f.addNode ("Free");
    TestItem item (f.builder, node); // a type without registry records: only the entries' own defaults
    item.addColourEntry ("knob-color", KnobItem::knobColourId, juce::Colours::black);
    item.addColourEntry ("track-color", KnobItem::trackColourId, {});
    auto& widget = item.widget;
    // Green is set on the widget directly before configuring; the entry without a default then
    // removes it.
    widget.setColour (KnobItem::trackColourId, juce::Colours::green);

    item.configureStyle();
    EXPECT_EQ (widget.findColour (KnobItem::knobColourId), juce::Colours::black) << "the entry's default";
    EXPECT_FALSE (widget.isColourSpecified (KnobItem::trackColourId)) << "no default removes the colour";

    auto stored = f.builder.getGuiRootNode().getChild (0);
    // "ff0000" reads as red, while the "$missing" text gives transparentBlack rather than keeping
    // the earlier colour.
    stored.setProperty ("knob-color", "ff0000", nullptr);
    stored.setProperty ("track-color", "$missing", nullptr);
    item.configureStyle();
    EXPECT_EQ (widget.findColour (KnobItem::knobColourId), juce::Colours::red);
    EXPECT_EQ (widget.findColour (KnobItem::trackColourId), juce::Colours::transparentBlack);
}

TEST (ItemConfiguration, RegisteredColourRecordsAnswerBeforeTheEntries)
{
    DesignFixture f;
    const auto node = f.addNode ("Knob");
    f.build();
    auto& widget = f.itemFor (node)->widget;

    EXPECT_EQ (widget.findColour (KnobItem::knobColourId), juce::Colours::black);
    EXPECT_EQ (widget.findColour (KnobItem::trackColourId).getAlpha(), 0)
        << "the record's default text \"0\" reads as a transparent colour";

    // configureStyle is not called again: the built item follows the node change on its own.
    f.builder.getGuiRootNode().getChild (0).setProperty ("knob-color", "ff0000", nullptr);
    EXPECT_EQ (widget.findColour (KnobItem::knobColourId), juce::Colours::red) << "a node change re-colours";
}

TEST (ItemConfiguration, ColoursAreInheritedOnlyWhenTheItemSaysSo)
{
    class InheritingKnob : public KnobItem
    {
    public:
        using KnobItem::KnobItem;
        bool inheritsColours() const override { return inherit; }
        bool inherit = false;
    };

    DesignFixture f;
    // The colour lives only on the parent view. The knob keeps its black default until
    // inheritsColours returns true.
    const auto view = f.addNode ("View", {{"knob-color", "ff0000"}});
    const auto node = f.addNode ("Knob", {}, view);
    InheritingKnob item (f.builder, node);

    item.configureStyle();
    EXPECT_EQ (item.widget.findColour (KnobItem::knobColourId), juce::Colours::black);
    item.inherit = true;
    item.configureStyle();
    EXPECT_EQ (item.widget.findColour (KnobItem::knobColourId), juce::Colours::red);
}

TEST (ItemConfiguration, ComponentSettings)
{
    DesignFixture f;
    const auto node = f.addNode ("Label");
    TestItem item (f.builder, node);
    auto& widget = item.widget;
    widget.setTooltip ("earlier");
    widget.setTitle ("widget title");
    widget.setDescription ("widget description");
    widget.setHelpText ("widget help");

    // With none of the settings on the node, configuring clears the title, description and help
    // text. It also leaves accessibility off and focus order 0, but keeps the earlier tooltip.
    item.configureComponent();
    EXPECT_EQ (widget.getTooltip(), "earlier") << "an empty tooltip keeps the earlier one";
    EXPECT_FALSE (widget.isAccessible());
    EXPECT_EQ (widget.getTitle(), "");
    EXPECT_EQ (widget.getDescription(), "");
    EXPECT_EQ (widget.getHelpText(), "");
    EXPECT_EQ (widget.getExplicitFocusOrder(), 0);
    EXPECT_EQ (widget.getComponentID(), "");

    auto stored = f.builder.getGuiRootNode().getChild (0);
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, juce::var>>{{"id", "knob-1"},
                                                                  {"tooltip", "Turn me"},
                                                                  {"accessibility", true},
                                                                  {"title", "Gain"},
                                                                  {"description", "Input gain"},
                                                                  {"help-text", "Drag up"},
                                                                  {"focus-order", 3}})
        stored.setProperty (name, value, nullptr);

    // Each stored setting is copied onto the widget, the "id" property becoming its component ID.
    item.configureComponent();
    EXPECT_EQ (widget.getComponentID(), "knob-1");
    EXPECT_EQ (widget.getTooltip(), "Turn me");
    EXPECT_TRUE (widget.isAccessible());
    EXPECT_EQ (widget.getTitle(), "Gain");
    EXPECT_EQ (widget.getDescription(), "Input gain");
    EXPECT_EQ (widget.getHelpText(), "Drag up");
    EXPECT_EQ (widget.getExplicitFocusOrder(), 3);

    stored.setProperty ("tooltip", "", nullptr);
    EXPECT_EQ (widget.getTooltip(), "Turn me");
}

TEST (ItemConfiguration, RebindCollectsRecordsThenNodePropertiesAndBindsOnce)
{
    DesignFixture f;
    const auto node = f.addNode ("Knob", {{"a", 1}, {"parameter", "gain"}, {"b", 2}});
    KnobItem item (f.builder, node);
    f.builder.log.clear();

    item.rebindParameter();

    // Rebinding logs its start and then binds the parameter once. It then applies the knob's
    // registry records b and c, followed by the node's remaining property a, which no record
    // names.
    EXPECT_EQ (f.builder.log.joinIntoString (", "),
               "Knob rebind, Knob bind gain, Knob changed b, Knob changed c, Knob changed a");
    // The applying flag is cleared again once the rebind returns.
    EXPECT_FALSE (item.isApplyingProperties());
}

TEST (ItemConfiguration, ParameterBindingNeedsAText)
{
    DesignFixture f;
    const auto empty = f.addNode ("Label", {{"parameter", ""}});
    const auto number = f.addNode ("Label", {{"parameter", 5}});
    TestItem emptyItem (f.builder, empty), numberItem (f.builder, number);
    f.builder.log.clear();

    emptyItem.rebindParameter();
    numberItem.rebindParameter();

    // An empty string still binds, with an empty name, while the number 5 causes no bind line at
    // all.
    EXPECT_EQ (f.builder.log.joinIntoString (", "), "Label rebind, Label bind , Label rebind");
}

// Ancestor items hear their descendants' changes too (value-tree listeners see the whole subtree);
// the logs below hold the knob's own calls in order.
juce::StringArray callsOf (const juce::StringArray& log, const juce::String& prefix)
{
    // Keeps only the log lines that start with the prefix, in their original order.
    juce::StringArray calls;
    for (const auto& line : log)
        if (line.startsWith (prefix))
            calls.add (line);
    return calls;
}

TEST (ItemConfiguration, NodeChangesDispatchAndReconfigureTheContainer)
{
    DesignFixture f;
    const auto view = f.addNode ("View");
    auto node = f.addNode ("Knob", {{"class", "small"}}, view);
    f.build();
    auto* viewItem = f.itemFor (view);
    f.builder.log.clear();

    // A class change logs a full rebind plus "changed" lines for b, c and class. The knob has no
    // parameter, so no bind line appears.
    node.setProperty ("class", "large", nullptr);
    EXPECT_EQ (callsOf (f.builder.log, "Knob").joinIntoString (", "),
               "Knob rebind, Knob changed b, Knob changed c, Knob changed class");
    EXPECT_EQ (f.builder.log.indexOf ("View layout"), 4) << "rebinding first, then the enclosing container";

    f.builder.log.clear();
    const auto viewLayouts = viewItem->layoutRuns;
    // A parameter change only rebinds, and a caption change only dispatches "changed". Each one
    // triggers one layout of the enclosing view, hence two more runs.
    node.setProperty ("parameter", "mix", nullptr);
    node.setProperty ("caption", "Mix", nullptr);
    EXPECT_EQ (callsOf (f.builder.log, "Knob").joinIntoString (", "), "Knob bind mix, Knob changed caption");
    EXPECT_EQ (viewItem->layoutRuns, viewLayouts + 2);

    f.builder.log.clear();
    // The root node has no parent item, so its change lays out the root item itself.
    f.builder.getGuiRootNode().setProperty ("caption", "Root", nullptr);
    EXPECT_EQ (f.builder.log.joinIntoString (", "), "View changed caption, View layout")
        << "an item without a parent item configures itself";
}

TEST (ItemConfiguration, ClassChangesReachItemsNamingTheClass)
{
    DesignFixture f;
    auto big = f.style().getOrCreateChildWithName ("Classes", nullptr).getOrCreateChildWithName ("big", nullptr);
    f.builder.getStylesheet().setStyle();
    const auto bigger = f.addNode ("Knob", {{"class", "bigger"}});
    const auto small = f.addNode ("Label", {{"class", "small"}});
    f.build();
    auto* biggerItem = f.itemFor (bigger);
    auto* smallItem = f.itemFor (small);
    const auto biggerBefore = biggerItem->layoutRuns;
    const auto smallBefore = smallItem->layoutRuns;

    // Changing a style class lays out items whose class text contains the class name. "bigger"
    // contains "big" and runs once more, while "small" is left alone.
    big.setProperty ("knob-color", "ff0000", nullptr);

    EXPECT_EQ (biggerItem->layoutRuns, biggerBefore + 1) << "a name contained in the class text";
    EXPECT_EQ (smallItem->layoutRuns, smallBefore);
}
} // namespace
