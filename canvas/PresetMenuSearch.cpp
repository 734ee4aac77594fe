/*
 * Searches a design ValueTree for preset menu nodes and for the item group that holds their
 * settings, reading the tree without changing it and returning the first match in depth-first
 * pre-order or an invalid tree. A group qualifies if ItemGroupHelper says it holds a preset node
 * directly, or if a preset node anywhere under the root shares its group identifier.
 * findPresetMenuGroupFor climbs from the node through its ancestors, then falls back to a
 * root-wide identifier lookup. findPresetMenuSettingsNode adds one more fallback, to the preset
 * node itself.
 */
#include "canvas/PresetMenuSearch.h"

#include "canvas/ItemGroupHelper.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
bool isPresetMenuNode (const juce::ValueTree& node)
{
    // Both preset item types count, so callers never need to tell them apart.
    return node.hasType (CanvasIds::ItemTypes::presetMenuV2) || node.hasType (CanvasIds::ItemTypes::presetMenu);
}

juce::ValueTree findPresetMenuGroup (const juce::ValueTree& tree)
{
    if (ItemGroupHelper::isPresetMenuGroup (tree))
        return tree;

    for (const auto& child : tree)
        if (auto found = findPresetMenuGroup (child); found.isValid())
            return found;

    return {};
}

juce::String getItemGroupIdentifier (const juce::ValueTree& node)
{
    return ItemGroupHelper::getGroupIdentifier (node);
}

bool containsPresetMenuWithIdentifier (const juce::ValueTree& node, const juce::String& identifier)
{
    // An empty identifier never matches, so nodes that lack one are never paired with each other.
    if (!node.isValid() || identifier.isEmpty())
        return false;

    if (isPresetMenuNode (node) && getItemGroupIdentifier (node) == identifier)
        return true;

    for (const auto& child : node)
        if (containsPresetMenuWithIdentifier (child, identifier))
            return true;

    return false;
}

bool isPresetMenuGroup (const juce::ValueTree& root, const juce::ValueTree& node)
{
    // Only item group nodes can qualify. The identifier route scans the whole root on each call,
    // so a long ancestor climb rescans the tree once per ancestor.
    if (!node.isValid() || !node.hasType (DesignIds::itemGroup))
        return false;

    return ItemGroupHelper::isPresetMenuGroup (node)
           || containsPresetMenuWithIdentifier (root, getItemGroupIdentifier (node));
}

juce::ValueTree findItemGroupWithIdentifier (const juce::ValueTree& node, const juce::String& identifier)
{
    if (!node.isValid() || identifier.isEmpty())
        return {};

    if (node.hasType (DesignIds::itemGroup) && getItemGroupIdentifier (node) == identifier)
        return node;

    for (const auto& child : node)
        if (auto found = findItemGroupWithIdentifier (child, identifier); found.isValid())
            return found;

    return {};
}

juce::ValueTree findPresetMenuGroupFor (const juce::ValueTree& root, const juce::ValueTree& node)
{
    // The climb starts at the node itself, so the first group that qualifies is the nearest one.
    for (auto candidate = node; candidate.isValid(); candidate = candidate.getParent())
        if (isPresetMenuGroup (root, candidate))
            return candidate;

    // Reached when no enclosing group qualifies, for example a preset box placed outside its group
    // whose identifier names that group.
    const auto identifier = getItemGroupIdentifier (node);

    if (identifier.isEmpty())
        return {};

    auto group = findItemGroupWithIdentifier (root, identifier);
    // The group found by identifier must pass the same test. It passes whenever some preset node
    // carries the identifier, even if the group holds none directly.
    return isPresetMenuGroup (root, group) ? group : juce::ValueTree();
}

juce::ValueTree findPresetMenuSettingsNode (const juce::ValueTree& root, const juce::ValueTree& node)
{
    if (auto group = findPresetMenuGroupFor (root, node); group.isValid())
        return group;

    // A preset node with no qualifying group keeps its settings on itself.
    return isPresetMenuNode (node) ? node : juce::ValueTree();
}

juce::ValueTree findPresetMenuNode (const juce::ValueTree& tree)
{
    if (isPresetMenuNode (tree))
        return tree;

    for (const auto& child : tree)
        if (auto found = findPresetMenuNode (child); found.isValid())
            return found;

    return {};
}
} // namespace Tessavon::Pellomir
