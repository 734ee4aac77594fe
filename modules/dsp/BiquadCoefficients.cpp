/*
 * Computes normalised biquad coefficients for bell, pass and shelf designs, dividing each term by
 * a0 so that the stored a-terms assume a leading 1. It also evaluates a coefficient set's
 * magnitude response on the unit circle.
 */
#include "modules/dsp/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx
{
BiquadCoefficients BiquadCoefficients::makePeak (double w, double q, double amplitude) noexcept
{
    // Alpha sets the bandwidth: w = pi/2 and q = 0.5 give 1 / (2 * 0.5) = 1.
    const auto alpha = std::sin (w) / (2.0 * q);
    // Amplitude 0 would divide by zero, so the inverse falls to 0 and a0 becomes exactly 1.
    const auto inverseAmplitude = amplitude != 0.0 ? 1.0 / amplitude : 0.0;
    const auto cosW = std::cos (w);
    const auto a0 = 1.0 + alpha * inverseAmplitude;

    // b1 equals a1, so at amplitude 1 the numerator matches the denominator and the filter passes
    // unchanged.
    return {(1.0 + alpha * amplitude) / a0, -2.0 * cosW / a0, (1.0 - alpha * amplitude) / a0, -2.0 * cosW / a0,
            (1.0 - alpha * inverseAmplitude) / a0};
}

BiquadCoefficients BiquadCoefficients::makeHighPass (double w, double q) noexcept
{
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto cosW = std::cos (w);
    const auto a0 = 1.0 + alpha;
    // b0 + b1 + b2 = 0 here, so the gain at w = 0 is zero.
    const auto outer = (1.0 + cosW) / 2.0 / a0;

    return {outer, -(1.0 + cosW) / a0, outer, -2.0 * cosW / a0, (1.0 - alpha) / a0};
}

BiquadCoefficients BiquadCoefficients::makeLowPass (double w, double q) noexcept
{
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto cosW = std::cos (w);
    const auto a0 = 1.0 + alpha;
    // b0 - b1 + b2 = 0, so the gain at w = pi is zero.
    const auto outer = (1.0 - cosW) / 2.0 / a0;

    return {outer, (1.0 - cosW) / a0, outer, -2.0 * cosW / a0, (1.0 - alpha) / a0};
}

// Returns the shelf term that, times sin w, forms the shelves' bandwidth term: A = 1 and S = 1
// give sqrt(2).
static double shelfBeta (double slope, double amplitude) noexcept
{
    const auto a = amplitude;
    // A slope too steep for the gain makes the radicand negative; clamping to 0 yields beta 0
    // instead of NaN.
    return std::sqrt (std::max (0.0, (a * a + 1.0) / slope - (a - 1.0) * (a - 1.0)));
}

BiquadCoefficients BiquadCoefficients::makeLowShelf (double w, double slope, double amplitude) noexcept
{
    const auto a = amplitude;
    const auto cosW = std::cos (w);
    const auto betaSin = shelfBeta (slope, a) * std::sin (w);
    const auto a0 = (a + 1.0) + (a - 1.0) * cosW + betaSin;

    // A zero a0 would divide by zero, so pass-through coefficients are returned instead.
    if (a0 == 0.0)
        return identity();

    return {a * ((a + 1.0) - (a - 1.0) * cosW + betaSin) / a0, 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW) / a0,
            a * ((a + 1.0) - (a - 1.0) * cosW - betaSin) / a0, -2.0 * ((a - 1.0) + (a + 1.0) * cosW) / a0,
            ((a + 1.0) + (a - 1.0) * cosW - betaSin) / a0};
}

BiquadCoefficients BiquadCoefficients::makeHighShelf (double w, double slope, double amplitude) noexcept
{
    const auto a = amplitude;
    const auto cosW = std::cos (w);
    const auto betaSin = shelfBeta (slope, a) * std::sin (w);
    // Mirrors the low shelf with the signs of the cos w terms flipped.
    const auto a0 = (a + 1.0) - (a - 1.0) * cosW + betaSin;

    if (a0 == 0.0)
        return identity();

    return {a * ((a + 1.0) + (a - 1.0) * cosW + betaSin) / a0, -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW) / a0,
            a * ((a + 1.0) + (a - 1.0) * cosW - betaSin) / a0, 2.0 * ((a - 1.0) - (a + 1.0) * cosW) / a0,
            ((a + 1.0) - (a - 1.0) * cosW - betaSin) / a0};
}

double BiquadCoefficients::magnitudeAt (double w) const noexcept
{
    // Evaluates H at z = e^{jw}; since e^{-jnw} = cos nw - j sin nw, the imaginary parts are
    // negated.
    const auto c1 = std::cos (w), s1 = std::sin (w);
    const auto c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);

    const auto numRe = b0 + b1 * c1 + b2 * c2;
    const auto numIm = -(b1 * s1 + b2 * s2);
    const auto denRe = 1.0 + a1 * c1 + a2 * c2;
    const auto denIm = -(a1 * s1 + a2 * s2);

    const auto denSquared = denRe * denRe + denIm * denIm;

    // The negated test also catches NaN, so a zero or NaN denominator yields 1.
    if (!(denSquared > 0.0))
        return 1.0;

    // Identity coefficients give numRe = denRe = 1 and both imaginary parts 0, hence a magnitude
    // of 1.
    return std::sqrt ((numRe * numRe + numIm * numIm) / denSquared);
}
} // namespace Tessavon::CppFx
