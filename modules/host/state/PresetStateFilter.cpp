/*
 * Prunes a ValueTree depth-first, removing each child the predicate accepts and recursing into
 * every child it keeps.
 */
#include "modules/host/state/PresetStateFilter.h"

namespace Tessavon::FxRack
{
void applyStateFilterRecursively (juce::ValueTree& tree, const std::function<bool (juce::ValueTree)>& predicate)
{
    // Counting down keeps the indices of children not yet visited valid after a removal.
    for (auto i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);

        if (predicate (child))
            tree.removeChild (i, nullptr);
        else
            applyStateFilterRecursively (child, predicate);
    }
}
} // namespace Tessavon::FxRack
