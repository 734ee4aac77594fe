/*
 * Tests the inspector rows for text, toggle, choice, action and multi-list properties. Each row is
 * made by the builder's createStylePropertyComponent from a SettableProperty record. The test then
 * drives the row through its label, toggle, combo box or button, mostly with synchronous
 * notifications. It checks the node values, the undo history, the text shown and how disagreeing
 * nodes appear as "Mixed". gradientTypes and numberedById fill combo boxes and serve as menu
 * functions for choice records. MultiListFixture keeps a multi-list row over a "tags" node and
 * reads or picks its menu items.
 */
#include "design/MultiListPropertyComponent.h"
#include "design/StyleActionPropertyComponent.h"
#include "design/StyleBoolPropertyComponent.h"
#include "design/StyleChoicePropertyComponent.h"
#include "design/StyleTextPropertyComponent.h"
#include "support/MessagePump.h"
#include "tests/design/InspectorFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CountingRow;
using KestraTest::InspectorFixture;
using Mavrel::SettableProperty;

// The factory's component is cast to the row type the test expects, and EXPECT_NE records a
// failure if the factory made something else.
template <typename Row>
std::unique_ptr<Row> create (InspectorFixture& f, const SettableProperty& property, juce::ValueTree& node)
{
    auto component = f.builder.createStylePropertyComponent (property, node);
    auto* row = dynamic_cast<Row*> (component.get());
    EXPECT_NE (row, nullptr);
    // The ownership is released only after the cast, so the returned pointer of the row type
    // becomes the single owner of the component.
    component.release();
    return std::unique_ptr<Row> (row);
}

// Items 1 "None", 2 "Linear", 3 "Radial"; item 2 stores "linear".
void gradientTypes (juce::ComboBox& box)
{
    box.addItem ("None", 1);
    box.addItem ("Linear", 2);
    box.addItem ("Radial", 3);
    // The "ID_2" entry gives item 2 a stored text, "linear", that differs from its displayed
    // "Linear". Items without such an entry store their displayed text.
    box.getProperties().set ("ID_2", "linear");
}

// Items 1 to 5, stored by id.
void numberedById (juce::ComboBox& box)
{
    for (int id = 1; id <= 5; ++id)
        box.addItem ("Item " + juce::String (id), id);
    // With this flag the choice row stores the selected id as a number instead of text, as the
    // selected-id test checks.
    box.getProperties().set ("use-selected-item-id-in-combobox-lambda", true);
}

TEST (TextPropertyEditor, EditsAreStoredAsTextAlsoForNumbers)
{
    InspectorFixture f;
    auto node = f.label ({{"x", 7}});
    auto row = create<Mavrel::StyleTextPropertyComponent> (f, f.record (node, "x", SettableProperty::number), node);
    // The history is cleared after the row is made, so the canUndo check below sees only what
    // refresh does.
    f.undo().clearUndoHistory();

    row->refresh();
    EXPECT_EQ (row->getLabel().getText(), "7");
    EXPECT_FALSE (f.undo().canUndo()) << "showing the value writes nothing";

    row->getLabel().setText ("42", juce::sendNotificationSync);

    // The stored number 7 was shown as "7", but the typed "42" is written back as a string rather
    // than a number.
    EXPECT_TRUE (node["x"].isString());
    EXPECT_EQ (node["x"].toString(), "42");
    // The description is "Edit " followed by the capitalised property name; "background-gradient"
    // likewise gives "Edit Background Gradient".
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit X");
}

TEST (TextPropertyEditor, DisagreeingNodesShowMixed)
{
    InspectorFixture f;
    auto a = f.label ({{"x", "left"}});
    auto b = f.label ({{"x", "right"}});
    auto property = f.record (a);
    // The record now covers two nodes with different values, which the row shows as "Mixed"; an
    // edit then writes both nodes.
    property.nodes = {a, b};
    auto row = create<Mavrel::StyleTextPropertyComponent> (f, property, a);

    row->refresh();
    EXPECT_EQ (row->getLabel().getText(), "Mixed");

    row->getLabel().setText ("both", juce::sendNotificationSync);
    EXPECT_EQ (a["x"].toString(), "both");
    EXPECT_EQ (b["x"].toString(), "both");
    EXPECT_EQ (row->getLabel().getText(), "both");
}

