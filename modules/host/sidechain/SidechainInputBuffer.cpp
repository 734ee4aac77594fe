#include "modules/host/sidechain/SidechainInputBuffer.h"

namespace QZ
{
SidechainInputBuffer::SidechainInputBuffer (int blockSize, int leftHostChannel, int rightHostChannel)
{
    left.channel = leftHostChannel;
    right.channel = rightHostChannel;
    buffer.setSize (2, juce::jmax (0, blockSize));
    buffer.clear();
}

juce::String SidechainInputBuffer::getSourceName() const
{
    return "Ext. Sidechain";
}

juce::Uuid SidechainInputBuffer::getSourceId() const
{
    return externalSidechainSourceId;
}

// Written on the audio thread before the rack renders the block, without the lock: the readers
// run later in the same block, never while this writes, and the lock only guards the name and
// identity that the message thread reads.
void SidechainInputBuffer::writeHostChannels (const juce::AudioBuffer<double>& hostBlock) noexcept
{
    const auto numSamples = juce::jmin (hostBlock.getNumSamples(), buffer.getNumSamples());
    int index = 0;

    for (const auto* entry : {&left, &right})
    {
        if (juce::isPositiveAndBelow (entry->channel, hostBlock.getNumChannels()))
            buffer.copyFrom (index, 0, hostBlock, entry->channel, 0, numSamples);
        else
            juce::FloatVectorOperations::clear (buffer.getWritePointer (index), numSamples);

        ++index;
    }
}
} // namespace QZ
