/*
 * Finds and silences samples that are infinite, not a number or beyond largestAudioLevel. Each
 * pass runs the branch-free whole-block check first and searches sample by sample only when it
 * fails.
 */
#include "modules/dsp/NonFiniteAudio.h"

#include "modules/dsp/VectorMath.h"

#include <algorithm>

namespace Tessavon::CppFx
{
bool allInAudioRange (const double* values, int numValues) noexcept
{
    return VectorMath::allWithin (values, numValues, largestAudioLevel);
}

int findFirstOutOfRange (const double* const* channels, int numChannels, int numSamples) noexcept
{
    // Each channel is searched only below the earliest hit so far, so hits at 10 in channel 0 and
    // 3 in channel 1 give 3; a negative count gives 0.
    auto first = std::max (0, numSamples);

    if (channels == nullptr)
        return first;

    for (int ch = 0; ch < numChannels; ++ch)
        if (const auto* data = channels[ch]; data != nullptr && !allInAudioRange (data, first))
            first = (int) (std::find_if (data, data + first, [] (double v) { return !isInAudioRange (v); }) - data);

    return first;
}

void silenceOutOfRangeSamples (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        if (auto* data = channels[ch]; data != nullptr && !allInAudioRange (data, numSamples))
            std::replace_if (
                data, data + numSamples, [] (double v) { return !isInAudioRange (v); }, 0.0);
}

void silenceFromFirstOutOfRange (double* const* channels, int numChannels, int numSamples, int start) noexcept
{
    if (channels == nullptr || numSamples < 1)
        return;

    // With 64 samples, start 64 and a bad sample at 20, samples 20 to 63 are zeroed; a negative
    // start zeroes the whole block.
    const auto first = std::max (0, std::min (start, findFirstOutOfRange (channels, numChannels, numSamples)));

    for (int ch = 0; ch < numChannels && first < numSamples; ++ch)
        if (auto* data = channels[ch])
            std::fill (data + first, data + numSamples, 0.0);
}
} // namespace Tessavon::CppFx
