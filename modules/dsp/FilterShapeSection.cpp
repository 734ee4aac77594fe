/*
 * Maps resonance percent to Q for each shape and computes normalised biquad coefficients. update
 * compares each sample's values exactly with the last design, and a countdown lets a changed value
 * reach design at most once per interval. design clamps frequency and Q, builds the six shapes
 * from the same angle and bandwidth terms, then divides by a0.
 */
#include "modules/dsp/FilterShapeSection.h"

#include "modules/dsp/ModuleMath.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::Filter
{
double ShapeSection::resonanceToQ (Shape shape, double r) noexcept
{
    switch (shape)
    {
        case Shape::lowpass:
        case Shape::highpass:
            // Below 0, Q runs linearly from 0.3 to 0.7; above 0, it follows a 2.5 power up to 10.
            // At r = 50, 0.5^2.5 ≈ 0.177, so Q ≈ 0.7 + 9.3 × 0.177 ≈ 2.34. Both branches give 0.7
            // at r = 0.
            return r < 0.0 ? 0.3 + (0.7 - 0.3) * (r + 100.0) / 100.0 : 0.7 + 9.3 * std::pow (r / 100.0, 2.5);
        case Shape::peak:
        case Shape::notch:
            // This range runs 0.3 to 1.0 below zero and up to 10 at +100; both branches meet at
            // 1.0.
            return r < 0.0 ? 0.3 + 0.7 * (r + 100.0) / 100.0 : 1.0 + 9.0 * std::pow (r / 100.0, 2.5);
        case Shape::lowShelf:
        case Shape::highShelf:
            // Shelves top out at Q 1.8, at +100.
            return r < 0.0 ? 0.3 + 0.7 * (r + 100.0) / 100.0 : 1.0 + 0.8 * std::pow (r / 100.0, 2.5);
    }

    // This line is reached only for a value that is none of the enumerators.
    return 1.0;
}

// A countdown of -1 makes restsAt false and makes the first update design whatever values it gets.
void ShapeSection::reset (int redesignInterval) noexcept
{
    clearHistory();
    coefficients = BiquadCoefficients::identity();
    designedFrequency = 0.0;
    designedQ = 1.0;
    designedGain = 1.0;
    countdown = -1;
    interval = std::max (1, redesignInterval);
}

bool ShapeSection::usesGain() const noexcept
{
    return shape == Shape::peak || shape == Shape::lowShelf || shape == Shape::highShelf;
}

void ShapeSection::update (double frequency, double q, double linearGain, double sampleRate) noexcept
{
    // Shapes that ignore gain compare against 1.0, so a gain glide never triggers their redesign.
    const auto gain = usesGain() ? linearGain : 1.0;

    // The countdown only ticks on samples whose values differ from the design.
    if (countdown >= 0 && frequency == designedFrequency && q == designedQ && gain == designedGain)
        return;

    // With an interval of 512, the next 512 changed samples keep the old design, and the 513th
    // designs.
    if (countdown > 0)
    {
        --countdown;
        return;
    }

    design (frequency, q, gain, sampleRate);
    designedFrequency = frequency;
    designedQ = q;
    designedGain = gain;
    countdown = interval;
}

void ShapeSection::design (double frequency, double Q, double linearGain, double rate) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    // Frequency is kept at 1 Hz or more and no higher than maximumDesignFrequency allows for the
    // rate.
    const auto f = frequency < 1.0 ? 1.0 : std::min (frequency, maximumDesignFrequency (rate));
    const auto w = twoPi * f / rate;
    // Q is floored so that alpha stays finite.
    const auto q = std::max (Q, 1.0e-9);
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto cw = std::cos (w);
    // A is the square root of the linear gain, which is half the dB value. A negative gain counts
    // as 0.
    const auto A = std::sqrt (std::max (linearGain, 0.0));

    double nb0 = 1.0, nb1 = 0.0, nb2 = 0.0, na0 = 1.0, na1 = 0.0, na2 = 0.0;

    switch (shape)
    {
        case Shape::lowpass:
            nb0 = nb2 = (1.0 - cw) / 2.0;
            nb1 = 1.0 - cw;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Shape::highpass:
            nb0 = nb2 = (1.0 + cw) / 2.0;
            nb1 = -(1.0 + cw);
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Shape::peak:
        {
            // With A at 0, the inverse is taken as 0 rather than divided by zero.
            const auto inverseA = A == 0.0 ? 0.0 : 1.0 / A;
            nb0 = 1.0 + alpha * A;
            nb1 = -2.0 * cw;
            nb2 = 1.0 - alpha * A;
            na0 = 1.0 + alpha * inverseA;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha * inverseA;
            break;
        }
        case Shape::notch:
            nb0 = nb2 = 1.0;
            nb1 = -2.0 * cw;
            na0 = 1.0 + alpha;
            na1 = -2.0 * cw;
            na2 = 1.0 - alpha;
            break;
        case Shape::lowShelf:
        case Shape::highShelf:
        {
            // The inner value is floored at 0, so a Q too high for the gain still gives a real
            // beta.
            const auto beta = std::sqrt (std::max (0.0, (A * A + 1.0) / q - (A - 1.0) * (A - 1.0)));
            const auto bs = beta * std::sin (w);
            // The same formula serves both shelves, with the sign flipping the terms between low
            // and high.
            const auto sign = shape == Shape::lowShelf ? 1.0 : -1.0;
            nb0 = A * ((A + 1.0) - sign * (A - 1.0) * cw + bs);
            nb1 = sign * 2.0 * A * ((A - 1.0) - sign * (A + 1.0) * cw);
            nb2 = A * ((A + 1.0) - sign * (A - 1.0) * cw - bs);
            na0 = (A + 1.0) + sign * (A - 1.0) * cw + bs;
            na1 = -sign * 2.0 * ((A - 1.0) + sign * (A + 1.0) * cw);
            na2 = (A + 1.0) + sign * (A - 1.0) * cw - bs;
            break;
        }
    }

    // Every term is divided by a0, so the stored biquad has a0 = 1, in the order b0, b1, b2, a1,
    // a2.
    coefficients = {nb0 / na0, nb1 / na0, nb2 / na0, na1 / na0, na2 / na0};
}
} // namespace Tessavon::CppFx::Filter
