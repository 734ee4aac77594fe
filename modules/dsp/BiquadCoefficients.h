#pragma once

namespace Tessavon::CppFx
{
/** Normalised biquad coefficients (a0 divided out) and the cookbook designs.
    Every design takes the angular frequency w = 2 pi f / rate. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static BiquadCoefficients identity() noexcept { return {}; }

    /** Peaking bell; amplitude is 10^(gain / 40). */
    static BiquadCoefficients makePeak (double w, double q, double amplitude) noexcept;

    static BiquadCoefficients makeHighPass (double w, double q) noexcept;
    static BiquadCoefficients makeLowPass (double w, double q) noexcept;

    /** Shelves with the shelf slope S; identity when a0 comes out as exactly 0. */
    static BiquadCoefficients makeLowShelf (double w, double slope, double amplitude) noexcept;
    static BiquadCoefficients makeHighShelf (double w, double slope, double amplitude) noexcept;

    /** |H(e^jw)|; 1 when the denominator vanishes. */
    double magnitudeAt (double w) const noexcept;

    bool operator== (const BiquadCoefficients& other) const noexcept
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
    }
};
} // namespace Tessavon::CppFx
