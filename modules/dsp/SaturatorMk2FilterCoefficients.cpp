/*
 * Designs the saturator's filters from their control values: one-pole coefficients for the two
 * pre-filters, a boosting and a cutting focus peak, and a low and a high shelf. update compares
 * the eleven inputs with the last designed set and redoes all six designs only when one has moved,
 * so it can be called every block. Every design goes through angularFrequency, and each biquad is
 * divided through by its a0 before it is stored.
 */
#include "modules/dsp/SaturatorMk2FilterCoefficients.h"

#include "modules/dsp/ModuleMath.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::SaturatorMk2
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Below 1 Hz the frequency counts as 1 Hz; above that it is capped at maximumDesignFrequency,
// floored at 1 Hz. E.g. 250 Hz at 48 kHz gives 2π·250/48000 ≈ 0.0327 rad.
double angularFrequency (double frequency, double sampleRate) noexcept
{
    if (frequency < 1.0)
        return twoPi / sampleRate;

    return twoPi * std::min (frequency, std::max (maximumDesignFrequency (sampleRate), 1.0)) / sampleRate;
}

BiquadCoefficients normalise (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    // Division by a0 leaves the stored section with an implied leading 1; an a0 within 1e-12 of
    // zero gives a default-constructed section instead of dividing.
    if (std::abs (a0) <= 1.0e-12)
        return {};

    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

struct ShelfTerms
{
    double A, co, betaSin;
};

ShelfTerms shelfTerms (double frequency, double gainDb, double q, double sampleRate) noexcept
{
    const auto w = angularFrequency (frequency, sampleRate);
    // Q is held within 0.05..32, and a negative radicand makes beta 0. E.g. +12 dB at Q 0.707: A ≈
    // 1.995, radicand ≈ 4.981/0.707 − 0.990 ≈ 6.055, beta ≈ 2.461.
    const auto slope = q < 0.05 ? 0.05 : std::min (q, 32.0);
    const auto A = std::sqrt (std::pow (10.0, gainDb * 0.05));
    const auto radicand = (A * A + 1.0) / slope - (A - 1.0) * (A - 1.0);
    const auto beta = radicand > 0.0 ? std::sqrt (radicand) : 0.0;
    return {A, std::cos (w), beta * std::sin (w)};
}
} // namespace

std::array<double, 11> FilterCoefficients::Inputs::asArray() const noexcept
{
    return {preHighpassHz, preLowpassHz, lowShelfHz, highShelfHz, lowShelfGainDb, highShelfGainDb,
            lowShelfQ,     highShelfQ,   focusHz,    focusAmount, focusWidth};
}

bool FilterCoefficients::update (const Inputs& inputs, double sampleRate) noexcept
{
    // Before the first design, or after invalidate, the comparison is skipped and everything is
    // designed.
    if (valid)
    {
        const auto next = inputs.asArray();
        const auto last = cached.asArray();
        bool moved = false;

        for (size_t i = 0; i < next.size() && !moved; ++i)
            moved = !(std::abs (next[i] - last[i]) <= 1.0e-9);

        if (!moved)
            return false;
    }

    preHighpass = onePole (inputs.preHighpassHz, sampleRate);
    preLowpass = onePole (inputs.preLowpassHz, sampleRate);
    focusBoost = focus (inputs.focusHz, inputs.focusAmount, inputs.focusWidth, sampleRate, true);
    focusCut = focus (inputs.focusHz, inputs.focusAmount, inputs.focusWidth, sampleRate, false);
    lowShelfSection = lowShelf (inputs.lowShelfHz, inputs.lowShelfGainDb, inputs.lowShelfQ, sampleRate);
    highShelfSection = highShelf (inputs.highShelfHz, inputs.highShelfGainDb, inputs.highShelfQ, sampleRate);

    cached = inputs;
    valid = true;
    return true;
}

OnePole::Coefficients FilterCoefficients::onePole (double frequency, double sampleRate) noexcept
{
    // a = 1 − e^−ω is clamped so that neither a nor b = 1 − a reaches 0 or 1; 250 Hz at 48 kHz
    // gives a ≈ 0.0322, b ≈ 0.9678.
    const auto a = std::clamp (1.0 - std::exp (-angularFrequency (frequency, sampleRate)), 1.0e-5, 0.99999);
    return {a, 1.0 - a};
}

BiquadCoefficients FilterCoefficients::lowShelf (double frequency, double gainDb, double q, double sampleRate) noexcept
{
    const auto [A, co, bs] = shelfTerms (frequency, gainDb, q, sampleRate);
    return normalise (A * ((A + 1.0) - (A - 1.0) * co + bs), 2.0 * A * ((A - 1.0) - (A + 1.0) * co),
                      A * ((A + 1.0) - (A - 1.0) * co - bs), (A + 1.0) + (A - 1.0) * co + bs,
                      -2.0 * ((A - 1.0) + (A + 1.0) * co), (A + 1.0) + (A - 1.0) * co - bs);
}

BiquadCoefficients FilterCoefficients::highShelf (double frequency, double gainDb, double q, double sampleRate) noexcept
{
    const auto [A, co, bs] = shelfTerms (frequency, gainDb, q, sampleRate);
    return normalise (A * ((A + 1.0) + (A - 1.0) * co + bs), -2.0 * A * ((A - 1.0) + (A + 1.0) * co),
                      A * ((A + 1.0) + (A - 1.0) * co - bs), (A + 1.0) - (A - 1.0) * co + bs,
                      2.0 * ((A - 1.0) - (A + 1.0) * co), (A + 1.0) - (A - 1.0) * co - bs);
}

BiquadCoefficients FilterCoefficients::focus (double frequency, double amount, double width, double sampleRate,
                                              bool boost) noexcept
{
    const auto w = angularFrequency (frequency, sampleRate);
    const auto s = std::sin (w);
    const auto co = std::cos (w);
    // Width 0..100 maps linearly to Q 1.5..0.3 (50 gives 0.9), so the 0.05 and 32 limits only act
    // outside that range.
    const auto widthQ = -1.2 * width / 100.0 + 1.5;
    const auto alpha = widthQ < 0.05 ? s / 0.1 : s / (2.0 * std::min (widthQ, 32.0));
    // Amount 100 gives A ≈ 3.98 for the boost and ≈ 0.251 for the cut; amount 0 gives A = 1, where
    // numerator and denominator match and the section passes its input unchanged.
    const auto A = std::pow (10.0, (0.24 * amount) / (boost ? 40.0 : -40.0));
    return normalise (1.0 + alpha * A, -2.0 * co, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * co, 1.0 - alpha / A);
}
} // namespace Tessavon::CppFx::SaturatorMk2
