/*
 * Exercises MagicGUIBuilder through DesignFixture, whose builder already has a "Knob" type with
 * two own properties, "b" and "c", followed by two colour records. The tests cover several
 * behaviours: the first factory registered for a type stays; property defaults are looked up in a
 * set order; the root "View" node is appended through the undo manager; and the parent component
 * is sized from the root node's stored width and height. They also check the call order while an
 * item is created, that clearing the design is one undoable step, and that edit mode stays in step
 * with the editor tree. Each test makes its own fixture, so no state carries from one to the next.
 */
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using KestraTest::DesignFixture;
using KestraTest::TestItem;
using Mavrel::GuiItem;
using Mavrel::MagicGUIBuilder;
using Mavrel::SettableProperty;

// Item type whose only settable property is "other". If it ever replaced the Knob entry, the
// record list below would no longer start with "b".
class OtherKnob : public TestItem
{
public:
    using TestItem::TestItem;
    std::vector<SettableProperty> getSettableProperties() const override
    {
        return {{configNode, "other", SettableProperty::text, {}, {}}};
    }
};

// Factory with the registry's signature, used to try registering "Knob" a second time.
std::unique_ptr<GuiItem> makeOtherKnob (MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    return std::make_unique<OtherKnob> (builder, node);
}

TEST (MagicGUIBuilder, FirstRegistrationOfATypeWins)
{
    DesignFixture f;
    // The fixture's own Knob factory, kept so it can be compared after the second registration.
    const auto before = f.builder.getFactories().at ("Knob").factory;

    // Second registration under a taken name, with another factory, flag false and display name
    // "Other". The checks below expect every field of the first entry to remain.
    f.builder.registerFactory ("Knob", &makeOtherKnob, false, "Other");

    const auto& info = f.builder.getFactories().at ("Knob");
    EXPECT_EQ (info.factory, before);
    EXPECT_TRUE (info.typeFlag);
    EXPECT_EQ (info.displayName, "Knob");
    EXPECT_EQ (info.typeName, "Knob");
    // Four records means the single "other" property of OtherKnob was not merged in.
    ASSERT_EQ (info.settableProperties.size(), 4u);
    EXPECT_EQ (info.settableProperties[0].name, juce::Identifier ("b"));
}

TEST (MagicGUIBuilder, ColourEntriesBecomeColourRecordsAfterTheItemsOwn)
{
    DesignFixture f;
    const auto& records = f.builder.getFactories().at ("Knob").settableProperties;

    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[0].name, juce::Identifier ("b"));
    EXPECT_EQ (records[1].name, juce::Identifier ("c"));

    std::map<juce::String, const SettableProperty*> colours;
    // Records from index 2 on are the colour entries. They are keyed by name so the test does not
    // depend on their order.
    for (size_t i = 2; i < records.size(); ++i)
        colours[records[i].name.toString()] = &records[i];

    const auto& knob = *colours.at ("knob-color");
    EXPECT_EQ (knob.type, SettableProperty::colour);
    EXPECT_EQ (knob.defaultValue, juce::var ("ff000000"));
    EXPECT_EQ (knob.displayName, "Knob colour");
    EXPECT_EQ (knob.group, "Box");
    EXPECT_FALSE (knob.menuFiller);
    EXPECT_EQ (knob.node.getType(), juce::Identifier ("Knob"));
    // The colour record points at the prototype item's own node, which sits in no tree.
    EXPECT_FALSE (knob.node.getParent().isValid()) << "records of the prototype's own node";

    const auto& track = *colours.at ("track-color");
    // A colour entry without a display name keeps an empty one, and its default is the text given.
    EXPECT_EQ (track.defaultValue, juce::var ("0"));
    EXPECT_TRUE (track.displayName.isEmpty());
    EXPECT_EQ (track.group, "Track");
}

