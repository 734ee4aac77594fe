/*
 * Builds a deep copy of a value tree node by node and clones each array property so that no var
 * array is shared with the source; an invalid tree gives an invalid tree.
 */
#include "common/ValueTreeCopy.h"

namespace Tessavon
{
juce::ValueTree ValueTreeCopy::sharingNothing (const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return {};

    juce::ValueTree copy (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree[name];
        copy.setProperty (name, value.isArray() ? value.clone() : value, nullptr);
    }

    for (const auto& child : tree)
        copy.appendChild (sharingNothing (child), nullptr);

    return copy;
}
} // namespace Tessavon