TEST (TogglePropertyEditor, AMixedToggleShowsMixedAndAClickWritesEveryNodeAtOnce)
{
    InspectorFixture f;
    auto a = f.label ({{"c", true}});
    auto b = f.label ({{"c", false}});
    auto property = f.record (a, "c", SettableProperty::toggle);
    property.nodes = {a, b};
    auto row = create<Mavrel::StyleBoolPropertyComponent> (f, property, a);

    row->refresh();
    // A mixed toggle shows "Mixed" as its text and reads as off.
    EXPECT_EQ (row->getToggle().getButtonText(), "Mixed");
    EXPECT_FALSE (row->getToggle().getToggleState());

    // After the write both nodes agree, so the "Mixed" text clears.
    row->getToggle().setToggleState (true, juce::sendNotificationSync);

    EXPECT_TRUE ((bool) a["c"]);
    EXPECT_TRUE ((bool) b["c"]);
    EXPECT_EQ (row->getToggle().getButtonText(), "");
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit C");
    // One undo restores both nodes: a stays true and b returns to false, so the two writes form a
    // single transaction.
    f.undo().undo();
    EXPECT_TRUE ((bool) a["c"]);
    EXPECT_FALSE ((bool) b["c"]);
}

TEST (TogglePropertyEditor, TheCustomFunctionGetsTheStateAndADisabledPropertyCannotBeClicked)
{
    InspectorFixture f;
    auto node = f.label();
    juce::Array<juce::var> received;
    auto property = f.record (node, "c", SettableProperty::toggle);
    // The function is followed by three flags. With all three false, the function is called
    // instead of writing the node, as the hasProperty check shows.
    property.customValueFunction = {[&] (const juce::var& v) { received.add (v); }, false, false, false};
    auto row = create<Mavrel::StyleBoolPropertyComponent> (f, property, node);
    row->refresh();

    row->getToggle().setToggleState (true, juce::sendNotificationSync);
    ASSERT_EQ (received.size(), 1);
    EXPECT_TRUE (received[0].isBool());
    EXPECT_FALSE (node.hasProperty ("c")) << "neither flag set: the function replaces the write";

    // property is a local record, so setting enabled here affects only the second row built from
    // it.
    property.enabled = false;
    auto disabled = create<Mavrel::StyleBoolPropertyComponent> (f, property, node);
    EXPECT_FALSE (disabled->getToggle().isEnabled());
    disabled->getToggle().setToggleState (true, juce::sendNotificationSync);
    // The disabled toggle's state change does not reach the function, so the count stays at 1.
    EXPECT_EQ (received.size(), 1);
}

TEST (ChoicePropertyEditor, MappedTextsAreStoredAndShownBothWays)
{
    InspectorFixture f;
    auto node = f.label ({{"kind", "linear"}});
    // withMenu attaches gradientTypes as the function that fills the row's combo box.
    auto property = SettableProperty::withMenu (f.record (node, "kind", SettableProperty::choice), &gradientTypes);
    auto row = create<Mavrel::StyleChoicePropertyComponent> (f, property, node);

    row->refresh();
    // The stored "linear" matches the mapped text of item 2, so id 2 is selected.
    EXPECT_EQ (row->getCombo().getSelectedId(), 2);

    row->getCombo().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (node["kind"].toString(), "Radial") << "unmapped items store their text";

    row->getCombo().setSelectedId (2, juce::sendNotificationSync);
    // Choosing item 2 stores its mapped text "linear", not its displayed "Linear".
    EXPECT_EQ (node["kind"].toString(), "linear");
    EXPECT_EQ (row->getCombo().getSelectedId(), 2);
}

TEST (ChoicePropertyEditor, SelectedIdModeStoresTheIdAndSelectsNothingForText)
{
    InspectorFixture f;
    auto node = f.label();
    auto property = SettableProperty::withMenu (f.record (node, "kind", SettableProperty::choice), &numberedById);
    auto row = create<Mavrel::StyleChoicePropertyComponent> (f, property, node);
    row->refresh();

    row->getCombo().setSelectedId (5, juce::sendNotificationSync);
    // In id mode the id 5 is stored as an int.
    EXPECT_TRUE (node["kind"].isInt());
    EXPECT_EQ ((int) node["kind"], 5);

    // The node is changed directly, without a refresh call, and the combo still follows. A string
    // " 3" with a leading blank still selects id 3, while "abc" selects nothing, which is id 0.
    node.setProperty ("kind", " 3", nullptr);
    EXPECT_EQ (row->getCombo().getSelectedId(), 3);

    node.setProperty ("kind", "abc", nullptr);
    EXPECT_EQ (row->getCombo().getSelectedId(), 0);
}

