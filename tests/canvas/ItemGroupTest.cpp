/*
 * Tests ItemGroupHelper, which ties a group node to its member items. It settles one
 * itemGroupIdentifier across the group and its members, and rebuilds list groups when
 * ShowAsButtonList changes. It forwards batched property changes to members after a message-loop
 * turn, applies enablement to members, connects willing peers, and builds the group's settings
 * list. GroupScene makes a group under the root and adds member nodes. Its make() creates the
 * helper, adds the items in child order, then calls rebindParameter, where identifier assignment
 * and peer wiring happen. Much of the helper's work is deferred, so many checks first flush the
 * message queue.
 */
#include "canvas/ItemGroupHelper.h"
#include "canvas/VisibilityController.h"
#include "canvas/items/ButtonComponentBase.h"
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "common/CanvasVocabulary.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CanvasItemFixture;
using Tessavon::Pellomir::ItemGroupHelper;

/** A button member that records the properties the group passes on. */
class GroupRecordingButton : public Tessavon::Pellomir::ButtonComponentBase
{
public:
    using ButtonComponentBase::ButtonComponentBase;

    // Records each forwarded property, then calls the base so that the button's normal handling
    // still runs.
    void update (const juce::Identifier& property) override
    {
        received.add (property.toString());
        ButtonComponentBase::update (property);
    }

    // Accepts peers only when the test asks it to, and never itself.
    bool acceptsGroupPeer (GuiItem& peer) override { return acceptsPeers && &peer != this; }
    // Records each peer the group hands over, so a test can check that each one arrives exactly
    // once.
    void resolveGroupPeers (GuiItem& peer) override { resolvedPeers.add (&peer); }

    juce::StringArray received;
    bool acceptsPeers = false;
    juce::Array<GuiItem*> resolvedPeers;
};

/** A group node under the design's root with member nodes, their items made by the builder (or as
    recording buttons), and the group made the way a container makes it. */
struct GroupScene
{
    explicit GroupScene (const juce::NamedValueSet& groupProperties = {})
    {
        // The group node is placed directly under the design's root.
        group = f.addNode ("ItemGroup", groupProperties);
    }

    juce::ValueTree addMemberNode (const juce::Identifier& type, const juce::NamedValueSet& properties = {})
    {
        return f.addNode (type, properties, group);
    }

    /** Makes the group and its members' items, then rebinds the group; recording buttons accept
        peers when asked. */
    void make (bool membersAreButtons = false, bool buttonsAcceptPeers = false)
    {
        // The helper is made before the members, which are then added one by one in the group
        // node's child order.
        helper = std::make_unique<ItemGroupHelper> (*f.builder, group);

        for (const auto& node : group)
        {
            std::unique_ptr<Mavrel::GuiItem> item;

            if (membersAreButtons)
            {
                auto button = std::make_unique<GroupRecordingButton> (*f.builder, node);
                // Whether a recording button accepts peers is set before it is added, so the
                // choice is in place when rebindParameter wires peers.
                button->acceptsPeers = buttonsAcceptPeers;
                item = std::move (button);
            }
            else
                item = f.builder->createGuiItem (node);

            // The helper gets a raw pointer while the items vector owns the item. Resetting an
            // item later must take it out of the helper.
            helper->addMember (dynamic_cast<Tessavon::Pellomir::GuiItem*> (item.get()));
            items.push_back (std::move (item));
        }

        // Rebinding only after every member is added lets identifier and peer handling see the
        // whole group.
        helper->rebindParameter();
    }

    Tessavon::Pellomir::GuiItem& member (size_t index)
    {
        return dynamic_cast<Tessavon::Pellomir::GuiItem&> (*items[index]);
    }

    CanvasItemFixture f;
    juce::ValueTree group;
    std::vector<std::unique_ptr<Mavrel::GuiItem>> items;
    std::unique_ptr<ItemGroupHelper> helper;
};

juce::String groupIdOf (const juce::ValueTree& node)
{
    // Reads as empty when the node lacks the property.
    return node["itemGroupIdentifier"].toString();
}

bool isFreshIdentifier (const juce::String& text)
{
    // A fresh identifier is 32 lowercase hex characters.
    return text.length() == 32 && text.containsOnly ("0123456789abcdef");
}

