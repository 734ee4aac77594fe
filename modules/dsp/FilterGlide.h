#pragma once

#include <algorithm>

namespace Tessavon::CppFx::Filter
{
/** Linear glide over a possibly fractional number of samples.

    Each sample yields the present value first and then moves one step on.
*/
struct Glide
{
    void reset (double value) noexcept
    {
        current = target = value;
        step = samplesLeft = 0.0;
    }

    void setTarget (double value, double sampleRate) noexcept
    {
        if (value == target)
            return;

        target = value;
        samplesLeft = std::max (1.0, 0.01 * sampleRate);
        step = (target - current) / samplesLeft;
    }

    double next() noexcept
    {
        const auto value = current;

        if (samplesLeft > 0.0)
        {
            current += step;
            samplesLeft -= 1.0;

            if (samplesLeft <= 0.0)
                current = target;
        }

        return value;
    }

    bool isGliding() const noexcept { return samplesLeft > 0.0; }

    double current = 0.0, target = 0.0, step = 0.0, samplesLeft = 0.0;
};
} // namespace Tessavon::CppFx::Filter
