/*
 * Clips stereo audio one sample at a time. Each sample is driven by a smoothed push gain and by
 * the ceiling's size in decibels, then bent through a soft-knee curve, scaled to the ceiling and
 * mixed with the dry input. Channels 3 and 4 get the dry input. Channel 2 gets a negated peak
 * meter of the driven level, and the lowest value in the block is published. postProcess
 * hard-clamps the output to the ceiling, but only when mix is fully wet.
 */
#include "PlainClipper.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
namespace
{
// The curve is the identity on [-k, k]. Outside that range, the excess bends toward ±1 without
// reaching it, so k=0.5 and v=0.3 give 0.3 while very large v gives nearly 1.
double clip (double v, double k)
{
    const auto q = v < -k ? -k : std::min (k, v);
    // When k is 1, the first term of the return is zero and the result is q, a hard clip at ±1;
    // this branch avoids dividing by zero.
    const auto e = (1.0 - k) == 0.0 ? -0.0 : -(v - q) * 2.0 / (1.0 - k);
    return (2.0 - 2.0 * k) / (std::exp (e) + 1.0) + (q + k - 1.0);
}
} // namespace

void PlainClipper::prepare (double sampleRate, int)
{
    rate = sampleRate;
    // Push glides over 10 ms, which is 441 steps at 44.1 kHz. It starts at its stored value, so
    // the first block does not ramp.
    push.reset ((int) std::floor (0.01 * rate));
    push.setCurrentAndTargetValue (values[pushDb]);
    meter = 0.0;
}

void PlainClipper::process (double** channels, int, int numSamples)
{
    push.setTargetValue (values[pushDb]);
    const auto ceilingFactor = std::pow (10.0, values[ceiling] * 0.05);
    const auto drive = std::pow (10.0, std::abs (values[ceiling]) * 0.05);
    const auto wet = std::clamp (values[mix] * 0.01, 0.0, 1.0);
    // Maps shape 0..100 to a knee of 0.01..1; shape 50 gives 0.505.
    const auto knee = std::clamp (values[shape] * 0.99 / 100.0 + 0.01, 0.001, 1.0);
    auto minimum = 0.0;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto factor = std::pow (10.0, push.getNextValue() * 0.05);
        const double x[2] = {channels[0][n], channels[1][n]};
        const double v[2] = {x[0] * factor * drive, x[1] * factor * drive};

        for (int ch = 0; ch < 2; ++ch)
        {
            channels[ch][n] = x[ch] * (1.0 - wet) + clip (v[ch], knee) * ceilingFactor * wet;
            channels[3 + ch][n] = x[ch];
        }

        // Uses the louder driven channel, clamped to at least 1 so the meter never reads below 0
        // dB. A driven peak of 2 gives about 6.02 dB.
        const auto level = 20.0 * std::log10 (std::clamp (std::max (std::abs (v[0]), std::abs (v[1])), 1.0, 99999.0));
        // The meter jumps up at once and falls with a time constant of about 75 ms.
        meter = meter < level ? level : meter + (level - meter) / std::max (1.0, 0.075 * rate);
        channels[2][n] = -meter;
        minimum = std::min (minimum, -meter);
    }

    published = minimum;
}

void PlainClipper::postProcess (double** channels, int, int numSamples)
{
    if (values[mix] < 99.999999999)
        return;

    // The 1e-10 floor keeps the clamp range positive for very low ceilings.
    const auto limit = std::max (std::pow (10.0, values[ceiling] * 0.05), 1.0e-10);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < numSamples; ++n)
            channels[ch][n] = std::clamp (channels[ch][n], -limit, limit);
}
} // namespace KestraTest
