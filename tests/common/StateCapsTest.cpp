/*
 * Checks the two StateCaps limits. Paths are measured by their non-empty colon-separated parts,
 * and ValueTrees are measured by the child count of each node at any depth, with no limit on the
 * depth itself.
 */
#include "common/StateCaps.h"

#include <gtest/gtest.h>

namespace StateCapsTest
{
using Tessavon::StateCaps;

// For example, pathOf (3) gives "p0:p1:p2".
juce::String pathOf (int parts, const char* separator = ":")
{
    juce::StringArray names;

    for (int i = 0; i < parts; ++i)
        names.add ("p" + juce::String (i));

    return names.joinIntoString (separator);
}

// Parts are counted as the design state splits a path: empty parts do not count.
TEST (StateCaps, PathsAreCountedByTheirNonEmptyParts)
{
    // Doubled separators and leading or trailing colons add only empty parts, so 64 named parts
    // stay within the cap.
    const std::pair<juce::String, bool> cases[] = {
        {"", true},
        {pathOf (64), true},
        {pathOf (65), false},
        {pathOf (64, "::") + ":::", true},
        {":" + pathOf (64) + ":", true},
        {pathOf (30000), false},
        {"extern:inoutgain:linked", true},
    };

    for (const auto& [path, within] : cases)
        EXPECT_EQ (StateCaps::isPathWithinCap (path), within) << path.substring (0, 40);
}

// Any one node over the cap refuses the tree, however deep it sits.
TEST (StateCaps, ChildrenAreCountedForEveryNodeAtAnyDepth)
{
    const auto withChildren = [] (int count)
    {
        juce::ValueTree node ("n");

        for (int i = 0; i < count; ++i)
            node.appendChild (juce::ValueTree ("c"), nullptr);

        return node;
    };

    juce::ValueTree top ("top");
    auto current = top;

    // A chain 1000 deep with one child per node passes, which shows that depth alone is not
    // limited.
    for (int i = 0; i < 1000; ++i)
    {
        juce::ValueTree next ("n");
        current.appendChild (next, nullptr);
        current = next;
    }

    EXPECT_TRUE (StateCaps::areChildrenWithinCap (top));
    EXPECT_TRUE (StateCaps::areChildrenWithinCap (withChildren (StateCaps::maxChildren)));

    // A single over-full node at the bottom of the chain is enough to refuse the whole tree.
    current.appendChild (withChildren (StateCaps::maxChildren + 1), nullptr);
    EXPECT_FALSE (StateCaps::areChildrenWithinCap (top));
    // An invalid tree has no children and passes.
    EXPECT_TRUE (StateCaps::areChildrenWithinCap (juce::ValueTree()));
}
} // namespace StateCapsTest