TEST (CanvasItemGroup, MembersEndWithOneIdentifier)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* expected; // empty: a fresh one
    };

    // The first member's non-empty identifier wins ("a" over "b"). An empty first falls through to
    // the second ("b"). With both empty, a fresh identifier is made.
    for (const auto& c : {Case{"a", "b", "a"}, Case{"", "b", "b"}, Case{"", "", ""}})
    {
        GroupScene scene ({{"Uuid", ""}});
        auto first = scene.addMemberNode ("Text", {{"itemGroupIdentifier", c.first}});
        auto second = scene.addMemberNode ("Text", {{"itemGroupIdentifier", c.second}});
        scene.make();

        const auto identifier = groupIdOf (scene.group);
        if (juce::String (c.expected).isEmpty())
            EXPECT_TRUE (isFreshIdentifier (identifier)) << identifier;
        else
            EXPECT_EQ (identifier, c.expected);

        EXPECT_EQ (groupIdOf (first), identifier);
        EXPECT_EQ (groupIdOf (second), identifier);
        // The group's empty Uuid is filled with the settled identifier.
        EXPECT_EQ (scene.group["Uuid"].toString(), identifier) << "an empty Uuid takes the identifier";
    }
}

TEST (CanvasItemGroup, AnIdentifierUsedOutsideIsReplaced)
{
    {
        // "taken" (the group's own identifier) and "alsoTaken" (the first member's) are both used
        // by nodes outside the group, so each is passed over. The next member's "free" is chosen,
        // and the non-empty Uuid "own" is kept.
        GroupScene scene ({{"itemGroupIdentifier", "taken"}, {"Uuid", "own"}});
        scene.f.addNode ("Text", {{"itemGroupIdentifier", "taken"}});
        scene.f.addNode ("Text", {{"itemGroupIdentifier", "alsoTaken"}});
        scene.addMemberNode ("Text", {{"itemGroupIdentifier", "alsoTaken"}});
        auto free = scene.addMemberNode ("Text", {{"itemGroupIdentifier", "free"}});
        scene.make();

        EXPECT_EQ (groupIdOf (scene.group), "free") << "the first member's identifier used nowhere else";
        EXPECT_EQ (groupIdOf (scene.group.getChild (0)), "free");
        EXPECT_EQ (scene.group["Uuid"].toString(), "own") << "a Uuid is kept";
        EXPECT_TRUE (ItemGroupHelper::isIdentifierUsedOutside (scene.f.rootNode(), scene.group, "taken"));
        EXPECT_FALSE (ItemGroupHelper::isIdentifierUsedOutside (scene.f.rootNode(), scene.group, "free"));
        // An empty identifier never counts as used outside.
        EXPECT_FALSE (ItemGroupHelper::isIdentifierUsedOutside (scene.f.rootNode(), scene.group, ""));
    }
    {
        // The only candidate is used outside the group, so a fresh identifier is made and written
        // to both the group and its member.
        GroupScene scene ({{"itemGroupIdentifier", "taken"}});
        scene.f.addNode ("Text", {{"itemGroupIdentifier", "taken"}});
        scene.addMemberNode ("Text", {{"itemGroupIdentifier", "taken"}});
        scene.make();

        const auto identifier = groupIdOf (scene.group);
        EXPECT_TRUE (isFreshIdentifier (identifier)) << identifier;
        EXPECT_EQ (groupIdOf (scene.group.getChild (0)), identifier);
    }
}

TEST (CanvasItemGroup, WithoutForceAnEmptyGroupIdentifierStays)
{
    GroupScene scene;
    scene.addMemberNode ("Text", {{"itemGroupIdentifier", "same"}});
    scene.addMemberNode ("Text", {{"itemGroupIdentifier", "same"}});
    scene.make();
    // Without force, the group's empty identifier stays empty even though both members agree on
    // "same".
    EXPECT_EQ (groupIdOf (scene.group), "");

    // With force set, the members' shared identifier is written to the group.
    scene.helper->assignGroupIdentifiers (&scene.f.state.getUndoManager(), true);
    EXPECT_EQ (groupIdOf (scene.group), "same");
}

