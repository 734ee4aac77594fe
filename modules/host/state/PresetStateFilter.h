#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace Tessavon::FxRack
{
/** Removes from the tree every descendant for which the predicate answers true, without
    descending into what it removed; children are visited from the last to the first. The
    predicate may edit the nodes it keeps. */
void applyStateFilterRecursively (juce::ValueTree& tree, const std::function<bool (juce::ValueTree)>& predicate);
} // namespace Tessavon::FxRack
