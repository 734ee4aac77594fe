#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
/** Caps on what a state or design read from outside may hold (host state blocks, presets, module
    node states, designs), checked before anything is built from it; a state over a cap is refused
    whole. Each cap lies far above what a real state holds and far below what would take seconds
    or gigabytes to build.
*/
class StateCaps
{
public:
    /** Parts of a ":"-separated design value path; each part of a new path is one more nested
        node of the design's state tree. */
    static constexpr int maxPathParts = 64;

    /** Revealed design keys of a plug-in state or a design. */
    static constexpr int maxRevealedKeys = 4096;

    /** Children of any one node (so also the saved UI entries of a plug-in or module node state). */
    static constexpr int maxChildren = 4096;

    /** Whether the path has at most maxPathParts non-empty ":"-separated parts; counts without
        splitting the text. */
    static bool isPathWithinCap (juce::StringRef path);

    /** Whether no node of the tree has more than maxChildren children. Walks without recursion,
        so that a tree of any depth is safe to check. */
    static bool areChildrenWithinCap (const juce::ValueTree& tree);
};
} // namespace Tessavon
