#pragma once

#include "modules/dsp/EqKitBiquadCoefficients.h"

#include <algorithm>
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

    /** processSample over a block in place, with the history held in locals. */
    void processBlock (const BiquadCoefficients& c, double* data, int numSamples) noexcept
    {
        runBlock<false> (c, data, numSamples);
    }

    /** processSampleFlushingHistory over a block in place. */
    void processBlockFlushingHistory (const BiquadCoefficients& c, double* data, int numSamples) noexcept
    {
        runBlock<true> (c, data, numSamples);
    }

    /** passSample over a block: the samples stay, the history takes the last two. */
    void passBlock (const double* data, int numSamples) noexcept
    {
        for (int i = std::max (0, numSamples - 2); i < numSamples; ++i)
            passSample (data[i]);
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

private:
    template <bool flushHistory>
    void runBlock (const BiquadCoefficients& c, double* data, int numSamples) noexcept
    {
        auto lx1 = x1, lx2 = x2, ly1 = y1, ly2 = y2;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto y = c.b0 * x + c.b1 * lx1 + c.b2 * lx2 - c.a1 * ly1 - c.a2 * ly2;
            data[i] = y;
            lx2 = lx1;
            lx1 = x;
            ly2 = ly1;
            ly1 = (flushHistory && std::abs (y) < 1.0e-20) ? 0.0 : y;
        }

        x1 = lx1;
        x2 = lx2;
        y1 = ly1;
        y2 = ly2;
    }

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
