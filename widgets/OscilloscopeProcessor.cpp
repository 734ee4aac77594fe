/*
 * Receives audio blocks for the oscilloscope. prepareToPlay sizes the ChannelInfo and the block
 * collection while holding blockLock. Each callback then calls beginBlock, writeChannel once per
 * trace and pushBlock. The audio-side calls only try the lock and return early when it is taken. A
 * block reaches the ChannelInfo's ring only after beginBlock has started collecting, and pushBlock
 * closes the collection.
 */
#include "widgets/OscilloscopeProcessor.h"

#include "widgets/OscilloscopeTrace.h"

namespace QZ::Oscilloscope
{
Processor::Processor (juce::AudioProcessor* processorToListenTo)
    : audioProcessor (processorToListenTo)
    , channelInfo (*this)
{
    if (audioProcessor != nullptr)
        audioProcessor->addListener (this);
}

Processor::~Processor()
{
    if (audioProcessor != nullptr)
        audioProcessor->removeListener (this);

    masterReference.clear();
}

void Processor::prepareToPlay (double sampleRate, int blockSize)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = blockSize;
    channelInfo.sampleRate = sampleRate;
    channelInfo.blockSize = blockSize;
    // For a block of 512 samples the backlog is 2048; blocks of 256 or fewer keep the floor of
    // 1024.
    channelInfo.minimumBacklog = juce::jmax (1024, 4 * blockSize);

    {
        const juce::ScopedLock sl (channelInfo.captureLock);
        channelInfo.sampleRateF = (float) sampleRate;
        channelInfo.blockSizeI = blockSize;

        for (auto* trace : channelInfo.traces)
            trace->resetRamp (sampleRate);
    }

    channelInfo.allocateBuffers();

    const auto numTraces = channelInfo.getNumTraces();
    // The full lock makes prepareToPlay wait for any audio-side call in progress; audio-side calls
    // made meanwhile fail their try-lock and do nothing.
    const juce::SpinLock::ScopedLockType sl (blockLock);
    channelPointers.clearQuick();
    channelPointers.insertMultiple (0, nullptr, numTraces);

    if (blockBuffer.getNumChannels() != numTraces || blockBuffer.getNumSamples() != juce::jmax (0, blockSize))
        blockBuffer.setSize (numTraces, juce::jmax (0, blockSize));

    if (!blockBuffer.hasBeenCleared())
        blockBuffer.clear();

    // A block that was half collected before preparing is dropped.
    collecting = false;
}

void Processor::updateRampLengths (float seconds)
{
    const juce::ScopedLock sl (channelInfo.captureLock);

    for (auto* trace : channelInfo.traces)
        trace->setRampSeconds (seconds);
}

void Processor::beginBlock (int numSamples)
{
    const juce::SpinLock::ScopedTryLockType sl (blockLock);

    // If the trace count changed since the last prepare, nothing is collected until prepareToPlay
    // runs again.
    if (!sl.isLocked() || channelPointers.size() != channelInfo.getNumTraces())
        return;

    collecting = true;
    copyIntoBuffer = true;
    pendingChannels = channelPointers.size();

    // A block longer than prepared is cut to the collection's size.
    pendingSamples = juce::jlimit (0, blockBuffer.getNumSamples(), numSamples);
}

void Processor::writeChannel (int traceIndex, const float* samples)
{
    const juce::SpinLock::ScopedTryLockType sl (blockLock);

    if (!sl.isLocked() || !canWrite (traceIndex, samples))
        return;

    if (copyIntoBuffer)
        blockBuffer.copyFrom (traceIndex, 0, samples, pendingSamples);
    else
        channelPointers.setUnchecked (traceIndex, const_cast<float*> (samples));
}

void Processor::writeChannel (int traceIndex, const double* samples, int numSamples)
{
    const juce::SpinLock::ScopedTryLockType sl (blockLock);

    if (!sl.isLocked() || !canWrite (traceIndex, samples))
        return;

    auto* destination = blockBuffer.getWritePointer (traceIndex);

    // Only min(numSamples, pendingSamples) samples are converted to float; for example, 300 of a
    // 512-sample block.
    for (int i = 0, n = juce::jmin (numSamples, pendingSamples); i < n; ++i)
        destination[i] = (float) samples[i];
}

bool Processor::canWrite (int traceIndex, const void* samples) const noexcept
{
    return collecting && juce::isPositiveAndBelow (traceIndex, channelPointers.size()) && samples != nullptr;
}

void Processor::pushBlock (juce::AudioPlayHead* playHead)
{
    const juce::SpinLock::ScopedTryLockType sl (blockLock);

    if (!sl.isLocked() || !collecting)
        return;

    const auto* const* channels =
        copyIntoBuffer ? blockBuffer.getArrayOfReadPointers() : channelPointers.getRawDataPointer();
    channelInfo.pushSamples (channels, pendingChannels, pendingSamples, playHead);
    // Clearing the flag means each beginBlock yields at most one push; later writes are refused
    // until the next beginBlock.
    collecting = false;
}
} // namespace QZ::Oscilloscope
