/*
 * Tests the side-chain source combo box that a compressor editor shows in its overlay. They cover
 * which items it lists and with which ids, and how a pick in the box and a selection in the
 * compressor's side-chain input follow each other. They also cover how a rebuild requested while
 * the rack's front prepares is held back until a later retry, and how selections made on other
 * threads reach the box only through the message loop. The last tests check the layout and lookup
 * of the module's enable switch. Each test builds a SidechainRackFixture, opens the compressor's
 * editor and reaches the selector through overlayOf. itemsOf turns the box into strings, so
 * expectations do not depend on the order of sends, which follows their identities.
 */
#include "SidechainRackFixture.h"

#include "moduleeditor/editor/EditorBackend.h"

#include <gtest/gtest.h>

#include <thread>

namespace SidechainInputSelectorTest
{
using namespace KestraTest;
namespace ModuleTypes = Tessavon::ModuleTypes;
using Tessavon::FxRack::CppFxModuleEditor;
using Tessavon::FxRack::SidechainInputSelector;

/** The box's items as "id text", separators as "-"; the sends (which the side-chain input orders
    by their random identities) as "n text", sorted by text, once their ids have been checked to
    count on from the fixed items. */
juce::StringArray itemsOf (juce::ComboBox& box)
{
    // items keeps the fixed entries and separators in box order. sends gathers the send entries
    // apart so that their identity-driven order can be sorted away.
    juce::StringArray items, sends;
    // Every non-separator id must count on from 1 without gaps. For example, "No Input" is 1,
    // "Ext. Sidechain" is 2 and the first send is 3, or 2 when there is no host bus.
    auto nextId = 1;

    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        // Matching by text alone cannot tell a send named "No Input" from the fixed item. The
        // sends.isEmpty() guard below still files such an item as a send once any send has been
        // seen.
        const auto fixed = item.text == "No Input" || item.text == "Ext. Sidechain";

        // Separators carry no id, so only real items advance nextId.
        if (!item.isSeparator)
            EXPECT_EQ (item.itemID, nextId++) << item.text;

        if (item.isSeparator)
            items.add ("-");
        else if (fixed && sends.isEmpty())
            items.add (juce::String (item.itemID) + " " + item.text);
        else
            sends.add ("n " + item.text);
    }

    // A case-sensitive sort, so "n Late" comes before "n S1" whatever their order in the box.
    sends.sort (false);
    // Sends are appended after the fixed part, where the box lists them.
    items.addArray (sends);
    return items;
}

