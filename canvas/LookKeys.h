#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Tessavon::Pellomir
{
/** The style keys that make an item's look (its decoration), in the order a copy of one item's
    look onto another walks them. Built once, read-only; any thread. */
const std::vector<juce::Identifier>& getLookKeys();
} // namespace Tessavon::Pellomir
