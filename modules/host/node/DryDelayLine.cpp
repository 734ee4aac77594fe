#include "modules/host/node/DryDelayLine.h"

#include <cstring>

namespace Tessavon::FxRack
{
DryDelayLine::DryDelayLine (int maximumDelayInSamples)
{
    setMaximumDelayInSamples (maximumDelayInSamples);
}

void DryDelayLine::prepare (int numChannels)
{
    const std::lock_guard<std::mutex> lock (reserveMutex);
    reservedRings.clear();
    reservedLength = ringLength;
    channels = juce::jmax (1, numChannels);
    resizeRings (channels, ringLength);
    newestPages = rings.getPages();
    positions.resize ((size_t) channels);
    reset();
}

void DryDelayLine::setMaximumDelayInSamples (int maximumDelayInSamples)
{
    const std::lock_guard<std::mutex> lock (reserveMutex);
    reservedRings.clear();
    reservedLength = ringLength = juce::jmax (4, maximumDelayInSamples + 1);
    resizeRings (rings.getBuffer().getNumChannels(), ringLength);
    newestPages = rings.getPages();
    reset();
}

void DryDelayLine::resizeRings (int numChannels, int length)
{
    const auto& current = rings.getBuffer();

    if (current.getNumChannels() == numChannels && current.getNumSamples() == length)
        return;

    rings = Rings (numChannels, length);
    silent = true;
}

void DryDelayLine::reserve (int maximumDelayInSamples)
{
    const std::lock_guard<std::mutex> lock (reserveMutex);
    const auto length = juce::jmax (4, maximumDelayInSamples + 1);

    if (length <= reservedLength)
    {
        // A latency puts the rings to work: their pages come in here rather than as the
        // processing thread first writes them, without a write that could race with its own.
        if (maximumDelayInSamples > 0)
            ZeroedAudioBuffer::bringIn (newestPages);

        return;
    }

    // Written here once, as the processing thread will write all of it.
    auto longer = std::make_unique<Rings> (channels, length);
    longer->getBuffer().clear();
    newestPages = longer->getPages();
    reservedRings.offer (std::move (longer));
    reservedLength = length;
}

void DryDelayLine::takeReserved() noexcept
{
    reservedRings.take (
        [this] (Rings& longerRings)
        {
            auto& ring = rings.getBuffer();
            auto& longer = longerRings.getBuffer();

            // Always longer than the rings and of their channels: reserve offers nothing else, and
            // prepare and setMaximumDelayInSamples drop its offers. The samples held move over
            // oldest first: the one after the last pushed one is the oldest.
            for (int ch = 0; ch < ring.getNumChannels(); ++ch)
            {
                const auto first = positions[(size_t) ch] + 1 == ringLength ? 0 : positions[(size_t) ch] + 1;
                longer.copyFrom (ch, 0, ring, ch, first, ringLength - first);
                longer.copyFrom (ch, ringLength - first, ring, ch, 0, first);
                positions[(size_t) ch] = ringLength - 1;
            }

            std::swap (rings, longerRings);
            ringLength = rings.getBuffer().getNumSamples();
            silent = false;
        });
}

void DryDelayLine::reset() noexcept
{
    std::fill (positions.begin(), positions.end(), 0);

    if (!silent)
        rings.getBuffer().clear();

    silent = true;
}

void DryDelayLine::makeResident() noexcept
{
    rings.makeResident();
}

void DryDelayLine::push (int channel, const double* samples, int numSamples) noexcept
{
    auto* ring = rings.getBuffer().getWritePointer (channel);
    auto& position = positions[(size_t) channel];
    silent = false;

    for (int done = 0; done < numSamples;)
    {
        const auto start = position + 1 == ringLength ? 0 : position + 1;
        const auto length = juce::jmin (numSamples - done, ringLength - start);
        std::memcpy (ring + start, samples + done, (size_t) length * sizeof (double));
        position = start + length - 1;
        done += length;
    }
}

void DryDelayLine::pushAndRead (int channel, const double* input, double* output, int numSamples, int delay) noexcept
{
    const auto clamped = juce::jlimit (0, ringLength - 1, delay);

    // A read takes the sample `clamped` steps back and the one before it: pushed in chunks that
    // leave both in the ring. At the maximum delay the older neighbour is the newest sample, so
    // that delay goes sample by sample.
    const auto chunk = ringLength - 1 - clamped;

    if (chunk < 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            pushSample (channel, input[i]);
            output[i] = readSample (channel, clamped);
        }

        return;
    }

    const auto* ring = rings.getBuffer().getReadPointer (channel);

    for (int done = 0; done < numSamples;)
    {
        const auto length = juce::jmin (chunk, numSamples - done);
        push (channel, input + done, length);

        // The slot of the chunk's first read, then runs up to the end of the ring.
        auto first = positions[(size_t) channel] - (length - 1) - clamped;
        first += first < 0 ? ringLength : 0;

        for (int i = 0; i < length;)
        {
            const auto run = juce::jmin (length - i, ringLength - first);
            auto* out = output + done + i;
            const auto* current = ring + first;

            // The run's first older neighbour may lie across the end of the ring.
            out[0] = current[0] + fraction * ((first == 0 ? ring[ringLength - 1] : current[-1]) - current[0]);

            for (int k = 1; k < run; ++k)
                out[k] = current[k] + fraction * (current[k - 1] - current[k]);

            i += run;
            first = 0;
        }

        done += length;
    }
}
} // namespace Tessavon::FxRack