TEST (ChoicePropertyEditor, UnmatchedAndMixedValuesShowAsText)
{
    InspectorFixture f;
    auto a = f.label ({{"kind", "conic"}});
    auto b = f.label ({{"kind", "Radial"}});
    auto property = SettableProperty::withMenu (f.record (a, "kind", SettableProperty::choice), &gradientTypes);
    auto row = create<Mavrel::StyleChoicePropertyComponent> (f, property, a);

    row->refresh();
    // "conic" matches no item, so nothing is selected and the combo shows the raw text.
    EXPECT_EQ (row->getCombo().getSelectedId(), 0);
    EXPECT_EQ (row->getCombo().getText(), "conic");

    // No refresh follows this change, so the row picks up node changes by itself. "Radial" has no
    // mapped text and is found by its displayed text.
    a.setProperty ("kind", "Radial", nullptr);
    EXPECT_EQ (row->getCombo().getSelectedId(), 3) << "a plain item is found by its text";

    property.nodes = {a, b};
    b.setProperty ("kind", "None", nullptr);
    // A new row is made after nodes is set to both a and b. Their values "Radial" and "None"
    // disagree, so it shows "Mixed" with no selection.
    auto mixed = create<Mavrel::StyleChoicePropertyComponent> (f, property, a);
    mixed->refresh();
    EXPECT_EQ (mixed->getCombo().getSelectedId(), 0);
    EXPECT_EQ (mixed->getCombo().getText(), "Mixed");
}

TEST (ChoicePropertyEditor, ABoxWithoutItemsGivesWayToTheInfoLabel)
{
    InspectorFixture f;
    auto node = f.label();
    auto row =
        create<Mavrel::StyleChoicePropertyComponent> (f, f.record (node, "kind", SettableProperty::choice), node);

    // The record has no menu function, so the box has no items; the row reports itself as empty
    // and shows the info label instead.
    row->refresh();

    EXPECT_TRUE (row->isEditorEmpty());
    EXPECT_FALSE (row->getCombo().isVisible());
    EXPECT_TRUE (row->getInfoLabel().isVisible());
    EXPECT_EQ (row->getInfoLabel().getText(), "Info");
}

TEST (ChoicePropertyEditor, ALookAndFeelChangeRefreshesEveryRowOfThePanel)
{
    InspectorFixture f;
    auto node = f.label();
    // createChoicesMenuLambda lists the names in order from id 1, so selecting id 2 below stores
    // "Other".
    auto lookAndFeel = SettableProperty::withMenu (f.record (node, "lookAndFeel", SettableProperty::choice),
                                                   f.builder.createChoicesMenuLambda ({"Brastwick", "Other"}));

    // Both rows are raw pointers because juce::PropertyPanel::addSection takes ownership of the
    // components it is given.
    auto* counting = new CountingRow (f.builder, f.record (node, "y"), node);
    auto* choice = create<Mavrel::StyleChoicePropertyComponent> (f, lookAndFeel, node).release();

    juce::PropertyPanel panel;
    panel.setSize (300, 200);
    panel.addSection ("Style", {choice, counting});
    // The count is taken after the panel is set up, so only refreshes caused by the selection are
    // compared.
    const auto before = counting->updates;

    choice->getCombo().setSelectedId (2, juce::sendNotificationSync);

    EXPECT_EQ (node["lookAndFeel"].toString(), "Other");
    // Changing the look-and-feel property refreshes the other row of the panel, not only the
    // choice row itself.
    EXPECT_GT (counting->updates, before);
}

TEST (ActionPropertyEditor, RunsTheFunctionWithTrueThenRefreshesLater)
{
    InspectorFixture f;
    auto node = f.label();
    juce::Array<juce::var> received;
    auto property = f.record (node, "reset", SettableProperty::action);
    // Here the first flag is true: a click passes true to the function and leaves the node without
    // a "reset" property.
    property.customValueFunction = {[&] (const juce::var& v) { received.add (v); }, true, false, false};

    auto action = create<Mavrel::StyleActionPropertyComponent> (f, property, node);
    // The button shows the property name with a capital first letter.
    EXPECT_EQ (action->getButton().getButtonText(), "Reset");

    action->getButton().onClick();
    ASSERT_EQ (received.size(), 1);
    EXPECT_TRUE ((bool) received[0]);
    EXPECT_FALSE (node.hasProperty ("reset"));

    action->getButton().onClick();
    // The row is destroyed before the message queue is flushed, so the work posted by the second
    // click runs after its row is gone. The function count still reaches 2.
    action.reset();
    ASSERT_TRUE (KestraTest::flushMessages()); // the posted follow-ups find their row gone
    EXPECT_EQ (received.size(), 2);
}

