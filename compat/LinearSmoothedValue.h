#pragma once

// Stands in for JUCE 8's juce::LinearSmoothedValue (juce_SmoothedValue.h): JUCE 7.0.5 starts a
// new ramp unless the target compares exactly equal, JUCE 8 compares with approximatelyEqual.

#include "compat/ApproximatelyEqual.h"

namespace compat
{
/** A value that moves linearly to its target over a fixed number of steps. */
template <typename FloatType>
class LinearSmoothedValue
{
public:
    LinearSmoothedValue() = default;

    /** Sets the ramp length in steps and snaps the current value to the target. */
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (FloatType newValue) noexcept
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    /** Starts a ramp to the new target unless it equals the current target. */
    void setTargetValue (FloatType newValue) noexcept
    {
        if (approximatelyEqual (newValue, target))
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - currentValue) / (FloatType) countdown;
    }

    /** Advances one step; the last step lands exactly on the target. */
    FloatType getNextValue() noexcept
    {
        if (!isSmoothing())
            return target;

        --countdown;

        if (isSmoothing())
            currentValue += step;
        else
            currentValue = target;

        return currentValue;
    }

    /** Advances by the given number of steps at once; returns the new current value. */
    FloatType skip (int numSteps) noexcept
    {
        if (numSteps >= countdown)
        {
            setCurrentAndTargetValue (target);
            return target;
        }

        currentValue += step * (FloatType) numSteps;
        countdown -= numSteps;
        return currentValue;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    FloatType getCurrentValue() const noexcept { return currentValue; }
    FloatType getTargetValue() const noexcept { return target; }
    int getRemainingSteps() const noexcept { return countdown; }
    int getRampLength() const noexcept { return stepsToTarget; }

private:
    FloatType currentValue = 0, target = 0, step = 0;
    int countdown = 0, stepsToTarget = 0;
};
} // namespace compat
