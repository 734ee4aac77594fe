/*
 * Implements the group item declared beside it. Members join through addMember, which records
 * them, points them back at the group and listens for their deletion, so the vector loses each
 * entry when its component goes. A property change reaching update either schedules a rebuild of a
 * list group's children through rebuilder, or updates the group's asset set and queues the key for
 * forwardPendingProperties through forwarder. Both callbacks run later through the async helpers,
 * which the destructor cancels first. Group identifiers live on the ValueTree nodes, and
 * rebindParameter repairs them before linking the peers.
 */
#include "canvas/ItemGroupHelper.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/InOutGainLinkHelper.h"
#include "canvas/ListHelper.h"
#include "canvas/VisibilityController.h"
#include "canvas/VisibilityHelper.h"
#include "canvas/items/ButtonComponentBase.h"
#include "canvas/plots/PresetMenuButtonBase.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "common/StoredValue.h"

namespace Tessavon::Pellomir
{
namespace
{
namespace Types = CanvasIds::ItemTypes;
using Property = Mavrel::SettableProperty;

const juce::Identifier customNodeName{"customNodeName"};
const juce::Identifier showAsButtonList{"ShowAsButtonList"};
const juce::Identifier showSliderListButtons{"ShowSliderListButtons"};
const juce::Identifier showSliderListValueBox{"ShowSliderListValueBox"};
const juce::String listGroupName{"List"};
const juce::String inputGainId{"InputGain"};
const juce::String outputGainId{"OutputGain"};
const juce::String groupSettings{"Group Settings"};
const juce::String sliderListGroup{"Slider List"};
// The showAsButtonList value of the stepped knob/slider type. The list-type menu stores values 0
// to 3, so this is the last one.
constexpr int steppedSliderListType = 3;
// Vertical pixels between the bottom of the name label and the List node that rebuildGroupChildren
// places under it.
constexpr int listBelowLabelGap = 5;

// These keys choose the list's shape, so update treats them as rebuild requests and never forwards
// them to members.
bool isListTypeKey (const juce::Identifier& property)
{
    return property == showAsButtonList || property == showSliderListButtons || property == showSliderListValueBox;
}

// Binds a settings entry to the node's property with the given default. When refreshesSelection is
// set, the flags are assigned refreshSelectionAfterEdit alone, replacing any others. This matters
// for the list type: switching to 3 must bring up the two slider-list toggles.
Property groupEntry (const juce::ValueTree& node, const juce::Identifier& name, Property::PropertyType type,
                     const juce::var& defaultValue, const juce::String& label, const juce::String& group,
                     bool refreshesSelection)
{
    Property entry (node, name, type, defaultValue, {});
    entry.displayName = label;
    entry.group = group;

    if (refreshesSelection)
        entry.flags = Property::refreshSelectionAfterEdit;

    return entry;
}

// Depth-first search that counts a node only if it is neither the group node nor below it and
// carries the identifier. Nodes inside the group are still walked but always fail the first test.
// Example: root holds the group (with a member tagged X) and another node tagged X. The member is
// skipped and the other node returns true.
bool isUsedOutside (const juce::ValueTree& node, const juce::ValueTree& groupNode, const juce::String& identifier)
{
    if (node != groupNode && !node.isAChildOf (groupNode)
        && node[CanvasIds::itemGroupIdentifier].toString() == identifier)
        return true;

    for (const auto& child : node)
        if (isUsedOutside (child, groupNode, identifier))
            return true;

    return false;
}

juce::String newGroupIdentifier()
{
    // A fresh random UUID string, so a newly made identifier is very unlikely to match one already
    // in the tree.
    return juce::Uuid().toString();
}
} // namespace

//==============================================================================
void setTemplatePosition (juce::ValueTree& node, const juce::Rectangle<int>& bounds)
{
    node.setProperty (DesignIds::posX, bounds.getX(), nullptr);
    node.setProperty (DesignIds::posY, bounds.getY(), nullptr);
    node.setProperty (DesignIds::posWidth, bounds.getWidth(), nullptr);
    node.setProperty (DesignIds::posHeight, bounds.getHeight(), nullptr);
}

//==============================================================================
ItemGroupHelper::ItemGroupHelper (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, node)
    , groupNode (std::move (node))
{
    // Both callbacks capture this. That is why the destructor cancels them before anything else.
    forwarder.setFunction ([this] { forwardPendingProperties(); });
    rebuilder.setFunction ([this] { rebuildGroupChildren(); });
}

ItemGroupHelper::~ItemGroupHelper()
{
    // A pending forward or rebuild would otherwise run on a destroyed group.
    forwarder.cancel();
    rebuilder.cancel();

    // Each member is unhooked so it neither refers to the group nor reports its deletion here. Its
    // enablement then falls back to its own visibility controller.
    for (auto* member : members)
    {
        member->removeComponentListener (this);
        member->setItemGroup (nullptr);
        followVisibility (*member);
    }

    members.clear();
    // Weak references to the group read null from here on.
    masterReference.clear();
}

//==============================================================================
void ItemGroupHelper::addMember (GuiItem* item)
{
    // Null and duplicate items are ignored, so each member appears once and is listened to once.
    if (item == nullptr || std::find (members.begin(), members.end(), item) != members.end())
        return;

    members.push_back (item);
    item->setItemGroup (this);
    // A member with a visibility controller takes its enabled state right away, without waiting
    // for the next enablementChanged.
    followVisibility (*item);
    item->addComponentListener (this);
}

void ItemGroupHelper::componentBeingDeleted (juce::Component& component)
{
    // Only members are listened to. The dying component is unhooked and, as a GuiItem, detached
    // and re-evaluated like in the destructor.
    component.removeComponentListener (this);

    if (auto* item = dynamic_cast<GuiItem*> (&component))
    {
        item->setItemGroup (nullptr);
        followVisibility (*item);
    }

    const auto last = std::find (members.rbegin(), members.rend(), &component);

    if (last != members.rend())
        members.erase (std::next (last).base());
}

void ItemGroupHelper::followVisibility (GuiItem& member)
{
    // A member without a controller is left as it is. Otherwise the controller's evaluate result
    // becomes its enabled state.
    if (auto* controller = member.getVisibilityController())
        member.setEnabled (controller->evaluate());
}

void ItemGroupHelper::enablementChanged()
{
    GuiItem::enablementChanged();

    for (auto* member : members)
    {
        const auto wasEnabled = member->isEnabled();

        // Members with a controller follow it. Others copy the enabled state of the group they
        // report, which after addMember is this group.
        if (member->getVisibilityController() != nullptr)
            followVisibility (*member);
        else if (auto* group = member->getItemGroup())
            member->setEnabled (group->isEnabled());

        // JUCE's setEnabled does nothing when the state is unchanged, so updateVisibility is
        // called here only for members whose state stayed the same.
        if (member->isEnabled() == wasEnabled)
            member->updateVisibility();
    }
}

//==============================================================================
juce::String ItemGroupHelper::getGroupIdentifier (const juce::ValueTree& node)
{
    return node[CanvasIds::itemGroupIdentifier].toString();
}

bool ItemGroupHelper::isIdentifierUsedOutside (const juce::ValueTree& tree, const juce::ValueTree& group,
                                               const juce::String& identifier)
{
    // The cheap checks come first, so an empty identifier or an invalid tree never starts the
    // full-tree walk.
    return identifier.isNotEmpty() && tree.isValid() && isUsedOutside (tree, group, identifier);
}

bool ItemGroupHelper::isListGroup (const juce::ValueTree& node)
{
    return node[customNodeName].toString() == listGroupName;
}

bool ItemGroupHelper::isPresetMenuGroup (const juce::ValueTree& node)
{
    // Only direct children count; a preset menu nested deeper does not make this a preset group.
    if (!node.hasType (DesignIds::itemGroup))
        return false;

    for (const auto& child : node)
        if (child.hasType (Types::presetMenuV2) || child.hasType (Types::presetMenu))
            return true;

    return false;
}

juce::String ItemGroupHelper::findGroupIdentifier() const
{
    // Candidates are checked against the whole design tree from the builder. An identifier shared
    // with any item outside the group is rejected and the next candidate is tried.
    const auto& tree = canvasBuilder.getGuiTree();
    const auto qualifies = [&] (const juce::String& identifier)
    { return identifier.isNotEmpty() && !isIdentifierUsedOutside (tree, groupNode, identifier); };

    const auto own = getGroupIdentifier (groupNode);

    if (qualifies (own))
        return own;

    // The name label is consulted only when the group's own identifier is empty. A non-empty but
    // clashing own identifier skips straight to the member nodes.
    if (own.isEmpty() && isListGroup (groupNode))
        if (const auto label = groupNode.getChildWithName (Types::nameLabel); qualifies (getGroupIdentifier (label)))
            return getGroupIdentifier (label);

    // Nested ItemGroup children are never candidates; only direct non-group children are.
    for (const auto& child : groupNode)
        if (!child.hasType (DesignIds::itemGroup) && qualifies (getGroupIdentifier (child)))
            return getGroupIdentifier (child);

    return {};
}

void ItemGroupHelper::assignGroupIdentifiers (juce::UndoManager* undo, bool force)
{
    if (!groupNode.hasType (DesignIds::itemGroup))
        return;

    auto identifier = findGroupIdentifier();

    // When no candidate qualifies, a fresh UUID becomes the identifier.
    if (identifier.isEmpty())
        identifier = newGroupIdentifier();

    auto differs = false;

    // differs is set if any direct non-group child carries something other than the chosen
    // identifier, including an empty one.
    for (const auto& child : groupNode)
        if (!child.hasType (DesignIds::itemGroup) && getGroupIdentifier (child) != identifier)
            differs = true;

    const auto own = getGroupIdentifier (groupNode);

    if (own == identifier)
    {
        if (!differs)
            return;
    }
    else
    {
        // Example: the group's own identifier is empty and both children carry A, used nowhere
        // else. Then the identifier is A, differs is false and, without force, nothing is written.
        // With force, the group takes A.
        if (!force && !differs && own.isEmpty())
            return;

        groupNode.setProperty (CanvasIds::itemGroupIdentifier, identifier, undo);

        // A group without a uuid also takes the identifier as its uuid.
        if (groupNode[CanvasIds::uuid].toString().isEmpty())
            groupNode.setProperty (CanvasIds::uuid, identifier, undo);
    }

    // child is a copy, but a ValueTree is a shared handle, so setProperty writes into the node in
    // the tree. Nested groups keep their own identifiers.
    for (auto child : groupNode)
        if (!child.hasType (DesignIds::itemGroup) && getGroupIdentifier (child) != identifier)
            child.setProperty (CanvasIds::itemGroupIdentifier, identifier, undo);
}

//==============================================================================
void ItemGroupHelper::rebindParameter()
{
    // With no undo manager these repairs stay out of the undo history. Force off leaves an
    // agreeing group's empty identifier alone.
    assignGroupIdentifiers (nullptr, false);
    linkGroupPeers();
    GuiItem::rebindParameter();
}

void ItemGroupHelper::linkGroupPeers()
{
    // Every ordered pair of distinct members is offered, so with three members each gets two
    // candidates. acceptsGroupPeer decides each direction separately.
    for (auto* member : members)
    {
        for (auto* peer : members)
        {
            if (peer == member || !member->acceptsGroupPeer (*peer))
                continue;

            member->getMouseLambdas().attachTo (*peer, true);
            member->resolveGroupPeers (*peer);
            member->repaint();
        }
    }
}

void ItemGroupHelper::update (const juce::Identifier& property)
{
    if (isListTypeKey (property))
    {
        // Rebuilds are skipped while undo or redo replays tree changes, and while properties are
        // being applied. This keeps a replayed list-type change from starting a second rebuild.
        if (!canvasBuilder.getUndoManager()->isPerformingUndoRedo() && !isApplyingProperties())
            rebuilder.trigger();

        return;
    }

    // The asset set is made lazily on the first property that is not a list-type key.
    if (groupAssets == nullptr)
        makeGroupAssets();

    updateAssetFromProperty (groupAssets, property, {});

    // Each key is queued once, in first-change order. trigger schedules forwardPendingProperties
    // to run later.
    pendingProperties.addIfNotAlreadyThere (property);
    forwarder.trigger();
}

void ItemGroupHelper::makeGroupAssets()
{
    auto* set = new AssetSet (canvasBuilder, AssetSet::firstPicture | AssetSet::secondPicture, "Assets");
    // The A images are the off state and the B images the on state. assetStateNames is derived
    // from the four off-state names by appendOnStateNames.
    set->setBuiltInDefaults ({{"NormalImageA", "ListButton_Default_Off_Normal_svg"},
                              {"OverImageA", "ListButton_Default_Off_Hover_svg"},
                              {"DownImageA", "ListButton_Default_Off_Click_svg"},
                              {"NormalImageB", "ListButton_Default_On_Normal_svg"},
                              {"OverImageB", "ListButton_Default_On_Hover_svg"},
                              {"DownImageB", "ListButton_Default_On_Click_svg"}});
    assetStateNames = AssetSet::appendOnStateNames ({"Off", "Off Over", "Off Down", "Off Disabled"});
    groupAssets = addAssetSet (set);
}

void ItemGroupHelper::forwardPendingProperties()
{
    // The queue is copied and cleared first. Keys queued by a member's update during this run then
    // wait for the next run instead of being lost or repeated.
    const auto properties = pendingProperties;
    pendingProperties.clear();

    // A member's update may delete members; walk a weakly held copy.
    juce::Array<juce::Component::SafePointer<GuiItem>> targets;
    for (auto* member : members)
        targets.add (member);

    for (auto& target : targets)
        if (auto* button = dynamic_cast<ButtonComponentBase*> (target.getComponent()))
            for (const auto& property : properties)
                if (target != nullptr)
                    button->update (property);
}

void ItemGroupHelper::rebuildGroupChildren()
{
    auto* undo = canvasBuilder.getUndoManager();

    if (isApplyingProperties() || !isListGroup (groupNode) || undo->isPerformingUndoRedo())
        return;

    // Forcing identifiers first sets the group's own, so findGroupIdentifier below returns it for
    // the new List node.
    assignGroupIdentifiers (undo, true);

    const auto label = groupNode.getChildWithName (CanvasIds::ItemTypes::nameLabel);

    // The walk runs backwards so removing a child does not shift the indices still to visit.
    // Without a name label the invalid tree matches nothing, and every child is removed.
    for (int i = groupNode.getNumChildren(); --i >= 0;)
        if (groupNode.getChild (i) != label)
            groupNode.removeChild (i, undo);

    // The group's asset set is dropped; the next non-list update builds a fresh one.
    if (groupAssets != nullptr)
    {
        assetSets.removeObject (groupAssets.get());
        groupAssets = nullptr;
    }

    const auto listType = Tessavon::StoredValue::toInt (groupNode.getProperty (showAsButtonList, 0), 0);

    // Only values outside 1 to 3, the dropdown menu's 0 included, get a List node; types 1 to 3
    // leave just the label. Example: a label at (10, 20, 100, 24) puts the list at (10, 49, 100,
    // 24), since 20 + 24 + 5 = 49.
    if (listType < 1 || listType > steppedSliderListType)
    {
        const auto readInt = [&label] (const juce::Identifier& key)
        { return Tessavon::StoredValue::toInt (label.getProperty (key, 0), 0); };
        const auto x = readInt (DesignIds::posX), y = readInt (DesignIds::posY);
        const auto width = readInt (DesignIds::posWidth), height = readInt (DesignIds::posHeight);

        juce::ValueTree list (CanvasIds::ItemTypes::list);
        // The new list is bound to the group's parameter.
        list.setProperty (DesignIds::parameter, parameterId, undo);

        if (const auto identifier = findGroupIdentifier(); identifier.isNotEmpty())
            list.setProperty (CanvasIds::itemGroupIdentifier, identifier, undo);

        setTemplatePosition (list, {x, y + height + listBelowLabelGap, width, height});
        groupNode.appendChild (list, undo);
    }

    // Asks the builder for an asynchronous selection update after the children change.
    canvasBuilder.updateSelectedNodeAsync();
}

//==============================================================================
std::vector<Mavrel::SettableProperty> ItemGroupHelper::getSettableProperties() const
{
    std::vector<Property> properties;
    auto& state = getCanvasState();

    if (auto* controller = visibilityController.get())
        VisibilityHelper::addItems (canvasBuilder, groupNode, properties, controller->getControlParameter(),
                                    controller->getControlItemNode(), groupSettings);

    // The in/out link entry appears only on the group bound to InputGain, and only when some node
    // in the state binds OutputGain.
    if (groupNode[DesignIds::parameter].toString() == inputGainId
        && state.findNodeWithProperty (DesignIds::parameter, outputGainId).isValid())
        properties.push_back (InOutGainLinkHelper::createLinkingSettings (state, groupNode));

    const auto rebinding = isApplyingProperties();

    // While properties are being applied, all three list entries are returned whatever the group
    // kind or current type. Otherwise only a list group with a parameter gets them, and the
    // toggles appear only at type 3.
    if (rebinding || (parameterId.isNotEmpty() && isListGroup (groupNode)))
    {
        std::vector<Property> listEntries;
        listEntries.push_back (Property::withMenu (
            groupEntry (groupNode, showAsButtonList, Property::choice, 0, "List Type", groupSettings, true),
            ListHelper::createListTypeMenuLambda()));

        if (rebinding
            || Tessavon::StoredValue::toInt (groupNode.getProperty (showAsButtonList, 0), 0) == steppedSliderListType)
        {
            listEntries.push_back (groupEntry (groupNode, showSliderListButtons, Property::toggle, false,
                                               "Show Buttons", sliderListGroup, true));
            listEntries.push_back (groupEntry (groupNode, showSliderListValueBox, Property::toggle, false,
                                               "Show Value Box", sliderListGroup, true));
        }

        properties.insert (properties.end(), listEntries.begin(), listEntries.end());
    }

    if (isPresetMenuGroup (groupNode))
        properties.push_back (createShowLoadPresetWarningProperty (groupNode));

    return properties;
}

void ItemGroupHelper::itemAboutToBeRemoved()
{
    GuiItem::itemAboutToBeRemoved();

    // Each member hears of the removal after the group's own handling.
    for (auto* member : members)
        member->itemAboutToBeRemoved();
}

void ItemGroupHelper::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Only direct children of the group node are reported. Deeper changes, and any change while no
    // owner is set, are ignored.
    if (parent == groupNode && owner != nullptr)
        owner->childAdded (child);
}

void ItemGroupHelper::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex)
{
    if (parent == groupNode && owner != nullptr)
        owner->childRemoved (child, formerIndex);
}

juce::ReferenceCountedArray<Asset> ItemGroupHelper::getUsedAssets (bool recursive)
{
    auto assets = GuiItem::getUsedAssets (recursive);

    // addArray appends without removing duplicates, so an asset shared by several members appears
    // more than once.
    if (recursive)
        for (auto* member : members)
            assets.addArray (member->getUsedAssets (true));

    return assets;
}
} // namespace Tessavon::Pellomir