TEST (MagicGUIBuilder, PropertyDefaultsComeFromTheTypesRecordsOrTheBuiltInTable)
{
    DesignFixture f;
    // Expected built-in defaults. equalsWithSameType also compares the var type, so 0 must stay an
    // int, 1.0 a double, and "max-width" must have no value at all.
    const std::pair<const char*, juce::var> builtIn[] = {
        {"shown", true},
        {"flex-direction", "row"},
        {"flex-wrap", "nowrap"},
        {"flex-align-content", "stretch"},
        {"flex-align-items", "stretch"},
        {"flex-align-self", "stretch"},
        {"flex-justify-content", "start"},
        {"flex-order", 0},
        {"flex-grow", 1.0},
        {"flex-shrink", 1.0},
        {"min-width", 10.0},
        {"min-height", 10.0},
        {"display", "flexbox"},
        {"caption-placement", "centred-top"},
        {"lookAndFeel", "Brastwick"},
        {"font-size", 12.0},
        {"background-color", "ff555555"},
        {"border-color", "ffc0c0c0"},
        {"caption-color", "ffc0c0c0"},
        {"alpha-when-disabled", 0.699999988079071},
        {"max-width", {}},
    };

    const MagicGUIBuilder& base = f.builder;
    for (const auto& [property, expected] : builtIn)
    {
        // The qualified call skips any override in the fixture's builder. The empty type means
        // only the built-in table is consulted.
        const auto value = base.MagicGUIBuilder::getPropertyDefault (property, {});
        EXPECT_TRUE (value.equalsWithSameType (expected)) << property << ": " << value.toString();
    }

    // Lookup order, traced: "b" for Knob finds the record default 2. "c" has a record with no
    // default, so it yields void instead of reaching the table. "shown" has no Knob record, so the
    // table's true is used.
    EXPECT_EQ (base.getPropertyDefault ("b", "Knob"), juce::var (2));
    EXPECT_TRUE (base.getPropertyDefault ("b", {}).isVoid()) << "an empty type skips the registry";
    EXPECT_TRUE (base.getPropertyDefault ("c", "Knob").isVoid());
    EXPECT_EQ (base.getPropertyDefault ("knob-color", "Knob"), juce::var ("ff000000"));
    EXPECT_EQ (base.getPropertyDefault ("shown", "Knob"), juce::var (true)) << "types without a record fall back";
    EXPECT_EQ (base.getPropertyDefault ("shown", "Unregistered"), juce::var (true));
}

TEST (MagicGUIBuilder, RegisteredVoidDefaultWinsOverTheBuiltInOne)
{
    class ShownItem : public TestItem
    {
    public:
        using TestItem::TestItem;
        std::vector<SettableProperty> getSettableProperties() const override
        {
            // A record for "shown" that gives no default value.
            return {{configNode, "shown", SettableProperty::toggle, {}, {}}};
        }
    };

    DesignFixture f;
    f.builder.registerFactory ("Shown",
                               [] (MagicGUIBuilder& b, const juce::ValueTree& n) -> std::unique_ptr<GuiItem>
                               { return std::make_unique<ShownItem> (b, n); },
                               false, {});

    // A registered record with a void default is returned as it is, hiding the built-in true.
    EXPECT_TRUE (f.builder.getPropertyDefault ("shown", "Shown").isVoid());
}

TEST (MagicGUIBuilder, GuiRootNodeIsAppendedThroughTheUndoManager)
{
    DesignFixture f;
    auto& guiTree = f.builder.getGuiTree();
    // A sibling added first, so the index check can show the View goes after it at the end.
    guiTree.appendChild (juce::ValueTree ("Other"), nullptr);
    // Starting a transaction makes the root's creation its own undo step.
    f.builder.getUndo().beginNewTransaction();

    const auto rootNode = f.builder.getGuiRootNode();
    EXPECT_EQ (rootNode.getType(), juce::Identifier ("View"));
    EXPECT_EQ (guiTree.indexOf (rootNode), guiTree.getNumChildren() - 1);
    // A second call returns the existing node instead of appending another.
    EXPECT_EQ (f.builder.getGuiRootNode(), rootNode);

    // The View is gone after one undo, so it was appended through the undo manager.
    f.builder.getUndo().undo();
    EXPECT_FALSE (guiTree.getChildWithName ("View").isValid());
}