//==============================================================================
TEST (SidechainInputSelector, ListsNoInputTheHostBusAndThePreparedSendsWithTheirIds)
{
    // Each case gives the send names, whether the host offers a side-chain bus, and the expected
    // normalised items.
    const struct
    {
        juce::StringArray sends;
        bool hostBus;
        juce::StringArray items;
    } cases[] = {
        {{}, false, {"1 No Input", "-"}},
        {{}, true, {"1 No Input", "-", "2 Ext. Sidechain", "-"}},
        {{"S1", "S2"}, true, {"1 No Input", "-", "2 Ext. Sidechain", "-", "n S1", "n S2"}},
        {{"S1"}, false, {"1 No Input", "-", "n S1"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.items.joinIntoString (", "));
        // A fresh fixture per case, so no rack state carries over between cases.
        SidechainRackFixture fixture (c.sends, c.hostBus);
        const auto editor = fixture.open();
        auto& selector = SidechainRackFixture::overlayOf (*editor).selector;
        EXPECT_EQ (itemsOf (selector.sourceBox), c.items);
        EXPECT_EQ (selector.sourceBox.getSelectedId(), 1); // nothing selected: "No Input"
        EXPECT_EQ (selector.sourceBox.getTooltip(), "Select sidechain source");
        EXPECT_FALSE (selector.isVisible());
    }
}

// Checks that a send prepared after the editor opens is listed only once a rebuild is allowed to
// finish.
TEST (SidechainInputSelector, AnUnpreparedSendAppearsOnceARebuildSkippedWhileTheFrontPreparedIsMade)
{
    SidechainRackFixture fixture ({"S1"}, false, {"Late"});
    // Prepared sends are added before unprepared ones, so index 1 is "Late".
    auto* late = fixture.sends[1];
    const auto editor = fixture.open();
    auto& box = SidechainRackFixture::overlayOf (*editor).selector.sourceBox;
    // The unprepared send is not listed yet.
    EXPECT_EQ (itemsOf (box), (juce::StringArray{"1 No Input", "-", "n S1"}));

    // The front prepares the send; the rebuild that follows comes while it still prepares.
    fixture.rack.frontPreparing = true;
    late->prepareToPlay (48000.0, 512);
    // This rebuild runs while frontPreparing is set, so the box must keep its old items.
    fixture.input().rebuildSourceMap();
    EXPECT_EQ (itemsOf (box), (juce::StringArray{"1 No Input", "-", "n S1"}));
    // Drains queued messages. A failure here would make the following checks meaningless, so it
    // stops the test.
    ASSERT_TRUE (flushMessages());
    pumpMessagesFor (120); // the timer's retries while the front prepares must change nothing
    EXPECT_EQ (itemsOf (box), (juce::StringArray{"1 No Input", "-", "n S1"}));

    fixture.rack.frontPreparing = false;
    // getNumItems skips separators, so 3 means "No Input", "Late" and "S1".
    EXPECT_TRUE (pumpMessagesUntil ([&] { return box.getNumItems() == 3; }));
    EXPECT_EQ (itemsOf (box), (juce::StringArray{"1 No Input", "-", "n Late", "n S1"}));
}

TEST (SidechainInputSelector, APickSelectsTheSourceBehindItsItemEvenUnderAnotherSendsName)
{
    // Two sends of one name, and one named like the fixed items.
    SidechainRackFixture fixture ({"Key", "Key", "No Input"});
    const auto editor = fixture.open();
    auto& selector = SidechainRackFixture::overlayOf (*editor).selector;
    auto& box = selector.sourceBox;
    // No host bus, so the five entries are "No Input", one separator and the three sends.
    ASSERT_EQ (itemsOf (box).size(), 5);
    // getItemText takes indices that skip separators, so indices 1 to 3 are the sends.
    juce::StringArray sendTexts{box.getItemText (1), box.getItemText (2), box.getItemText (3)};
    sendTexts.sort (false);
    ASSERT_EQ (sendTexts, (juce::StringArray{"Key", "Key", "No Input"}));

    // The map orders the sends by identity; each item stands for its own.
    for (const int item : {2, 3, 4})
    {
        SCOPED_TRACE (item);
        // A synchronous notification makes the pick reach the side-chain input before the next
        // line reads it.
        box.setSelectedId (item, juce::sendNotificationSync);
        const auto picked = fixture.input().getCurrentSourceId();
        EXPECT_FALSE (picked.isNull());
        // The item maps back to exactly the source that was selected, even where two sends share
        // the name "Key".
        EXPECT_EQ (picked, selector.getSourceIdForItem (item));
        EXPECT_EQ (box.getSelectedId(), item);

        // A selection made elsewhere shows the item of its source.
        fixture.input().selectSource (juce::Uuid::null());
        EXPECT_EQ (box.getSelectedId(), 1);
        fixture.input().selectSource (picked);
        EXPECT_EQ (box.getSelectedId(), item);
    }

    // Item 1 stands for no source, so picking it clears the input's selection.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (fixture.input().getCurrentSourceId().isNull());
}

TEST (SidechainInputSelector, ARenameKeepsTheSelectedSourceAndAVanishedPickSelectsNone)
{
    SidechainRackFixture fixture ({"A", "B"});
    const auto editor = fixture.open();
    auto& selector = SidechainRackFixture::overlayOf (*editor).selector;
    auto& box = selector.sourceBox;
    // Finds the id of the first item with the given text, or 0, which no ComboBox item uses, when
    // none matches.
    const auto idOf = [&] (const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
                return box.getItemId (i);

        return 0;
    };

    box.setSelectedId (idOf ("B"), juce::sendNotificationSync);
    const auto selectedId = fixture.input().getCurrentSourceId();

    // The selected send renamed, and the other one: the selection stays on its source.
    for (auto [send, name] : {std::pair{1, "Bee"}, std::pair{0, "Ay"}})
    {
        SCOPED_TRACE (name);
        // The box is checked without running the message loop, so a rename must reach it at once.
        // The selected text stays "Bee" after the other send is renamed.
        fixture.sends[send]->setSendName (name);
        EXPECT_EQ (box.getText(), "Bee");
        EXPECT_EQ (selector.getSourceIdForItem (box.getSelectedId()), selectedId);
        EXPECT_EQ (fixture.input().getCurrentSourceId(), selectedId);
    }

    // A send removed while the front prepares is still listed; picking it selects no side-chain,
    // not the source selected before.
    fixture.rack.frontPreparing = true;
    // Item of send B, which is about to be removed.
    const auto staleItem = box.getSelectedId();
    const auto otherId = fixture.sends[0]->getSourceId();
    // Removes B's node from the row, then rebuilds while the front prepares, so the box keeps
    // listing B.
    fixture.row.remove (fixture.nodeOf (*fixture.sends[1]));
    fixture.rack.rebuildSidechainInputs();
    ASSERT_EQ (box.getNumItems(), 3);
    // A selection made elsewhere, on A, which the stale pick must not leave in place.
    fixture.input().selectSource (otherId);
    ASSERT_EQ (fixture.input().getCurrentSourceId(), otherId);
    // Moves the box to item 1 silently, so the input still holds otherId when the stale item is
    // then picked.
    box.setSelectedId (1, juce::dontSendNotification);
    box.setSelectedId (staleItem, juce::sendNotificationSync);
    // A pick whose source has vanished selects no source rather than keeping A.
    EXPECT_TRUE (fixture.input().getCurrentSourceId().isNull());

    fixture.rack.frontPreparing = false;
    // Once preparing ends a retried rebuild drops B, leaving "No Input" and A. The null selection
    // then shows as "No Input".
    EXPECT_TRUE (pumpMessagesUntil ([&] { return box.getNumItems() == 2; }));
    EXPECT_EQ (box.getText(), "No Input");
}

TEST (SidechainInputSelector, ASelectionMadeOnAnotherThreadReachesTheBoxOnlyWhenTheLoopRuns)
{
    SidechainRackFixture fixture ({"S1"});
    // Turns the compressor's side-chain parameter on before the editor exists.
    fixture.setSwitch (true);
    auto editor = fixture.open();
    auto& box = SidechainRackFixture::overlayOf (*editor).selector.sourceBox;
    auto& toggle = SidechainRackFixture::overlayOf (*editor).toggleButton;
    const auto sendId = fixture.sends[0]->getSourceId();
    ASSERT_EQ (box.getSelectedId(), 1);

    // selectSource runs on a second thread and is joined before the box is checked, so any update
    // must wait for the loop.
    std::thread restore ([&] { fixture.input().selectSource (sendId); });
    restore.join();
    EXPECT_EQ (box.getSelectedId(), 1);
    // Item 2 is S1, since there is no host bus.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return box.getSelectedId() == 2; }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return toggle.getToggleState(); }));

    // A post that arrives after the editor has gone does nothing.
    std::thread late ([&] { fixture.input().selectSource (juce::Uuid::null()); });
    late.join();
    // The editor is destroyed while the post from the thread above is still queued. Flushing then
    // delivers it to no editor.
    editor.reset();
    ASSERT_TRUE (flushMessages());
}

TEST (SidechainInputSelector, TheModulesSwitchSitsRightOfTheBoxDrawnAsAPowerSymbol)
{
    SidechainRackFixture fixture;
    const auto editor = fixture.open();
    auto& selector = SidechainRackFixture::overlayOf (*editor).selector;
    // The switch is the editor's own parameter component for the compressor's enableSidechain
    // parameter, reparented into the selector and drawn with the selector's look.
    ASSERT_NE (selector.enableButton, nullptr);
    EXPECT_EQ (selector.enableButton,
               editor->backend->getParameterComponent ("compressor/dsp_sidechaintoggle/enableSidechain"));
    EXPECT_EQ (selector.enableButton->getParentComponent(), &selector);
    EXPECT_TRUE (selector.enableButton->isVisible());
    EXPECT_EQ (&selector.enableButton->getLookAndFeel(), &selector.enableButtonLookAndFeel);

    // For 240 x 40 the switch is a 40-wide square at the right edge, and the box gets 240 - 40 - 1
    // = 199. For 30 x 40 the switch width is capped at the selector width, and the box is left 0
    // wide.
    const struct
    {
        int width, height;
        juce::Rectangle<int> box, button;
    } cases[] = {
        {240, 40, {0, 0, 199, 40}, {200, 0, 40, 40}},
        {30, 40, {0, 0, 0, 40}, {0, 0, 30, 40}}, // narrower than high: the switch takes it all
    };

    for (const auto& c : cases)
    {
        selector.setSize (c.width, c.height);
        EXPECT_EQ (selector.sourceBox.getBounds(), c.box);
        EXPECT_EQ (selector.enableButton->getBounds(), c.button);
    }
}

TEST (SidechainInputSelector, TheSwitchIsFoundByNameThenByIdAmongSwitchesAndUnavailableElements)
{
    using Info = ModuleUiElementInfo;
    // Builds an element with the given name as both name and label, its kind and its availability.
    const auto element = [] (const juce::String& name, const juce::String& id, int kind, bool available = true)
    {
        auto info = describedElement (id, kind, 0);
        info.name = info.label = name;
        info.isAvailable = available;
        return info;
    };

    // Cases in priority order. A name match wins even on a slider. Otherwise an id of exactly
    // "enableSidechain", or one ending in "/enableSidechain", is taken from a toggle, or from an
    // unavailable element of any kind. A bare suffix such as "noenableSidechain" does not count.
    const struct
    {
        const char* what;
        juce::Array<Info> elements;
        juce::String found;
    } cases[] = {
        {"by name first",
         {element ("x", "a/enableSidechain", Info::toggle), element ("enableSidechain", "b", Info::slider)},
         "b"},
        {"by id ending",
         {element ("x", "a", Info::toggle), element ("y", "m/enableSidechain", Info::toggle)},
         "m/enableSidechain"},
        {"a knob is passed over", {element ("y", "enableSidechain", Info::slider)}, ""},
        {"unless unavailable", {element ("y", "enableSidechain", Info::slider, false)}, "enableSidechain"},
        {"not a mere suffix", {element ("y", "m/noenableSidechain", Info::toggle)}, ""},
    };

    // An empty parameterId means no element was found.
    for (const auto& c : cases)
        EXPECT_EQ (SidechainInputSelector::findEnableElement (c.elements).parameterId, c.found) << c.what;
}
} // namespace SidechainInputSelectorTest
