#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>

namespace Tessavon::CppFx
{
bool areFinite (const double* values, int numValues) noexcept
{
    return std::all_of (values, values + std::max (0, numValues), [] (double v) { return isFiniteValue (v); });
}

void silenceFromFirstNonFinite (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (channels == nullptr || numSamples < 1)
        return;

    auto first = numSamples;

    for (int ch = 0; ch < numChannels; ++ch)
        if (const auto* data = channels[ch])
            first = (int) (std::find_if (data, data + first, [] (double v) { return !isFiniteValue (v); }) - data);

    for (int ch = 0; ch < numChannels && first < numSamples; ++ch)
        if (auto* data = channels[ch])
            std::fill (data + first, data + numSamples, 0.0);
}
} // namespace Tessavon::CppFx
