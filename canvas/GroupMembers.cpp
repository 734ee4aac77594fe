/*
 * Finds the members of an item group by walking the canvas state's GUI tree depth first and
 * matching each node's group identifier; containsAllNodes then tests whether a set of nodes lies
 * wholly in such a list.
 */
#include "canvas/GroupMembers.h"

#include "canvas/state/CanvasState.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
void collectGroupMembers (const juce::ValueTree& tree, const juce::String& identifier,
                          juce::Array<juce::ValueTree>& members)
{
    if (!tree.isValid())
        return;

    // The "ItemGroup" node itself is never collected, only its members.
    if (!tree.hasType (DesignIds::itemGroup) && tree[CanvasIds::itemGroupIdentifier].toString() == identifier)
        members.addIfNotAlreadyThere (tree);

    for (const auto& child : tree)
        collectGroupMembers (child, identifier, members);
}

juce::Array<juce::ValueTree> findGroupMembers (CanvasState& state, const juce::String& identifier)
{
    juce::Array<juce::ValueTree> members;

    // Without this guard an empty identifier would match every node lacking the property, whose
    // value reads as empty text.
    if (identifier.isNotEmpty())
        collectGroupMembers (state.getGuiTree(), identifier, members);

    return members;
}

bool containsAllNodes (const juce::Array<juce::ValueTree>& list, const juce::ValueTree* nodes, int count)
{
    if (count <= 0 || nodes == nullptr)
        return false;

    for (int i = 0; i < count; ++i)
        if (!list.contains (nodes[i]))
            return false;

    return true;
}
} // namespace Tessavon::Pellomir
