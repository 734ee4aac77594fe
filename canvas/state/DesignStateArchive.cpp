/*
 * Packs a design's asset tree into zlib-compressed bytes and reads it back under caps. zip writes
 * the tree's binary form through a compressor. readAssets takes a plain Assets node as it stands,
 * or inflates the zipped property up to the byte cap and parses it through the binary tree guard.
 * It refuses a tree with too many children. A property that is neither void nor binary gives no
 * assets and no refusal.
 */
#include "canvas/state/DesignStateArchive.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
constexpr int compressionLevel = 5;

/** Inflates at most `limit` bytes; false when the stream holds more. */
bool inflate (const juce::MemoryBlock& zipped, juce::MemoryBlock& inflated, size_t limit)
{
    juce::MemoryInputStream source (zipped, false);
    juce::GZIPDecompressorInputStream stream (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryOutputStream out (inflated, false);
    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        const auto numRead = stream.read (buffer, 65536);

        if (numRead <= 0)
            return true;

        // The size is checked before each write, so the output never passes the limit: once the
        // limit is reached, any further non-empty read fails, even the stream's last.
        if (out.getDataSize() + (size_t) numRead > limit)
            return false;

        out.write (buffer, (size_t) numRead);
    }
}
} // namespace

juce::MemoryBlock DesignStateArchive::zip (const juce::ValueTree& assets)
{
    juce::MemoryBlock zipped;
    {
        juce::MemoryOutputStream out (zipped, false);
        juce::GZIPCompressorOutputStream zipper (out, compressionLevel);
        assets.writeToStream (zipper);
    }
    return zipped;
}

DesignStateArchive::Assets DesignStateArchive::readAssets (const juce::ValueTree& designState)
{
    Assets result;
    const auto node = designState.getChildWithName (CanvasIds::assets);
    const auto& zippedValue = node.getProperty (CanvasIds::zippedAssets);

    if (zippedValue.isVoid())
    {
        result.tree = node;
    }
    else if (const auto* zipped = zippedValue.getBinaryData())
    {
        juce::MemoryBlock inflated;

        if (!inflate (*zipped, inflated, maxInflatedBytes))
        {
            result.refused = true;
            return result;
        }

        result.tree = BinaryValueTreeGuard::read (inflated);
    }

    if (result.tree.isValid() && result.tree.getNumChildren() > maxAssets)
    {
        result.refused = true;
        result.tree = {};
    }

    return result;
}
} // namespace Tessavon::Pellomir
