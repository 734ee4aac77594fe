/*
 * Drives a choice property row's combo-box pop-up in a real foreground window and picks items with
 * the keyboard. The fixture builds the row through the inspector's builder with a menu filler
 * whose three items each record their name in picks when chosen. openMenu shows the pop-up and
 * pumps messages until it is the top modal component; pickItem presses down once more than the
 * index and then return. One test checks that a multiChoice menu runs actions and reopens after
 * each pick until escape; the other checks that a plain choice menu closes and stores the pick.
 */
#include "design/StyleChoicePropertyComponent.h"
#include "support/MessagePump.h"
#include "tests/design/InspectorFixture.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::pumpMessagesUntil;
using KestraTest::topModalComponent;
using Mavrel::SettableProperty;

// Calls the component's keyPressed directly instead of posting a key event, so the press goes
// straight to the given menu.
void press (juce::Component& menu, int keyCode)
{
    menu.keyPressed (juce::KeyPress (keyCode));
}

struct ChoiceMenuFixture : KestraTest::InspectorFixture
{
    explicit ChoiceMenuFixture (SettableProperty::PropertyType type)
    {
        const auto filler = [this] (juce::ComboBox& box)
        {
            int id = 0;
            for (const auto* name : {"a", "b", "c"})
            {
                juce::PopupMenu::Item item (name);
                // Ids start at 1 because a combo box treats 0 as no selection, so a, b and c get
                // ids 1, 2 and 3.
                item.itemID = ++id;
                // Captures the string literal's pointer, which lives for the whole program, so the
                // action stays valid after the loop ends.
                item.action = [this, name] { picks.add (name); };
                box.getRootMenu()->addItem (item);
            }
        };

        auto component = builder.createStylePropertyComponent (
            SettableProperty::withMenu (record (node, "kind", type), filler), node);
        // Moves ownership from the builder's generic component pointer into the typed row.
        row.reset (dynamic_cast<Mavrel::StyleChoicePropertyComponent*> (component.release()));
        row->setBounds (0, 0, 300, 24);
        row->refresh();
    }

    /** Opens the menu and waits until it shows. */
    juce::Component* openMenu()
    {
        row->getCombo().showPopup();
        pumpMessagesUntil ([] { return topModalComponent() != nullptr; });
        return topModalComponent();
    }

    /** Highlights the item with the arrow keys and picks it with return. */
    static void pickItem (juce::Component& menu, int index)
    {
        // Presses down index + 1 times, because the first press from no highlight lands on item 0.
        // For example, index 2 takes three presses to reach c.
        for (int i = 0; i <= index; ++i)
            press (menu, juce::KeyPress::downKey);
        press (menu, juce::KeyPress::returnKey);
    }

    // Starts kind at a, the first item, so in the multiChoice test the combo shows id 1 before any
    // pick.
    juce::ValueTree node = label ({{"kind", "a"}});
    juce::StringArray picks;
    std::unique_ptr<Mavrel::StyleChoicePropertyComponent> row;
};

TEST (ChoiceMenuWindow, KeepOpenMenusReopenAfterEveryPickUntilDismissed)
{
    ChoiceMenuFixture f (SettableProperty::multiChoice);
    KestraTest::ForegroundWindow window (*f.row);
    ASSERT_EQ (f.row->getCombo().getSelectedId(), 1);

    auto* menu = f.openMenu();
    ASSERT_NE (menu, nullptr);

    ChoiceMenuFixture::pickItem (*menu, 1);
    // Waits for both the action to run and the menu to be back on top. The next pick then goes to
    // the reopened menu through topModalComponent, not to the first pointer.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return f.picks.contains ("b") && topModalComponent() != nullptr; }));
    EXPECT_EQ (f.row->getCombo().getLastChosenId(), 2);

    ChoiceMenuFixture::pickItem (*topModalComponent(), 2);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return f.picks.contains ("c") && topModalComponent() != nullptr; }));
    EXPECT_EQ (f.picks, juce::StringArray ("b", "c"));

    EXPECT_EQ (f.row->getCombo().getSelectedId(), 1) << "picks only run their actions";
    // The stored value is untouched as well, so neither pick writes an edit to the node.
    EXPECT_EQ (f.node["kind"].toString(), "a");

    press (*topModalComponent(), juce::KeyPress::escapeKey);
    ASSERT_TRUE (pumpMessagesUntil ([] { return topModalComponent() == nullptr; }));
    KestraTest::flushMessages(); // what the dismissal posted, which must not open it again
    EXPECT_EQ (topModalComponent(), nullptr) << "a dismissed menu stays closed";
    // Dismissal resets the last chosen id to 0, while each pick had left it at the item's id.
    EXPECT_EQ (f.row->getCombo().getLastChosenId(), 0);
}

TEST (ChoiceMenuWindow, APlainChoiceMenuClosesAndSelectsThePick)
{
    ChoiceMenuFixture f (SettableProperty::choice);
    f.node.setProperty ("kind", "z", nullptr); // no item selected, so none is highlighted when the menu opens
    KestraTest::ForegroundWindow window (*f.row);

    auto* menu = f.openMenu();
    ASSERT_NE (menu, nullptr);

    ChoiceMenuFixture::pickItem (*menu, 2);
    // Unlike the multiChoice case, this pick writes c to the node, and id 3 becomes the selection.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return f.node["kind"].toString() == "c"; }));
    EXPECT_TRUE (pumpMessagesUntil ([] { return topModalComponent() == nullptr; }));
    EXPECT_EQ (f.row->getCombo().getSelectedId(), 3);
}
} // namespace
