#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace Tessavon
{
/** Checks a value tree in JUCE's binary format before JUCE parses it.

    Data from outside (preset files, host state blocks, module custom states) is walked
    the way juce::ValueTree::readFromStream reads it, and refused when it is larger than
    maxBytes, when any count or length is negative or larger than the bytes that remain,
    when it nests deeper than maxDepth (trees and arrays together), or when it ends early.
    Only data that passes is handed to JUCE, so a crafted block can neither make JUCE
    reserve huge amounts of memory nor recurse without bound.
*/
class BinaryValueTreeGuard
{
public:
    static constexpr size_t maxBytes = (size_t) 64 * 1024 * 1024;
    static constexpr int maxDepth = 256;

    /** True when the bytes hold one well-formed binary value tree within the limits. */
    static bool isSafe (const void* data, size_t numBytes);

    /** Reads the tree when the bytes pass the check, otherwise returns an invalid tree. */
    static juce::ValueTree read (const void* data, size_t numBytes);

    static juce::ValueTree read (const juce::MemoryBlock& block) { return read (block.getData(), block.getSize()); }
};
} // namespace Tessavon
