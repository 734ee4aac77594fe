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
    rings.setSize (juce::jmax (1, numChannels), ringLength, false, false, true);
    positions.resize ((size_t) rings.getNumChannels());
    reset();
}

void DryDelayLine::setMaximumDelayInSamples (int maximumDelayInSamples)
{
    ringLength = juce::jmax (4, maximumDelayInSamples + 1);
    rings.setSize (rings.getNumChannels(), ringLength, false, false, true);
    reset();
}

void DryDelayLine::reset() noexcept
{
    std::fill (positions.begin(), positions.end(), 0);
    rings.clear();
}

void DryDelayLine::push (int channel, const double* samples, int numSamples) noexcept
{
    auto* ring = rings.getWritePointer (channel);
    auto& position = positions[(size_t) channel];

    for (int done = 0; done < numSamples;)
    {
        const auto start = position + 1 == ringLength ? 0 : position + 1;
        const auto length = juce::jmin (numSamples - done, ringLength - start);
        std::memcpy (ring + start, samples + done, (size_t) length * sizeof (double));
        position = start + length - 1;
        done += length;
    }
}
} // namespace Tessavon::FxRack
