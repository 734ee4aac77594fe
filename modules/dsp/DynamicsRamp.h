#pragma once

#include <algorithm>

namespace Tessavon::CppFx
{
/** A linear ramp towards a moving target, as the dynamics modules use for gates and gain.

    A target that differs from the last one and from the current value starts a new ramp over
    the given length; a target equal to the current value lets a running ramp carry on. Once the
    steps run out the value sits on the target. */
class DynamicsRamp
{
public:
    /** Puts the value, the last target and the step count back to rest at the given value. */
    void reset (double value = 0.0) noexcept;

    /** Places the ramp on a value and target with no steps left. */
    void setState (double newCurrent, double newLastTarget) noexcept;

    /** Takes this sample's target, starting a ramp of numSteps (at least one) when it calls for
        one, then moves one step, or onto the target when no steps remain; returns the new value. */
    double next (double target, double numSteps) noexcept
    {
        if (target != lastTarget && target != current)
        {
            const auto length = std::max (1.0, numSteps);
            lastTarget = target;
            step = (target - current) / length;
            remaining = (int) length;
        }

        return advance (target);
    }

    /** As next, given 1 / max (1, numSteps): a target that moves every sample restarts the ramp
        every sample, and the product keeps a division out of that recursion. */
    double next (double target, double numSteps, double reciprocalOfSteps) noexcept
    {
        if (target != lastTarget && target != current)
        {
            lastTarget = target;
            step = (target - current) * reciprocalOfSteps;
            remaining = (int) std::max (1.0, numSteps);
        }

        return advance (target);
    }

    double getCurrentValue() const noexcept { return current; }
    double getLastTarget() const noexcept { return lastTarget; }
    int getRemainingSteps() const noexcept { return remaining; }

    bool isInRange() const noexcept;

private:
    double advance (double target) noexcept
    {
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

    double current = 0.0, lastTarget = 0.0, step = 0.0;
    int remaining = 0;
};
} // namespace Tessavon::CppFx
