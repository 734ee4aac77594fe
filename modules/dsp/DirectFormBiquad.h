#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx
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

    /** processSample over a block of channels 0 and 1 in place; a null channel is skipped. Both
        channels run in one loop, with their histories in locals, so the two recursions overlap. */
    static void processPair (const BiquadCoefficients& c, DirectFormBiquad (&histories)[2], double* left, double* right,
                             int numSamples) noexcept
    {
        runPair<false> (c, histories, left, right, numSamples);
    }

    /** processPair with processSampleFlushingHistory. */
    static void processPairFlushingHistory (const BiquadCoefficients& c, DirectFormBiquad (&histories)[2], double* left,
                                            double* right, int numSamples) noexcept
    {
        runPair<true> (c, histories, left, right, numSamples);
    }

    /** passSample over a block: the samples stay, the history takes the last two. */
    void passBlock (const double* data, int numSamples) noexcept
    {
        for (int i = std::max (0, numSamples - 2); i < numSamples; ++i)
            passSample (data[i]);
    }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

    bool isFinite() const noexcept { return areFinite (x1, x2, y1, y2); }

private:
    struct Locals
    {
        double x1, x2, y1, y2;

        template <bool flushHistory>
        double process (const BiquadCoefficients& c, double x) noexcept
        {
            const auto y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = (flushHistory && std::abs (y) < 1.0e-20) ? 0.0 : y;
            return y;
        }
    };

    Locals load() const noexcept { return {x1, x2, y1, y2}; }
    void store (const Locals& l) noexcept
    {
        x1 = l.x1;
        x2 = l.x2;
        y1 = l.y1;
        y2 = l.y2;
    }

    template <bool flushHistory>
    static void runPair (const BiquadCoefficients& c, DirectFormBiquad (&histories)[2], double* left, double* right,
                         int numSamples) noexcept
    {
        const auto k = c;
        auto l = histories[0].load(), r = histories[1].load();

        if (left != nullptr && right != nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = l.process<flushHistory> (k, left[i]);
                right[i] = r.process<flushHistory> (k, right[i]);
            }
        }
        else if (left != nullptr || right != nullptr)
        {
            auto& one = left != nullptr ? l : r;
            auto* data = left != nullptr ? left : right;

            for (int i = 0; i < numSamples; ++i)
                data[i] = one.process<flushHistory> (k, data[i]);
        }

        histories[0].store (l);
        histories[1].store (r);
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
} // namespace Tessavon::CppFx
