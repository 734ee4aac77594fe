#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Tessavon::Fuzz
{
/** Inputs that once changed, overran or stalled the plug-in, built from real states so that they
    stay readable: states of another root that still carried values, values far out of range,
    states over their caps, and folder entry names that are not UTF-8. */
class CraftedStates
{
public:
    /** Plug-in states: a revealed design value, saved UI and macro values under another root; a
        revealed key of 30,000 parts; 4,097 revealed keys; 50,000 saved UI entries. */
    static std::vector<juce::MemoryBlock> pluginStates();

    /** Rack states: a row's mix of -2^31; a module 2,000 times in one row (about 2 MB); 65 rows;
        the key send without its identity. */
    static std::vector<juce::MemoryBlock> rackStates();

    /** Node states, each after the byte that picks the module type: a send's state with its send
        data under another root; 50,000 saved UI entries. */
    static std::vector<juce::MemoryBlock> nodeStates();

    /** Folder entry names that are well formed, and names with overlong, cut short and invalid
        sequences. */
    static std::vector<juce::MemoryBlock> wellFormedNames();
    static std::vector<juce::MemoryBlock> brokenNames();

    /** For every state (its first `skip` bytes kept as they are) and every number a mutated state
        held that once reached a conversion or a writer it does not fit (-3e38, 1e39, +-1e308,
        +-infinity, NaN), a copy with each of its numbers, also those of the states it holds as
        blobs, replaced by that one. */
    static std::vector<juce::MemoryBlock> withExtremeNumbers (const std::vector<juce::MemoryBlock>& states,
                                                              size_t skip);
};
} // namespace Tessavon::Fuzz