TEST (CanvasItemGroup, AListGroupsRebuildFollowsItsListType)
{
    for (const int listType : {0, 1, 2, 3})
    {
        // customNodeName "List" is what makes this a list group; the other properties must reach
        // the list node the rebuild creates.
        GroupScene scene ({{"customNodeName", "List"}, {"parameter", "choice"}, {"itemGroupIdentifier", "g"}});
        auto label =
            scene.addMemberNode ("NameLabel", {{"pos-x", 10}, {"pos-y", 20}, {"pos-width", 100}, {"pos-height", 30}});
        scene.addMemberNode ("Slider");
        scene.addMemberNode ("ListButton");
        scene.make();

        // The rebuild runs on a later message turn, hence the flush before the checks.
        scene.group.setProperty ("ShowAsButtonList", juce::String (listType), nullptr);
        ASSERT_TRUE (KestraTest::flushMessages());

        // Type 0 replaces the slider and list button with one List node after the label; types 1
        // to 3 leave only the label.
        const auto expectedChildren = listType == 0 ? 2 : 1;
        ASSERT_EQ (scene.group.getNumChildren(), expectedChildren) << "type " << listType;
        EXPECT_EQ (scene.group.getChild (0), label);

        if (listType != 0)
            continue;

        const auto list = scene.group.getChild (1);
        EXPECT_EQ (list.getType().toString(), "List");
        EXPECT_EQ (list["parameter"].toString(), "choice");
        EXPECT_EQ (groupIdOf (list), "g");
        EXPECT_EQ ((int) list["pos-x"], 10);
        // The List is placed 5 below the label's bottom edge: 20 + 30 + 5 = 55, with the label's
        // x, width and height.
        EXPECT_EQ ((int) list["pos-y"], 55) << "5 units below the label";
        EXPECT_EQ ((int) list["pos-width"], 100);
        EXPECT_EQ ((int) list["pos-height"], 30);
    }
}

TEST (CanvasItemGroup, OnlyListGroupsRebuildAndNotDuringUndo)
{
    GroupScene plain ({{"parameter", "choice"}});
    plain.addMemberNode ("NameLabel");
    plain.addMemberNode ("Slider");
    plain.make();
    // The group has no customNodeName "List", so the change must leave its two members as they
    // are.
    plain.group.setProperty ("ShowAsButtonList", 1, nullptr);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (plain.group.getNumChildren(), 2) << "a group that is not a list group is untouched";

    GroupScene list ({{"customNodeName", "List"}, {"parameter", "choice"}});
    list.addMemberNode ("NameLabel");
    list.addMemberNode ("Slider");
    list.make();
    auto& undo = list.f.state.getUndoManager();
    // The transaction boundaries put the list-type change and the deferred rebuild's removal into
    // separate undo steps.
    undo.beginNewTransaction();
    list.group.setProperty ("ShowAsButtonList", 1, &undo);
    undo.beginNewTransaction();
    ASSERT_TRUE (KestraTest::flushMessages());
    ASSERT_EQ (list.group.getNumChildren(), 1);

    // Undoing restores the list type. This property change comes from an undo, so it must not
    // schedule another rebuild.
    undo.undo(); // the rebuild's own removal
    undo.undo(); // the list type
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (list.group.getNumChildren(), 2) << "an undo does not rebuild again";
}

TEST (CanvasItemGroup, ChangedPropertiesReachEachButtonOnceInOrderAfterTheTurn)
{
    GroupScene scene;
    scene.addMemberNode ("Button");
    scene.addMemberNode ("Button");
    scene.make (true);
    ASSERT_TRUE (KestraTest::flushMessages());

    auto& first = dynamic_cast<GroupRecordingButton&> (scene.member (0));
    auto& second = dynamic_cast<GroupRecordingButton&> (scene.member (1));
    first.received.clear();
    second.received.clear();

    // NormalImageA is changed twice and tab-color once within the same turn.
    scene.group.setProperty ("Assets:NormalImageA", "x", nullptr);
    scene.group.setProperty ("tab-color", "ff00ff00", nullptr);
    scene.group.setProperty ("Assets:NormalImageA", "y", nullptr);
    EXPECT_TRUE (first.received.isEmpty()) << "nothing before the turn";

    ASSERT_TRUE (KestraTest::flushMessages());
    const juce::StringArray expected{"Assets:NormalImageA", "tab-color"};
    // After the turn, each button gets each changed property once, in first-change order, and the
    // pending set is emptied.
    EXPECT_EQ (first.received, expected);
    EXPECT_EQ (second.received, expected);
    EXPECT_TRUE (scene.helper->getPendingProperties().isEmpty());
    // The helper holds its own asset set with a default OverImageB picture.
    ASSERT_NE (scene.helper->getGroupAssets(), nullptr) << "the group's own set";
    EXPECT_NE (scene.helper->getGroupAssets()->getDefaultAsset ("OverImageB"), nullptr);
}