TEST (MagicGUIBuilder, UpdateComponentsSizesTheParentFromTheRootNode)
{
    DesignFixture f;
    int rebuilt = 0;
    // Counts guiRebuilt calls; the other callbacks keep their default behaviour.
    struct Counter : MagicGUIBuilder::Listener
    {
        int& count;
        explicit Counter (int& c)
            : count (c)
        {
        }
        void guiRebuilt() override { ++count; }
    } counter (rebuilt);
    f.builder.addListener (&counter);

    // The parent starts at (10, 20) with size 1 by 1, so the checks show that only its size
    // changes.
    f.parent.setBounds (10, 20, 1, 1);
    f.builder.updateComponents();
    // A root node without width or height gives the parent 600 by 800.
    EXPECT_EQ (f.parent.getBounds(), juce::Rectangle<int> (10, 20, 600, 800));
    ASSERT_NE (f.builder.getRootItem(), nullptr);
    EXPECT_EQ (f.builder.getRootItem()->getParentComponent(), &f.parent);
    EXPECT_TRUE (f.builder.getRootItem()->isVisible());
    EXPECT_EQ (rebuilt, 1);

    auto rootNode = f.builder.getGuiRootNode();
    rootNode.setProperty ("width", 300, nullptr);
    // A height stored as the text "200" is read as a number.
    rootNode.setProperty ("height", "200", nullptr);
    f.builder.updateComponents();
    EXPECT_EQ (f.parent.getBounds(), juce::Rectangle<int> (10, 20, 300, 200));
    f.builder.removeListener (&counter);
}

TEST (MagicGUIBuilder, AStoredSizeOutOfRangeSizesTheParentWithinItsLimits)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Finite sizes beyond the limits are held to 0 or maxDesignSide. Infinities and NaN, whether
    // numeric or as text, fall back to 600 by 800, one side at a time.
    const struct
    {
        juce::var width, height;
        juce::Rectangle<int> expected;
    } cases[] = {
        {1745032704, 0, {0, 0, MagicGUIBuilder::maxDesignSide, 0}},
        {1.0e39, -3.0e38, {0, 0, MagicGUIBuilder::maxDesignSide, 0}},
        {inf, -inf, {0, 0, 600, 800}},
        {nan, "nan", {0, 0, 600, 800}},
        {-1.0e308, 1.0e308, {0, 0, 0, MagicGUIBuilder::maxDesignSide}},
        {-5, 300, {0, 0, 0, 300}},
    };

    for (const auto& c : cases)
    {
        // A new fixture for each case, so one case's stored size cannot reach the next.
        DesignFixture f;
        auto rootNode = f.builder.getGuiRootNode();
        rootNode.setProperty ("width", c.width, nullptr);
        rootNode.setProperty ("height", c.height, nullptr);
        f.builder.updateComponents();
        EXPECT_EQ (f.parent.getBounds(), c.expected) << c.width.toString() << " x " << c.height.toString();
    }
}

TEST (MagicGUIBuilder, UpdateComponentsWithoutParentBuildsNothing)
{
    DesignFixture f;
    // Without a parent component, updateComponents creates no root item.
    f.builder.setParentComponent (nullptr);
    f.builder.updateComponents();
    EXPECT_EQ (f.builder.getRootItem(), nullptr);
}

