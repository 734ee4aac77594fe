/*
 * Joins the payload's resource pieces into one block and checks that block against the size and
 * SHA-256 the build recorded.
 */
#include "installer/Payload.h"

#include "installer/InstallerVocabulary.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

namespace ZibWorks
{
juce::MemoryBlock Payload::assemble (const ResourceTable& table)
{
    auto pieces = table.getEntries();
    // Pieces are recognised by their source file name, not by their resource name.
    pieces.removeIf ([] (const ResourceTable::Entry& entry)
                     { return !entry.sourceFilename.contains (Texts::payloadChunkSuffix); });
    // Natural order puts "zibChunk2" before "zibChunk10". The stable sort keeps table order for
    // names that compare equal.
    std::stable_sort (pieces.begin(), pieces.end(),
                      [] (const ResourceTable::Entry& a, const ResourceTable::Entry& b)
                      { return a.sourceFilename.compareNatural (b.sourceFilename, false) < 0; });

    if (pieces.isEmpty())
    {
        int size = 0;
        const auto* data = table.find ("Payload_zip", size);
        // This is the unchunked fallback. A missing or empty resource gives an empty block.
        return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    // The sizes are summed first, so the block is allocated once at its final length.
    size_t total = 0;

    for (const auto& piece : pieces)
    {
        int size = 0;
        table.find (piece.name, size);
        total += (size_t) juce::jmax (0, size);
    }

    juce::MemoryBlock payload (total);
    size_t offset = 0;

    for (const auto& piece : pieces)
    {
        int size = 0;

        // A piece the table can't find adds nothing, in either pass, so the offsets stay
        // consistent with the total.
        if (const auto* data = table.find (piece.name, size); data != nullptr && size > 0)
        {
            payload.copyFrom (data, (int) offset, (size_t) size);
            offset += (size_t) size;
        }
    }

    return payload;
}

bool Payload::isIntact (const juce::MemoryBlock& payload, const ResourceTable& table)
{
    // The cheap size check comes first. The hash text must then equal the recorded one exactly,
    // letter case included.
    return (juce::int64) payload.getSize() == table.getPayloadSize()
           && juce::SHA256 (payload).toHexString() == table.getPayloadSha256();
}
} // namespace ZibWorks
