#include "modules/dsp/DynamicsRamp.h"

#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>

namespace Tessavon::CppFx
{
void DynamicsRamp::reset (double value) noexcept
{
    setState (value, value);
}

void DynamicsRamp::setState (double newCurrent, double newLastTarget) noexcept
{
    current = newCurrent;
    lastTarget = newLastTarget;
    step = 0.0;
    remaining = 0;
}

bool DynamicsRamp::isFinite() const noexcept
{
    return areFinite (current, lastTarget, step);
}

double DynamicsRamp::next (double target, double numSteps) noexcept
{
    if (target != lastTarget && target != current)
    {
        const auto length = std::max (1.0, numSteps);
        lastTarget = target;
        step = (target - current) / length;
        remaining = (int) length;
    }

    if (remaining > 0)
    {
        current += step;
        --remaining;
    }
    else
    {
        current = target;
    }

    return current;
}
} // namespace Tessavon::CppFx
