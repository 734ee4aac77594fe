#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Finding the "ItemGroup" node that holds a preset bar's settings. Pre-order walks over the
// design tree; nothing is modified. Message thread.
namespace Tessavon::Pellomir
{
/** Whether the node is a preset box ("PresetMenuV2") or an all-in-one preset menu ("PresetMenu"). */
bool isPresetMenuNode (const juce::ValueTree& node);

/** The first "ItemGroup" in pre-order with a direct "PresetMenuV2" or "PresetMenu" child. */
juce::ValueTree findPresetMenuGroup (const juce::ValueTree& tree);

/** The node's "itemGroupIdentifier"; empty for an invalid node or one without it. */
juce::String getItemGroupIdentifier (const juce::ValueTree& node);

/** Whether the node or a descendant is a preset box or preset menu carrying that identifier. */
bool containsPresetMenuWithIdentifier (const juce::ValueTree& node, const juce::String& identifier);

/** Whether the node is an "ItemGroup" that holds a preset box or menu directly, or whose
    identifier a preset box or menu anywhere under the root carries. */
bool isPresetMenuGroup (const juce::ValueTree& root, const juce::ValueTree& node);

/** The first "ItemGroup" in pre-order carrying the identifier; none for an empty identifier. */
juce::ValueTree findItemGroupWithIdentifier (const juce::ValueTree& node, const juce::String& identifier);

/** The preset group governing an item node: the node itself or its nearest ancestor that is a
    preset group, else the preset group carrying the node's identifier. */
juce::ValueTree findPresetMenuGroupFor (const juce::ValueTree& root, const juce::ValueTree& node);

/** The node holding a preset item's load warning and alert look: the preset group governing it,
    else the item's own node when it is a preset box or menu; none otherwise. */
juce::ValueTree findPresetMenuSettingsNode (const juce::ValueTree& root, const juce::ValueTree& node);

/** The first preset box or menu in pre-order; none without one. */
juce::ValueTree findPresetMenuNode (const juce::ValueTree& tree);
} // namespace Tessavon::Pellomir
