#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DoublePair.h"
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
        if (left == nullptr || right == nullptr || left == right)
        {
            runPair<true> (c, histories, left, right, numSamples);
            return;
        }

        const PairHistory::Coefficients k (c);
        PairHistory h (histories[0], histories[1]);

        runFlushingPairs (
            h, left, right, numSamples,
            [&k] (PairHistory& state, DoublePair x, bool& small)
            {
                const auto y = state.processUnflushed (k, x);
                small |= hasLaneBelow (y, 1.0e-20);
                return y;
            },
            [&k] (PairHistory& state, DoublePair x) { return state.processFlushingHistory (k, x); });

        h.storeTo (histories[0], histories[1]);
    }

    /** Runs a chain of flushing pair histories over two distinct channels in place. The flush only
        acts once an output falls below its limit, and it lengthens every recursion, so each chunk
        runs first without it, through unflushed (state, x, small), which sets small when the
        flush would change an output (see hasLaneBelow); such a chunk runs again from its start
        through flushing (state, x), and near silence the rest of the block runs that way at once. */
    template <typename State, typename Unflushed, typename Flushing>
    static void runFlushingPairs (State& state, double* left, double* right, int numSamples, Unflushed&& unflushed,
                                  Flushing&& flushing) noexcept
    {
        constexpr int chunkLength = 64;
        auto watch = true;

        for (int start = 0; start < numSamples; start += chunkLength)
        {
            const auto length = std::min (chunkLength, numSamples - start);
            auto* const l = left + start;
            auto* const r = right + start;

            if (watch)
            {
                DoublePair output[chunkLength];
                const auto chunkStart = state;
                auto small = false;

                for (int n = 0; n < length; ++n)
                    output[n] = unflushed (state, makePair (l[n], r[n]), small);

                if (!small)
                {
                    for (int n = 0; n < length; ++n)
                    {
                        l[n] = output[n][0];
                        r[n] = output[n][1];
                    }

                    continue;
                }

                state = chunkStart;
                watch = false;
            }

            for (int n = 0; n < length; ++n)
            {
                const auto y = flushing (state, makePair (l[n], r[n]));
                l[n] = y[0];
                r[n] = y[1];
            }
        }
    }

    /** passSample over a block: the samples stay, the history takes the last two. */
    void passBlock (const double* data, int numSamples) noexcept
    {
        for (int i = std::max (0, numSamples - 2); i < numSamples; ++i)
            passSample (data[i]);
    }

    /** The histories of two channels side by side in a Pair (DoublePair, or PlainDoublePair),
        for a stereo pair that runs the same coefficients: each lane gives exactly what
        processSampleFlushingHistory gives. */
    template <typename Pair>
    struct BasicPairHistory
    {
        /** The coefficients splat across both lanes. */
        struct Coefficients
        {
            explicit Coefficients (const BiquadCoefficients& c) noexcept
                : b0 (splat<Pair> (c.b0))
                , b1 (splat<Pair> (c.b1))
                , b2 (splat<Pair> (c.b2))
                , a1 (splat<Pair> (c.a1))
                , a2 (splat<Pair> (c.a2))
            {
            }

            Pair b0, b1, b2, a1, a2;
        };

        BasicPairHistory (const DirectFormBiquad& first, const DirectFormBiquad& second) noexcept
            : x1 (makePair<Pair> (first.x1, second.x1))
            , x2 (makePair<Pair> (first.x2, second.x2))
            , y1 (makePair<Pair> (first.y1, second.y1))
            , y2 (makePair<Pair> (first.y2, second.y2))
        {
        }

        void storeTo (DirectFormBiquad& first, DirectFormBiquad& second) const noexcept
        {
            first = DirectFormBiquad (x1[0], x2[0], y1[0], y2[0]);
            second = DirectFormBiquad (x1[1], x2[1], y1[1], y2[1]);
        }

        Pair processFlushingHistory (const Coefficients& c, Pair x) noexcept
        {
            const auto y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = flushedBelow (y, 1.0e-20);
            return y;
        }

        /** processFlushingHistory without the flush, for a caller that checks afterwards that no
            output was one the flush would have changed (see hasLaneBelow) and otherwise runs the
            samples again with it. */
        Pair processUnflushed (const Coefficients& c, Pair x) noexcept
        {
            const auto y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        Pair x1, x2, y1, y2;
    };

    using PairHistory = BasicPairHistory<DoublePair>;

    DirectFormBiquad() = default;

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

    bool isInRange() const noexcept { return areInAudioRange (x1, x2, y1, y2); }

private:
    DirectFormBiquad (double newX1, double newX2, double newY1, double newY2) noexcept
        : x1 (newX1)
        , x2 (newX2)
        , y1 (newY1)
        , y2 (newY2)
    {
    }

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
