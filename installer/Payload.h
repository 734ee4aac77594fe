#pragma once

#include "installer/ResourceTable.h"

namespace ZibWorks
{
/** The payload archive the program carries: its pieces joined, and the check of the joined bytes
    against what the build recorded. Any thread. */
class Payload
{
public:
    /** The resources whose file name holds ".zibChunk", joined in the natural order of their file
        names (case ignored, runs of digits by value); without any, the resource "Payload_zip";
        empty without either. Throws std::bad_alloc when the memory cannot be had. */
    static juce::MemoryBlock assemble (const ResourceTable& table);

    /** Whether the bytes have the length and SHA-256 that the build recorded. */
    static bool isIntact (const juce::MemoryBlock& payload, const ResourceTable& table);
};
} // namespace ZibWorks
