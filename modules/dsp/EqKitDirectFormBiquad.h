#pragma once

#include "modules/dsp/EqKitBiquadCoefficients.h"

#include <cmath>

namespace Tessavon::CppFx::EqKit
{
/** One channel's Direct Form I history; the coefficients are held by the caller. */
class DirectFormBiquad
{
public:
    double processSample (const BiquadCoefficients& c, double x) noexcept
    {
        const auto y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        push (x, y);
        return y;
    }

    /** As processSample, but an output below 1e-20 in magnitude enters the history as 0. */
    double processSampleFlushingHistory (const BiquadCoefficients& c, double x) noexcept
    {
        const auto y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        push (x, std::abs (y) < 1.0e-20 ? 0.0 : y);
        return y;
    }

    /** Updates the history as if a unity filter had passed the sample. */
    double passSample (double x) noexcept
    {
        push (x, x);
        return x;
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

private:
    void push (double x, double y) noexcept
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};
} // namespace Tessavon::CppFx::EqKit