TEST (MagicGUIBuilder, CreateGuiItemBindsThenAnnouncesThenConfigures)
{
    DesignFixture f;
    const auto knob = f.addNode ("Knob", {{"parameter", "gain"}});
    f.builder.updateComponents();

    // The root View lays out before its children exist. The knob is then rebound, bound to "gain",
    // told of changes to b and c, logs "first", and lays out.
    EXPECT_EQ (f.builder.log.joinIntoString (", "),
               "View layout, Knob rebind, Knob bind gain, Knob changed b, Knob changed c, Knob first, Knob layout")
        << "the root is configured before its children are created";

    f.builder.log.clear();
    // A loose Knob node with no parameter, so no bind entry appears.
    const auto second = f.builder.createGuiItem (juce::ValueTree ("Knob"));
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (f.builder.log.joinIntoString (", "), "Knob rebind, Knob changed b, Knob changed c, Knob layout")
        << "the item tree holds a knob already";

    // An unregistered type yields no item.
    EXPECT_EQ (f.builder.createGuiItem (juce::ValueTree ("Unknown")), nullptr);
    EXPECT_NE (f.itemFor (knob), nullptr);
}

TEST (MagicGUIBuilder, ClearGuiIsUndoneInOneStep)
{
    DesignFixture f;
    auto rootNode = f.builder.getGuiRootNode();
    rootNode.setProperty ("width", 300, nullptr);
    f.addNode ("Knob", {{"id", "k"}});
    const auto view = f.addNode ("View");
    f.addNode ("Label", {}, view);
    // Snapshot taken before building, for comparison after the undo.
    const auto before = rootNode.createCopy();
    f.build();
    // With the history cleared, the clear is the only step that can be undone.
    f.builder.getUndo().clearUndoHistory();

    f.builder.clearGUI();
    EXPECT_EQ (rootNode.getNumChildren(), 0);
    EXPECT_EQ (rootNode.getNumProperties(), 0);
    // The stored width 300 was removed with the properties, so the parent returns to the 600
    // default.
    EXPECT_EQ (f.parent.getWidth(), 600);

    EXPECT_TRUE (f.builder.getUndo().undo());
    EXPECT_TRUE (rootNode.isEquivalentTo (before));
    // One undo restores the whole snapshot and leaves nothing more to undo, so the clear was a
    // single transaction.
    EXPECT_FALSE (f.builder.getUndo().canUndo());
}

TEST (MagicGUIBuilder, EditModeFollowsTheEditorTreeBothWays)
{
    DesignFixture f;
    const auto node = f.addNode ("Label");
    f.build();
    juce::Array<bool> heard;
    struct Recorder : MagicGUIBuilder::Listener
    {
        juce::Array<bool>& calls;
        explicit Recorder (juce::Array<bool>& c)
            : calls (c)
        {
        }
        void editModeChanged (bool isEditing) override { calls.add (isEditing); }
    } recorder (heard);
    f.builder.addListener (&recorder);
    // True only when the label's item takes clicks both for itself and for its children.
    const auto takesClicks = [&f, &node]
    {
        bool self = false, children = false;
        f.itemFor (node)->getInterceptsMouseClicks (self, children);
        return self && children;
    };
    auto& editorTree = f.state.getEditorTree();

    // The flag is written straight to the editor tree, not through the builder, yet it switches
    // edit mode and notifies once.
    editorTree.setProperty ("edit-mode-enabled", true, nullptr);
    EXPECT_TRUE (f.builder.isEditModeOn());
    EXPECT_EQ (heard, juce::Array<bool> ({true}));
    EXPECT_TRUE (takesClicks()) << "items take clicks in edit mode";

    // setEditMode writes the flag back into the editor tree.
    f.builder.setEditMode (false);
    EXPECT_EQ (editorTree["edit-mode-enabled"], juce::var (false));
    EXPECT_FALSE (takesClicks());

    f.builder.setParentComponent (nullptr);
    f.builder.setEditMode (true);
    EXPECT_TRUE (f.builder.isEditModeOn());
    // With no parent, setEditMode changes isEditModeOn but leaves the editor tree's flag at false.
    EXPECT_EQ (editorTree["edit-mode-enabled"], juce::var (false)) << "without a parent only the flag is stored";
    f.builder.removeListener (&recorder);
}

} // namespace
