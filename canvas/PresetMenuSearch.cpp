#include "canvas/PresetMenuSearch.h"

#include "canvas/ItemGroupHelper.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
namespace Types = CanvasIds::ItemTypes;

bool isPresetMenuNode (const juce::ValueTree& node)
{
    return node.hasType (Types::presetMenuV2) || node.hasType (Types::presetMenu);
}

/** Whether the node or a node below it is a preset menu carrying the identifier. */
bool containsPresetMenuWithIdentifier (const juce::ValueTree& node, const juce::String& identifier)
{
    if (!node.isValid() || identifier.isEmpty())
        return false;

    if (isPresetMenuNode (node) && ItemGroupHelper::getGroupIdentifier (node) == identifier)
        return true;

    for (const auto& child : node)
        if (containsPresetMenuWithIdentifier (child, identifier))
            return true;

    return false;
}

bool isPresetMenuGroup (const juce::ValueTree& root, const juce::ValueTree& node)
{
    if (!node.hasType (DesignIds::itemGroup))
        return false;

    return ItemGroupHelper::isPresetMenuGroup (node)
           || containsPresetMenuWithIdentifier (root, ItemGroupHelper::getGroupIdentifier (node));
}

/** The first "ItemGroup" in pre-order carrying the identifier; invalid for an empty identifier. */
juce::ValueTree findItemGroupWithIdentifier (const juce::ValueTree& node, const juce::String& identifier)
{
    if (!node.isValid() || identifier.isEmpty())
        return {};

    if (node.hasType (DesignIds::itemGroup) && ItemGroupHelper::getGroupIdentifier (node) == identifier)
        return node;

    for (const auto& child : node)
        if (auto found = findItemGroupWithIdentifier (child, identifier); found.isValid())
            return found;

    return {};
}
} // namespace

juce::ValueTree findPresetMenuGroup (const juce::ValueTree& tree)
{
    if (ItemGroupHelper::isPresetMenuGroup (tree))
        return tree;

    for (const auto& child : tree)
        if (auto found = findPresetMenuGroup (child); found.isValid())
            return found;

    return {};
}

juce::ValueTree findPresetMenuGroupFor (const juce::ValueTree& root, const juce::ValueTree& node)
{
    for (auto candidate = node; candidate.isValid(); candidate = candidate.getParent())
        if (isPresetMenuGroup (root, candidate))
            return candidate;

    const auto identifier = ItemGroupHelper::getGroupIdentifier (node);

    if (identifier.isEmpty())
        return {};

    const auto group = findItemGroupWithIdentifier (root, identifier);
    return isPresetMenuGroup (root, group) ? group : juce::ValueTree();
}
} // namespace Tessavon::Pellomir
