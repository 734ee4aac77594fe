#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Pellomir
{
/** The first preset-menu group of the tree in pre-order (the tree itself first): an "ItemGroup"
    node with a direct "PresetMenuV2" or "PresetMenu" child. Invalid when there is none. */
juce::ValueTree findPresetMenuGroup (const juce::ValueTree& tree);

/** The preset-menu group that governs a node of the design under the root: the node itself or its
    nearest ancestor that is a preset-menu group, else the first "ItemGroup" carrying the node's
    group identifier when that one is a preset-menu group. A group governs a preset menu when it
    holds one directly or when a preset menu anywhere under the root carries its identifier.
    Invalid when none does. */
juce::ValueTree findPresetMenuGroupFor (const juce::ValueTree& root, const juce::ValueTree& node);
} // namespace Tessavon::Pellomir
