/*
 * Builds the palette template that puts a new item into an item group, with an optional name label
 * above it and an optional value box below it. One new identifier ties the group and every member
 * together. The members are stacked in a single 100-wide column, and the group's height is the sum
 * of theirs.
 */
#include "canvas/items/ItemGroupTemplate.h"

#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
constexpr int memberWidth = 100;
constexpr int labelHeight = 50;
constexpr int itemHeight = 100;

// Gives a member the column's width and its height at x 0, so members differ only in y and height.
void place (juce::ValueTree& node, int y, int height)
{
    node.setProperty (DesignIds::posWidth, memberWidth, nullptr);
    node.setProperty (DesignIds::posHeight, height, nullptr);
    node.setProperty (DesignIds::posX, 0, nullptr);
    node.setProperty (DesignIds::posY, y, nullptr);
}

/** A label or value box of the group, carrying the item's version and parameter. */
juce::ValueTree makeMember (const juce::Identifier& type, const juce::ValueTree& itemNode, const juce::String& id,
                            const juce::String& parameter)
{
    // Copies "version-added" only when the item has it, and "parameter" only when it is not empty,
    // so a member gets none of these properties empty.
    juce::ValueTree member (type);

    if (itemNode.hasProperty (DesignIds::versionAdded))
        member.setProperty (DesignIds::versionAdded, itemNode[DesignIds::versionAdded], nullptr);

    member.setProperty (CanvasIds::itemGroupIdentifier, id, nullptr);

    if (parameter.isNotEmpty())
        member.setProperty (DesignIds::parameter, parameter, nullptr);

    return member;
}
} // namespace

juce::ValueTree createItemGroupTemplate (juce::ValueTree itemNode, int nameLabel, int valueBox)
{
    // A single fresh identifier per call, so two templates of the same type never share a group.
    const auto id = juce::Uuid().toString();
    const auto parameter = itemNode[DesignIds::parameter].toString();
    const auto connectedValue = itemNode[CanvasIds::connectedValue].toString();

    // ValueTree is a shared handle, so these writes also reach the caller's node that was passed
    // in.
    itemNode.setProperty (CanvasIds::itemGroupIdentifier, id, nullptr);
    itemNode.setProperty (CanvasIds::uuid, id, nullptr);

    juce::ValueTree group (DesignIds::itemGroup);
    group.setProperty (CanvasIds::itemGroupIdentifier, id, nullptr);
    group.setProperty (CanvasIds::uuid, id, nullptr);
    group.setProperty (DesignIds::customNodeName, itemNode.getType().toString(), nullptr);

    if (parameter.isNotEmpty())
        group.setProperty (DesignIds::parameter, parameter, nullptr);

    // The group starts with an empty "visibility" entry.
    group.setProperty (DesignIds::visibility, {}, nullptr);

    if (connectedValue.isNotEmpty())
        group.setProperty (CanvasIds::connectedValue, connectedValue, nullptr);

    // Running top of the next member: it becomes 50 when a name label takes the first row.
    auto y = 0;

    if (nameLabel > 0)
    {
        auto label = makeMember (CanvasIds::ItemTypes::nameLabel, itemNode, id, parameter);
        group.appendChild (label, nullptr);
        // Placing after appending still reaches the child, because the group holds the same shared
        // tree.
        place (label, 0, labelHeight);
        y = labelHeight;
    }

    place (itemNode, y, itemHeight);
    group.appendChild (itemNode, nullptr);
    auto height = y + itemHeight;

    if (valueBox > 0)
    {
        // Any valueBox other than 1 gives the meter variant. Example: nameLabel 1 and valueBox 2
        // give the label at 0, the item at 50 and a "MeterValueBoxDisplay" at 150, for a group 200
        // high.
        const auto& type = valueBox == 1 ? CanvasIds::ItemTypes::valueBox : CanvasIds::ItemTypes::meterValueBoxDisplay;
        auto box = makeMember (type, itemNode, id, parameter);
        place (box, y + itemHeight, labelHeight);
        group.appendChild (box, nullptr);
        height += labelHeight;
    }

    group.setProperty (DesignIds::posWidth, memberWidth, nullptr);
    group.setProperty (DesignIds::posHeight, height, nullptr);
    return group;
}
} // namespace Tessavon::Pellomir
