/*
 * Moves a gain factor linearly toward its target. setTarget splits the distance into a whole
 * number of 10 ms steps, and advance takes one step per call.
 */
#include "modules/dsp/LimiterV2GainRamp.h"

#include <algorithm>

namespace Tessavon::CppFx::LimiterV2
{
void GainRamp::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    current = target = step = 0.0;
    remaining = 0;
}

void GainRamp::setTarget (double newTarget) noexcept
{
    if (newTarget == target)
        return;

    target = newTarget;
    // The step count is rounded down; at 44100 Hz it is 441 steps. A rate under 100 Hz still gets
    // one step.
    remaining = std::max (1, (int) (0.01 * rate));
    step = (target - current) / remaining;
}

void GainRamp::settleAt (double value) noexcept
{
    current = target = value;
    step = 0.0;
    remaining = 0;
}

void GainRamp::advance() noexcept
{
    if (remaining <= 0)
        return;

    --remaining;
    // The last step assigns the target, so rounding in step cannot leave the value off it.
    current = remaining > 0 ? current + step : target;
}
} // namespace Tessavon::CppFx::LimiterV2
