/*
 * Starts the blend with its length taken from the rate (48000 Hz gives ceil(480) = 480 samples)
 * and the counter at full length.
 */
#include "modules/dsp/EqKitCrossfade.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::EqKit
{
void Crossfade::start (double sampleRate) noexcept
{
    length = sampleRate > 0.0 ? std::max (1, (int) std::ceil (sampleRate * 0.01)) : 441;
    counter = length;
}
} // namespace Tessavon::CppFx::EqKit
