/*
 * Tests the list item: a combo box whose entries come from its ListItems and ListItemIds keys,
 * from a connected value, or from a stepped parameter. ListScene builds the item from a root node
 * and reads the combo box's texts and ids back for comparison. `connect` ties the item to a member
 * juce::Value the way the framework does. Parameter changes made off the message thread only show
 * after flushMessages. The last test checks popup colour parsing, palette references through the
 * stylesheet, and the order of the "Popup" property group.
 */
#include "canvas/items/ListComponent.h"
#include "canvas/items/ListAttachment.h"
#include "support/GestureCount.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace ListComponentTests
{
namespace
{
using Tessavon::Pellomir::ListComponent;

/** A list item made by the builder's factory for a node of the design's root. */
struct ListScene : KestraTest::CanvasItemFixture
{
    explicit ListScene (const juce::NamedValueSet& keys = {})
        : node (addNode ("List", keys))
    {
        made = builder->createGuiItem (node);
        item = dynamic_cast<ListComponent*> (made.get());
        parent.addAndMakeVisible (*item);
        // The 120 x 30 bounds give the combo box a visible size.
        item->setBounds (0, 0, 120, 30);
    }

    juce::ComboBox& box() { return item->getComboBox(); }

    juce::StringArray texts()
    {
        juce::StringArray result;
        for (int i = 0; i < box().getNumItems(); ++i)
            result.add (box().getItemText (i));
        return result;
    }

    juce::Array<int> ids()
    {
        juce::Array<int> result;
        for (int i = 0; i < box().getNumItems(); ++i)
            result.add (box().getItemId (i));
        return result;
    }

    /** Connects the item to a value of its own, as the framework does for "ConnectedValue". */
    void connect (const juce::var& initial)
    {
        value = initial;
        item->setConnectedValue (value, true);
    }

    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
    ListComponent* item = nullptr;
    juce::Value value;
};

/** A whole-number parameter that offers its steps as a list. */
struct DiscreteInt : juce::AudioParameterInt
{
    using juce::AudioParameterInt::AudioParameterInt;
    // Reporting the parameter as discrete makes the item list its steps instead of treating it as
    // continuous.
    bool isDiscrete() const override { return true; }
};

// Wraps the numbers as a var array, the form ListItemIds takes as a list.
juce::var arrayOf (std::initializer_list<int> values)
{
    juce::Array<juce::var> array;
    for (const auto v : values)
        array.add (v);
    return array;
}

//==============================================================================
TEST (ListItem, EntriesComeFromTheListItemsWithTheirIdsWhenTheIdsFit)
{
    struct Case
    {
        const char* items;
        juce::var itemIds;
        juce::StringArray texts;
        juce::Array<int> ids;
        int offset;
    };

    // Texts are trimmed and empty ones dropped. Ids 0, 1 and 2 are shifted by an offset of 1 to
    // become 1, 2 and 3, while 5, 7 and 9 are used as given. A length mismatch or ids given as
    // text fall back to 1..n. An entry whose id is 0 is dropped together with its text, so "B"
    // disappears.
    const Case cases[] = {
        {"Low; Mid ;; High", {}, {"Low", "Mid", "High"}, {1, 2, 3}, 0},
        {"A;B;C", arrayOf ({0, 1, 2}), {"A", "B", "C"}, {1, 2, 3}, 1},
        {"A;B;C", arrayOf ({5, 7, 9}), {"A", "B", "C"}, {5, 7, 9}, 0},
        {"A;B", arrayOf ({0, 1, 2}), {"A", "B"}, {1, 2}, 0},           // a length mismatch
        {"A;B;C", juce::var ("0;1;2"), {"A", "B", "C"}, {1, 2, 3}, 0}, // ids as text
        {"A;B;C", arrayOf ({-1, 0, 1}), {"A", "C"}, {-1, 1}, 0},       // id 0 is no entry
        {" ; ", {}, {}, {}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.items);
        ListScene scene ({{"ListItems", c.items}, {"ListItemIds", c.itemIds}});
        // A plain 0 is connected in each case, so the value does not change the entries.
        scene.connect (0);
        EXPECT_EQ (scene.texts(), c.texts);
        EXPECT_EQ (scene.ids(), c.ids);
        EXPECT_EQ (scene.item->getIdOffset(), c.offset);
    }
}

TEST (ListItem, AConnectedValueSelectsItsEntryAndTakesTheChoiceAsNumberOrText)
{
    {
        SCOPED_TRACE ("numbers from 0");
        ListScene scene ({{"ListItems", "A;B;C"}, {"ListItemIds", arrayOf ({0, 1, 2})}});
        // With offset 1, the value 2 is combo id 3, "C". Choosing id 2 writes back 2 - 1 = 1.
        scene.connect (2);
        EXPECT_EQ (scene.box().getText(), "C");

        scene.box().setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ (scene.value.getValue(), juce::var (1));

        scene.value = 0; // reaches the item through the message loop
        ASSERT_TRUE (KestraTest::flushMessages());
        EXPECT_EQ (scene.box().getText(), "A");
    }
    {
        SCOPED_TRACE ("text");
        ListScene scene ({{"ListItems", "A;B;C"}});
        // Without ids, the value is text and selects the entry that has that text.
        scene.connect ("B");
        EXPECT_EQ (scene.box().getSelectedId(), 2);

        scene.box().setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (scene.value.getValue(), juce::var ("A"));

        // Text that matches no entry is shown, with nothing selected (id 0).
        scene.value = "nothing listed";
        ASSERT_TRUE (KestraTest::flushMessages());
        EXPECT_EQ (scene.box().getSelectedId(), 0);
        EXPECT_EQ (scene.box().getText(), "nothing listed");
    }
    {
        SCOPED_TRACE ("void with offset 1");
        ListScene scene ({{"ListItems", "A;B;C"}, {"ListItemIds", arrayOf ({0, 1, 2})}});
        // A void value counts as 0, so with offset 1 it selects id 1. Choosing id 3 writes back
        // the number 2, not text.
        scene.connect ({});
        EXPECT_EQ (scene.box().getSelectedId(), 1);

        scene.box().setSelectedId (3, juce::sendNotificationSync);
        EXPECT_TRUE (scene.value.getValue().isInt());
        EXPECT_EQ ((int) scene.value.getValue(), 2);
    }
    {
        SCOPED_TRACE ("void with offset 0");
        ListScene scene ({{"ListItems", "A;B;C"}});
        scene.connect ({});
        EXPECT_EQ (scene.box().getSelectedId(), 0);
    }
}

TEST (ListItem, AChoiceParameterListsItsNamesAndTakesAChoiceInOneGesture)
{
    // The parameter's choice names replace ListItems.
    ListScene scene ({{"parameter", "choice"}, {"ListItems", "X;Y"}});
    auto* choice = scene.state.getParameter ("choice");
    ASSERT_NE (scene.item->getAttachment(), nullptr);
    EXPECT_EQ (scene.texts(), juce::StringArray ({"Low", "Mid", "High"}));
    EXPECT_EQ (scene.ids(), juce::Array<int> ({1, 2, 3}));
    EXPECT_EQ (scene.box().getSelectedItemIndex(), 0);

    // This change is made on the message thread, so the box follows it without a flush.
    choice->setValueNotifyingHost (0.5f);
    EXPECT_EQ (scene.box().getSelectedItemIndex(), 1);

    KestraTest::GestureCount gestures (*choice);
    scene.box().setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (choice->getValue(), 1.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    // The parameter's own moves are not sent back to it.
    choice->setValueNotifyingHost (0.0f);
    EXPECT_EQ (scene.box().getSelectedItemIndex(), 0);
    EXPECT_EQ (gestures.begun, 1);

    // A continuous parameter has no entries; an unknown id leaves the entries as they are.
    scene.node.setProperty ("parameter", "float", nullptr);
    EXPECT_EQ (scene.box().getNumItems(), 0);
    // The binding goes back to "choice" first, so the unknown id meets three entries and leaves
    // them.
    scene.node.setProperty ("parameter", "choice", nullptr);
    scene.node.setProperty ("parameter", "no such parameter", nullptr);
    EXPECT_EQ (scene.item->getAttachment(), nullptr);
    EXPECT_EQ (scene.box().getNumItems(), 3);
}

TEST (ListItem, AListMacroWithoutTextsKeepsOneEntryPerStep)
{
    const struct
    {
        juce::StringArray items, shown;
    } cases[] = {{{}, {"1", "2"}}, {{"Low", "", "High"}, {"Low", "2", "High"}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.items.joinIntoString (","));
        ListScene scene;
        scene.listMacro->setListItems (c.items);
        scene.node.setProperty ("parameter", scene.listMacro->getParameterID(), nullptr);
        ASSERT_NE (scene.item->getAttachment(), nullptr);
        EXPECT_EQ (scene.texts(), c.shown);

        // The last entry is the last step.
        scene.box().setSelectedItemIndex (c.shown.size() - 1, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (scene.listMacro->getValue(), 1.0f);
        scene.listMacro->setValueNotifyingHost (0.0f);
        EXPECT_EQ (scene.box().getSelectedItemIndex(), 0);
    }
}

TEST (ListItem, AWholeNumberRangeFromOneSelectsEntriesByTheirPlaceInTheRange)
{
    ListScene scene;
    // The range is 1 to 4, so the value 3 normalises to 2/3 and selects index 2.
    auto* steps = new DiscreteInt (juce::ParameterID{"fromOne", 1}, "From One", 1, 4, 1);
    scene.processor.addParameter (steps);
    scene.state.updateParameterMap();
    scene.node.setProperty ("parameter", "fromOne", nullptr);
    ASSERT_NE (scene.item->getAttachment(), nullptr);
    EXPECT_EQ (scene.texts(), juce::StringArray ({"1", "2", "3", "4"}));

    for (const auto value : {1, 2, 3, 4})
    {
        steps->setValueNotifyingHost (steps->convertTo0to1 ((float) value));
        EXPECT_EQ (scene.box().getSelectedItemIndex(), value - 1) << value;
    }

    // Index 1 is the second place in the range, so the value is 2.
    scene.box().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (steps->get(), 2);
}

TEST (ListItem, AParameterChangeFromAnotherThreadShowsOnlyAfterTheMessageLoop)
{
    ListScene scene ({{"parameter", "choice"}});
    auto* choice = scene.state.getParameter ("choice");
    ASSERT_EQ (scene.box().getSelectedItemIndex(), 0);

    std::thread host ([choice] { choice->setValueNotifyingHost (1.0f); });
    host.join();
    // The change came from another thread and has not been delivered yet.
    EXPECT_EQ (scene.box().getSelectedItemIndex(), 0);

    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (scene.box().getSelectedItemIndex(), 2);
}

TEST (ListItem, ReadsThePopUpColoursAndOffersItsKeysInGroups)
{
    // The colour is read both as bare ARGB hex and with a "#x" prefix.
    ListScene scene ({{"PopupMenuBackgroundColour", "ff102030"}, {"PopupMenuTextColour", "#x0a0b0c0d"}});
    EXPECT_EQ (scene.item->getPopupMenuBackgroundColour(), juce::Colour (0xff102030));
    EXPECT_EQ (scene.item->getPopupMenuTextColour(), juce::Colour (0x0a0b0c0d));
    EXPECT_EQ (scene.item->getSelectedItemBackgroundColour(), juce::Colour (0xff3a3a40)); // its default

    // A palette reference resolves through the stylesheet.
    auto palette = scene.builder->getStylesheet().getCurrentPalette();
    ASSERT_TRUE (palette.isValid());
    palette.setProperty ("accent", "ff405060", nullptr);
    // "$accent" names a palette entry that the stylesheet resolves.
    scene.node.setProperty ("SelectedItemBackgroundColour", "$accent", nullptr);
    EXPECT_EQ (scene.item->getSelectedItemBackgroundColour(), juce::Colour (0xff405060));

    juce::StringArray names;
    for (const auto& property : scene.item->getSettableProperties())
        if (property.group == "Popup")
            names.add (property.name.toString());

    // The "Popup" group lists its keys in exactly this order.
    EXPECT_EQ (names, juce::StringArray ({"ItemFont", "ItemJustification", "ItemFontSize", "PreferredPopupDirection",
                                          "PopupMenuBackgroundColour", "SelectedItemBackgroundColour",
                                          "PopupMenuTextColour"}));
}
} // namespace
} // namespace ListComponentTests
