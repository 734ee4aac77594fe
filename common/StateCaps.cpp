/*
 * Checks paths and trees that come from outside against the StateCaps limits without building
 * anything from them. The path is counted in one pass over its text, and the tree check visits
 * every node using an explicit list instead of recursion.
 */
#include "common/StateCaps.h"

#include <vector>

namespace Tessavon
{
bool StateCaps::isPathWithinCap (juce::StringRef path)
{
    auto parts = 0;
    auto inPart = false;

    for (auto p = path.text; !p.isEmpty(); ++p)
    {
        if (*p == ':')
        {
            inPart = false;
        }
        else if (!inPart)
        {
            inPart = true;

            // Only runs of characters other than ':' count as parts, so empty parts are skipped:
            // "a::b:" has 2 parts. The check returns on the 65th part without scanning the rest.
            if (++parts > maxPathParts)
                return false;
        }
    }

    return true;
}

bool StateCaps::areChildrenWithinCap (const juce::ValueTree& tree)
{
    // Pending nodes are kept in a heap-allocated vector, so the depth of the tree does not grow
    // the call stack.
    std::vector<juce::ValueTree> pending{tree};

    while (!pending.empty())
    {
        const auto node = std::move (pending.back());
        pending.pop_back();

        if (node.getNumChildren() > maxChildren)
            return false;

        for (const auto& child : node)
            pending.push_back (child);
    }

    return true;
}
} // namespace Tessavon
