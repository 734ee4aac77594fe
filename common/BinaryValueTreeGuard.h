#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace Tessavon
{
/** Checks a value tree in JUCE's binary format before JUCE parses it.

    Data from outside (preset files, host state blocks, module custom states) is walked
    the way juce::ValueTree::readFromStream reads it, and refused when it is larger than
    maxBytes, when any count or length is negative or larger than the bytes that remain,
    when it nests deeper than maxDepth (trees and arrays together), when it ends early, or
    when a type name, property name or text is not well-formed UTF-8 (see Utf8Text).
    Only data that passes is handed to JUCE, so a crafted block can neither make JUCE
    reserve huge amounts of memory, recurse without bound nor build a string that overruns.

    JUCE's reading costs time that grows with the square of a node's properties and of the
    different names in the tree, and about a microsecond for every element; the caps on
    these (far above any real state) keep every block within the size limit to about a
    second at most. Every name read is also looked up in JUCE's sorted pool of names, whose
    search compares it in full with the names that share its start, so that long names cost
    their bytes many times over: a cap on the names' bytes keeps that within the same bound.
*/
class BinaryValueTreeGuard
{
public:
    static constexpr size_t maxBytes = (size_t) 64 * 1024 * 1024;
    static constexpr int maxDepth = 256;
    static constexpr int maxPropertiesPerNode = 1024;
    static constexpr int maxDistinctNames = 16384;

    /** Bytes of every type and property name read, repeated names each time. */
    static constexpr size_t maxNameBytes = (size_t) 4 * 1024 * 1024;

    /** Nodes, properties and array items together. */
    static constexpr int maxElements = 500000;

    /** True when the bytes hold one well-formed binary value tree within the limits. */
    static bool isSafe (const void* data, size_t numBytes);

    /** Reads the tree when the bytes pass the check, otherwise returns an invalid tree. */
    static juce::ValueTree read (const void* data, size_t numBytes);

    static juce::ValueTree read (const juce::MemoryBlock& block) { return read (block.getData(), block.getSize()); }
};
} // namespace Tessavon
