#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DirectFormBiquad.h"
#include "modules/dsp/DoublePair.h"
#include "modules/dsp/NonFiniteAudio.h"

namespace Tessavon::CppFx
{
/** One channel's transposed direct form II state; the coefficients are held by the caller. */
class TransposedBiquad
{
public:
    double processSample (const BiquadCoefficients& c, double x) noexcept
    {
        const auto y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    /** The states of two channels side by side, for a stereo pair that runs the same coefficients:
        each lane gives exactly what processSample gives. */
    struct PairState
    {
        using Coefficients = DirectFormBiquad::PairHistory::Coefficients;

        PairState (const TransposedBiquad& first, const TransposedBiquad& second) noexcept
            : s1 (makePair (first.s1, second.s1))
            , s2 (makePair (first.s2, second.s2))
        {
        }

        void storeTo (TransposedBiquad& first, TransposedBiquad& second) const noexcept
        {
            first.s1 = s1[0];
            first.s2 = s2[0];
            second.s1 = s1[1];
            second.s2 = s2[1];
        }

        DoublePair process (const Coefficients& c, DoublePair x) noexcept
        {
            const auto y = c.b0 * x + s1;
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            return y;
        }

        DoublePair s1, s2;
    };

    void reset() noexcept { s1 = s2 = 0.0; }

    bool isInRange() const noexcept { return areInAudioRange (s1, s2); }

    /** True when the section passes its input unchanged: unity coefficients on an empty state. */
    bool passesUnchanged (const BiquadCoefficients& c) const noexcept
    {
        return c.b0 == 1.0 && c.b1 == c.a1 && c.b2 == c.a2 && s1 == 0.0 && s2 == 0.0;
    }

private:
    double s1 = 0.0, s2 = 0.0;
};
} // namespace Tessavon::CppFx
