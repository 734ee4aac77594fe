#pragma once

namespace Tessavon::CppFx::SaturatorMk2
{
/** First-order DC blocker: y = x - x[n-1] + 0.9997 y[n-1]. */
struct DcBlocker
{
    double process (double x) noexcept
    {
        const auto y = x - previousInput + 0.9997 * previousOutput;
        previousInput = x;
        previousOutput = y;
        return y;
    }

    void reset() noexcept { previousInput = previousOutput = 0.0; }

    double previousInput = 0.0, previousOutput = 0.0;
};
} // namespace Tessavon::CppFx::SaturatorMk2
