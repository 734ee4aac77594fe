/*
 * Keeps a ring of a row's dry input and mixes it into the rendered wet block, delayed by the row's
 * latency and weighted by a smoothed mix. reserve builds a longer ring off the rendering thread
 * and offers it. record takes that ring over at the start of the next block and carries the held
 * input across. In each block record must run before mixInto, since the read position counts back
 * from where this block's input ends.
 */
#include "rack/fxrack/RowDryPath.h"

#include "modules/host/node/BypassMixer.h"

#include <cmath>

namespace Tessavon::FxRack
{
void RowDryPath::prepare (double sampleRate, int maximumBlockSize, int numChannels, double rampSeconds, float mix)
{
    const auto channels = juce::jmax (0, numChannels);
    smoothedMix.reset ((int) std::floor (rampSeconds * sampleRate));
    smoothedMix.setCurrentAndTargetValue (mix);

    maximumBlock = juce::jmax (0, maximumBlockSize);
    dryBlock.setSize (channels, maximumBlock);
    dryBlock.clear();

    longerRings.clear();
    ringLength = juce::jmax (0, (int) (BypassMixer::minimumDelaySeconds * sampleRate));
    ringChannels = channels;
    ring.setSize (channels, ringLength);
    ring.clear();
    writePosition = 0;
    reservedLength = ringLength;
}

void RowDryPath::reserve (int latency)
{
    // Reading a block delayed by latency needs latency plus one block of history; for example,
    // latencies of 1000 with blocks of 512 need 1512 samples.
    const auto needed = juce::jmax (0, latency) + maximumBlock;

    if (ringChannels < 1 || maximumBlock < 1 || needed <= reservedLength.load())
        return;

    auto longer = std::make_unique<Ring> (ringChannels, needed);
    longer->clear();
    // Setting reservedLength at once keeps repeated calls for the same latency from building
    // another ring.
    reservedLength = needed;
    longerRings.offer (std::move (longer));
}

void RowDryPath::takeWaitingRing() noexcept
{
    longerRings.take (
        [this] (Ring& longer)
        {
            // The input held moves over oldest first, so that recording goes on after it.
            const auto first = ringLength - writePosition;

            // Example: with a ring of 8 and writePosition 3, samples 3 to 7 move to 0 to 4 and
            // samples 0 to 2 move to 5 to 7, and recording resumes at 8.
            for (int ch = 0; ch < juce::jmin (ring.getNumChannels(), longer.getNumChannels()); ++ch)
            {
                longer.copyFrom (ch, 0, ring, ch, writePosition, first);
                longer.copyFrom (ch, first, ring, ch, 0, writePosition);
            }

            std::swap (ring, longer);
            writePosition = ringLength % ring.getNumSamples();
            ringLength = ring.getNumSamples();
        });
}

void RowDryPath::record (const juce::AudioBuffer<double>& input)
{
    takeWaitingRing();

    const auto numSamples = juce::jmin (input.getNumSamples(), ringLength);
    const auto numChannels = juce::jmin (input.getNumChannels(), ring.getNumChannels());
    const auto first = juce::jmin (numSamples, ringLength - writePosition);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        ring.copyFrom (ch, writePosition, input, ch, 0, first);

        if (first < numSamples)
            ring.copyFrom (ch, 0, input, ch, first, numSamples - first);
    }

    if (ringLength > 0)
        writePosition = (writePosition + numSamples) % ringLength;
}

void RowDryPath::mixInto (juce::AudioBuffer<double>& rendered, int latency)
{
    const auto numSamples = rendered.getNumSamples();
    const auto start = smoothedMix.getCurrentValue();
    const auto end = smoothedMix.skip (numSamples);

    // Fully wet: the dry block would be added with gain 0.
    if (start == 1.0f && end == 1.0f)
        return;

    const auto numChannels = juce::jmin (rendered.getNumChannels(), ring.getNumChannels());
    dryBlock.setSize (numChannels, numSamples, false, false, true);

    if (ringLength >= numSamples && numSamples > 0)
    {
        // Until a longer ring arrives, the dry side is delayed by as much as this one holds.
        const auto delay = juce::jlimit (0, ringLength - numSamples, latency);
        // The double modulo keeps the position non-negative. With a ring of 100, write position
        // 10, delay 0 and a block of 20, it gives -10 and then 90; the first 10 samples come from
        // 90 and the rest from 0.
        const auto readPosition = ((writePosition - (delay + numSamples)) % ringLength + ringLength) % ringLength;
        const auto first = juce::jmin (numSamples, ringLength - readPosition);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            dryBlock.copyFrom (ch, 0, ring, ch, readPosition, first);

            if (first < numSamples)
                dryBlock.copyFrom (ch, first, ring, ch, 0, numSamples - first);
        }
    }
    else
    {
        // If the ring is shorter than the block, or the block is empty, the dry side is silent.
        dryBlock.clear();
    }

    // The dry side gets 1 - mix and the wet side gets mix, so a mix of 0.25 sums 0.75 dry with
    // 0.25 wet.
    dryBlock.applyGainRamp (0, numSamples, 1.0f - start, 1.0f - end);
    rendered.applyGainRamp (0, numSamples, start, end);

    for (int ch = 0; ch < numChannels; ++ch)
        rendered.addFrom (ch, 0, dryBlock, ch, 0, numSamples);
}
} // namespace Tessavon::FxRack
