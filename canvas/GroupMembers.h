#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Pellomir
{
class CanvasState;

/** Adds to `members`, depth first, every node under `tree` (itself included) that carries the
    item-group identifier and is not an "ItemGroup" node; a node already listed is not added
    again. Message thread. */
void collectGroupMembers (const juce::ValueTree& tree, const juce::String& identifier,
                          juce::Array<juce::ValueTree>& members);

/** The members of the group with the identifier in the state's design; none for an empty one. */
juce::Array<juce::ValueTree> findGroupMembers (CanvasState& state, const juce::String& identifier);

/** True when each of the `count` nodes is in the list (the same node, not equal content); false
    for no nodes. */
bool containsAllNodes (const juce::Array<juce::ValueTree>& list, const juce::ValueTree* nodes, int count);
} // namespace Tessavon::Pellomir