//==============================================================================
struct MultiListFixture : InspectorFixture
{
    MultiListFixture()
    {
        // The row edits "tags" on a label holding "a c", with the menu choices a, b and c.
        auto property = SettableProperty::withMenu (record (node, "tags", SettableProperty::multiList),
                                                    builder.createChoicesMenuLambda ({"a", "b", "c"}));
        row = create<Mavrel::MultiListPropertyComponent> (*this, property, node);
    }

    // The menu is rebuilt on every call, so the ticked names reflect the node's current value.
    juce::StringArray ticked()
    {
        juce::StringArray names;
        const auto menu = row->createChoicesMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isTicked)
                names.add (it.getItem().text);
        return names;
    }

    // Runs the action of the menu item with the matching text, as choosing it from the popup
    // would.
    void pick (const juce::String& choice)
    {
        const auto menu = row->createChoicesMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == choice)
                it.getItem().action();
    }

    // This default member initialiser runs before the constructor body, so the node exists when
    // the body creates the row over it.
    juce::ValueTree node = label ({{"tags", "a c"}});
    std::unique_ptr<Mavrel::MultiListPropertyComponent> row;
};

TEST (MultiListPropertyEditor, PicksToggleEntriesStraightInTheNode)
{
    MultiListFixture f;
    EXPECT_EQ (f.row->getChoices(), juce::StringArray ("a", "b", "c"));
    EXPECT_EQ (f.row->getLabel().getText(), "a c");
    EXPECT_EQ (f.ticked(), juce::StringArray ("a", "c"));

    // Picking an unticked choice appends it at the end: "a c" becomes "a c b".
    f.pick ("b");
    EXPECT_EQ (f.node["tags"].toString(), "a c b");

    // Picking a ticked choice removes it: "a c b" becomes "c b".
    f.pick ("a");
    EXPECT_EQ (f.node["tags"].toString(), "c b");
    EXPECT_FALSE (f.undo().canUndo()) << "multi-list edits bypass the undo manager";

    // The next pick reads the node as just set, so removing "a" from "a c" leaves "c".
    f.node.setProperty ("tags", "a c", nullptr);
    f.pick ("a");
    EXPECT_EQ (f.node["tags"].toString(), "c");
}

TEST (MultiListPropertyEditor, TypedBlanksAreTidied)
{
    MultiListFixture f;
    // The doubled and trailing blanks are tidied only after messages are pumped, so the test waits
    // for the label to read "a b".
    f.row->getLabel().setText ("a  b ", juce::sendNotificationSync);

    KestraTest::pumpMessagesUntil ([&] { return f.row->getLabel().getText() == "a b"; });
    EXPECT_EQ (f.row->getLabel().getText(), "a b");
    EXPECT_EQ (f.node["tags"].toString(), "a b");
}

TEST (MultiListPropertyEditor, TheMenuButtonShowsOnlyWithChoices)
{
    MultiListFixture f;
    // With choices present, a 24-wide menu button sits right after the label, which ends where the
    // button begins.
    f.row->setSize (300, 24);
    EXPECT_TRUE (f.row->getMenuButton().isVisible());
    EXPECT_EQ (f.row->getMenuButton().getWidth(), 24);
    EXPECT_EQ (f.row->getLabel().getRight(), f.row->getMenuButton().getX());

    // A row built straight from a Value with an empty choice list hides its menu button. Its label
    // then takes the look and feel's whole content area.
    Mavrel::MultiListPropertyComponent plain (f.node.getPropertyAsValue ("tags", nullptr), "Tags", {}, " ", 25);
    plain.setSize (300, 24);
    EXPECT_FALSE (plain.getMenuButton().isVisible());
    EXPECT_EQ (plain.getLabel().getBounds(), plain.getLookAndFeel().getPropertyComponentContentPosition (plain));
}
} // namespace
