#pragma once

#include "canvas/GuiItem.h"
#include "widgets/audio/AsyncHelper.h"

#include <vector>

namespace Tessavon::Pellomir
{
/** Writes the bounds into the node's "pos-x", "pos-y", "pos-width" and "pos-height" as ints,
    without undo. */
void setTemplatePosition (juce::ValueTree& node, const juce::Rectangle<int>& bounds);

/** The item of an "ItemGroup" node: never shown, it makes the items of its child nodes act as the
    controls of one thing. The container that holds the node creates the members beside its other
    children and hands them to `addMember`; the group gives them and itself one group identifier,
    links members that want each other as peers, makes them follow its enabled state, passes its
    changed properties on to its button members after the turn, and rebuilds the members of a
    list group when its list type changes. Members belong to the container, never to the group.
    Message thread only. */
class ItemGroupHelper : public GuiItem, public juce::ComponentListener
{
public:
    ItemGroupHelper (CanvasBuilder& builder, juce::ValueTree node);
    ~ItemGroupHelper() override;

    /** The container holding the group node; changes below the group node are passed to it. */
    void setOwner (Mavrel::GuiItem* container) noexcept { owner = container; }
    Mavrel::GuiItem* getOwner() const noexcept { return owner; }

    /** Makes a created item a member (once): it joins the group, its enablement is evaluated again
        and the group hears of its deletion. */
    void addMember (GuiItem* item);
    const std::vector<GuiItem*>& getMembers() const noexcept { return members; }

    /** Gives the group node and its member nodes one identifier: the first one found that is not
        used outside the group, else a new one. Without force a group whose members agree keeps
        an empty identifier of its own. Writes through the undo manager given. */
    void assignGroupIdentifiers (juce::UndoManager* undo, bool force);

    /** The group node's own identifier, then for a list group without one its first name label's,
        then its member nodes' in order: the first that is not empty and not used outside the
        group; empty when none is. */
    juce::String findGroupIdentifier() const;

    static juce::String getGroupIdentifier (const juce::ValueTree& node);

    /** Whether a node of the tree other than the group node and the nodes inside it carries the
        identifier; false for an empty identifier or an invalid tree. */
    static bool isIdentifierUsedOutside (const juce::ValueTree& tree, const juce::ValueTree& groupNode,
                                         const juce::String& identifier);

    /** A group whose "customNodeName" is "List". */
    static bool isListGroup (const juce::ValueTree& node);

    /** An "ItemGroup" node with a direct child of type "PresetMenuV2" or "PresetMenu". */
    static bool isPresetMenuGroup (const juce::ValueTree& node);

    /** Passes the pending properties, in the order they changed, to every button member. */
    void forwardPendingProperties();

    /** Replaces the members of a list group but its name label by those of its list type: a
        "List" node below the label for the dropdown menu, none for the other types. */
    void rebuildGroupChildren();

    //==============================================================================
    /** Members follow the group's enabled state. */
    void enablementChanged() override;
    juce::Component* getWrappedComponent() override { return nullptr; }

    /** Only the group's own entries: visibility, in/out link, list type, slider-list options,
        load-preset warning, each where it applies. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** Repairs identifiers without undo, links the group peers, then the item base's rebind. */
    void rebindParameter() override;

    /** A list-type key asks for a rebuild; any other property updates the group's asset set and is
        passed on to the button members after the turn. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    bool isMovable() const override { return true; }
    void itemAboutToBeRemoved() override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex) override;

    /** The item's assets, with the members' when recursive. */
    juce::ReferenceCountedArray<Asset> getUsedAssets (bool recursive) override;

    void componentBeingDeleted (juce::Component& component) override;

    AssetSet::Ptr getGroupAssets() const { return groupAssets; }
    const juce::StringArray& getAssetStateNames() const noexcept { return assetStateNames; }
    const juce::Array<juce::Identifier>& getPendingProperties() const noexcept { return pendingProperties; }

private:
    void makeGroupAssets();
    void linkGroupPeers();
    static void followVisibility (GuiItem& member);

    Mavrel::GuiItem* owner = nullptr;
    juce::ValueTree groupNode;
    std::vector<GuiItem*> members;
    AssetSet::Ptr groupAssets;
    juce::StringArray assetStateNames;
    juce::Array<juce::Identifier> pendingProperties;
    QZ::AsyncHelper forwarder;
    QZ::AsyncHelper rebuilder;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ItemGroupHelper)
    JUCE_DECLARE_NON_COPYABLE (ItemGroupHelper)
};
} // namespace Tessavon::Pellomir