TEST (CanvasItemGroup, ADeletedMemberLeavesTheGroup)
{
    GroupScene scene;
    scene.addMemberNode ("Button");
    scene.addMemberNode ("Button");
    scene.make (true);
    ASSERT_TRUE (KestraTest::flushMessages());

    // Destroying the first item must remove it from the helper's members, leaving one.
    scene.items[0].reset();
    ASSERT_EQ (scene.helper->getMembers().size(), 1u);

    scene.group.setProperty ("tab-color", "ff0000ff", nullptr);
    // Both the queued tab-color update and the disablement must reach only the remaining member.
    scene.helper->setEnabled (false); // touches only the remaining member (the address sanitizer checks)
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (scene.member (1).isEnabled());
}

TEST (CanvasItemGroup, MembersFollowTheGroupsEnablement)
{
    GroupScene scene;
    scene.addMemberNode ("Text");
    scene.addMemberNode ("Slider", {{"parameter", "float"}});
    scene.make();

    // Disabling the group disables each member and makes its visibility controller evaluate to
    // false.
    scene.helper->setEnabled (false);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_FALSE (scene.member (i).isEnabled()) << i;
        EXPECT_FALSE (scene.member (i).getVisibilityController()->evaluate()) << i;
    }

    scene.helper->setEnabled (true);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE (scene.member (i).isEnabled()) << i;

    scene.helper->setEnabled (false);
    // Deleting the helper while it is disabled re-enables its members and clears their link to the
    // group.
    scene.helper.reset();
    EXPECT_TRUE (scene.member (0).isEnabled()) << "a member left by its deleted group follows its own rule";
    EXPECT_EQ (scene.member (0).getItemGroup(), nullptr);
}

TEST (CanvasItemGroup, MembersThatWantPeersListenToThem)
{
    GroupScene scene;
    scene.addMemberNode ("Button");
    scene.addMemberNode ("Button");
    // Both buttons accept peers, so rebinding wires each one to the other.
    scene.make (true, true);

    for (size_t i = 0; i < 2; ++i)
    {
        auto& member = dynamic_cast<GroupRecordingButton&> (scene.member (i));
        auto& peer = scene.member (1 - i);
        // Each button has exactly one attached component, the other member, and was told of that
        // peer once through resolveGroupPeers.
        const auto& attached = member.getMouseLambdas().getAttachedComponents();
        ASSERT_EQ (attached.size(), 1) << i;
        EXPECT_EQ (attached[0].getComponent(), &peer);
        EXPECT_EQ (member.resolvedPeers, juce::Array<Tessavon::Pellomir::GuiItem*> (&peer));
    }

    GroupScene unwilling;
    unwilling.addMemberNode ("Text");
    unwilling.addMemberNode ("Text");
    unwilling.make();
    // Text members accept no peers, so nothing is attached.
    EXPECT_TRUE (unwilling.member (0).getMouseLambdas().getAttachedComponents().isEmpty());
}

TEST (CanvasItemGroup, PresetMenuGroupsCountOnlyDirectChildren)
{
    juce::ValueTree direct ("ItemGroup");
    direct.appendChild (juce::ValueTree ("PresetMenuV2"), nullptr);
    juce::ValueTree legacy ("ItemGroup");
    legacy.appendChild (juce::ValueTree ("PresetMenu"), nullptr);
    juce::ValueTree nested ("ItemGroup");
    juce::ValueTree inner ("ItemGroup");
    inner.appendChild (juce::ValueTree ("PresetMenuV2"), nullptr);
    nested.appendChild (inner, nullptr);
    juce::ValueTree view ("View");
    view.appendChild (juce::ValueTree ("PresetMenuV2"), nullptr);

    // A group counts as a preset menu group when a direct child is PresetMenuV2 or PresetMenu. A
    // nested group or a View node does not.
    EXPECT_TRUE (ItemGroupHelper::isPresetMenuGroup (direct));
    EXPECT_TRUE (ItemGroupHelper::isPresetMenuGroup (legacy));
    EXPECT_FALSE (ItemGroupHelper::isPresetMenuGroup (nested));
    EXPECT_FALSE (ItemGroupHelper::isPresetMenuGroup (view));
    EXPECT_EQ (Tessavon::Pellomir::AlertWindowStyleProperties::getDefaultShowWarning(), juce::var (true));
}

TEST (CanvasItemGroup, TemplatePositionWritesFourInts)
{
    juce::ValueTree node ("Slider");
    // The rectangle's x, y, width and height are written as separate int properties.
    Tessavon::Pellomir::setTemplatePosition (node, {1, 2, 3, 4});
    EXPECT_EQ (node["pos-x"], juce::var (1));
    EXPECT_EQ (node["pos-y"], juce::var (2));
    EXPECT_EQ (node["pos-width"], juce::var (3));
    EXPECT_EQ (node["pos-height"], juce::var (4));
}

struct SelectionCounter : public Mavrel::MagicGUIBuilder::Listener
{
    void selectionChanged (const juce::ValueTree&) override { ++refreshes; }
    int refreshes = 0;
};

TEST (CanvasItemGroup, TwoAsyncSelectionRefreshesGiveOne)
{
    CanvasItemFixture f;
    SelectionCounter counter;
    f.builder->addListener (&counter);

    // Two requests in the same turn are merged, so listeners see one selectionChanged after the
    // flush.
    f.builder->updateSelectedNodeAsync();
    f.builder->updateSelectedNodeAsync();
    EXPECT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (counter.refreshes, 1);

    f.builder->removeListener (&counter);
}

TEST (CanvasItemGroup, PropertyListHoldsOnlyTheGroupsEntries)
{
    struct Case
    {
        juce::NamedValueSet group;
        const char* member;
        bool outputGainElsewhere;
        juce::StringArray expected;
    };

    const juce::StringArray visibility{"EnableCtrlParam"};
    // Puts the EnableCtrlParam visibility entry first, then the group-specific names.
    const auto with = [&visibility] (const juce::StringArray& names)
    {
        auto all = visibility;
        all.addArray (names);
        return all;
    };

    // InputGainLink appears only when an OutputGain control exists elsewhere. A list group offers
    // ShowAsButtonList, and list type 3 adds the two slider-list entries. A PresetMenuV2 member
    // adds the load-preset warning.
    for (const auto& c :
         {Case{{{"parameter", "InputGain"}}, "Text", true, with ({"InputGainLink"})},
          Case{{{"parameter", "InputGain"}}, "Text", false, with ({})},
          Case{{{"parameter", "choice"}, {"customNodeName", "List"}}, "Text", false, with ({"ShowAsButtonList"})},
          Case{{{"parameter", "choice"}, {"customNodeName", "List"}, {"ShowAsButtonList", 3}},
               "Text",
               false,
               with ({"ShowAsButtonList", "ShowSliderListButtons", "ShowSliderListValueBox"})},
          Case{{}, "PresetMenuV2", false, with ({"ShowLoadPresetWarning"})}})
    {
        GroupScene scene (c.group);
        scene.addMemberNode (c.member);
        // The OutputGain slider is added outside the group, under the root.
        if (c.outputGainElsewhere)
            scene.f.addNode ("Slider", {{"parameter", "OutputGain"}});
        scene.make();

        juce::StringArray names;
        for (const auto& property : scene.helper->getSettableProperties())
            names.add (property.name.toString());

        EXPECT_EQ (names, c.expected) << names.joinIntoString (",");
    }

    GroupScene preset;
    preset.addMemberNode ("PresetMenu");
    preset.make();
    const auto properties = preset.helper->getSettableProperties();
    // With a PresetMenu member, the last entry is the load-preset warning, whose default matches
    // the alert window's default of true.
    const auto& warning = properties.back();
    EXPECT_EQ (warning.displayName, "Show \"Load Preset\" Warning");
    EXPECT_EQ (warning.group, "Alert Window");
    EXPECT_EQ (warning.defaultValue, juce::var (true));
}
} // namespace
