/*
 * Splits one or two channels into low, mid and high bands at two crossover frequencies, using
 * one-pole lowpass and first-order allpass sections. Each channel has seven state slots. reset
 * must run first because it sets the rate and glide and marks the coefficients as unset. Each
 * updateCoefficients call moves the coefficients one glide step toward the targets derived from
 * the frequencies. split processes one sample of one channel, while splitBlock runs both channels
 * as pairs and holds the coefficients fixed for the whole block.
 */
#include "modules/dsp/VottCrossover.h"

#include "modules/dsp/DoublePair.h"
#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::Vott
{
namespace
{
constexpr double pi = 3.14159265358979323846;

double flushed (double value) noexcept
{
    // Decaying states below 1e-20 are set to zero so they do not linger at tiny values.
    return std::abs (value) < 1.0e-20 ? 0.0 : value;
}

// Trapezoidal one-pole lowpass: output = state + g (input - state), and the state then advances by
// a second e.
double lowpass (double input, double g, double& state) noexcept
{
    const auto e = (input - state) * g;
    const auto output = state + e;
    state = flushed (output + e);
    return output;
}

// First-order allpass with coefficient k, using w as its single delayed term.
double allpass (double input, double k, double& state) noexcept
{
    const auto w = input - k * state;
    const auto output = k * w + state;
    state = flushed (w);
    return output;
}
// Pair versions that match the scalar sections lane by lane, with the same 1e-20 flush threshold.
DoublePair lowpass (DoublePair input, DoublePair g, DoublePair& state) noexcept
{
    const auto e = (input - state) * g;
    const auto output = state + e;
    state = flushedBelow (output + e, 1.0e-20);
    return output;
}

DoublePair allpass (DoublePair input, DoublePair k, DoublePair& state) noexcept
{
    const auto w = input - k * state;
    const auto output = k * w + state;
    state = flushedBelow (w, 1.0e-20);
    return output;
}
} // namespace

void Crossover::reset (double sampleRate) noexcept
{
    rate = sampleRate;
    // One glide step closes 1 - exp(-1 / (0.02 rate)) of the gap. At 48000 that is about 0.00104,
    // a time constant of 960 calls, which is 20 ms when called once per sample. The floor of 1
    // keeps the step at or below 1 - e^-1 for tiny rates.
    glide = 1.0 - std::exp (-1.0 / std::max (1.0, 0.02 * rate));
    coefficients = target = {};
    coefficientsSet = false;
    // Clamped frequencies are at least 1, so -1 forces the next update to recompute the targets.
    lastFrequencyA = lastFrequencyB = -1.0;
    clearStates();
}

void Crossover::clearStates() noexcept
{
    for (auto& channelStates : states)
        channelStates.fill (0.0);
}

bool Crossover::areStatesInRange() const noexcept
{
    return allInAudioRange (states[0].data(), (int) states[0].size())
           && allInAudioRange (states[1].data(), (int) states[1].size());
}

void Crossover::computeSection (double frequency, double sampleRate, double& allpass, double& lowpass) noexcept
{
    // The allpass coefficient is (sin w - 1) / cos w and the lowpass coefficient is (a + 1) / 2.
    // For example, at fs/8 (w = π/4), a ≈ -0.414 and the lowpass ≈ 0.293. A zero rate gives w = 0,
    // so a = -1 and the lowpass is 0.
    const auto w = sampleRate != 0.0 ? 2.0 * pi * frequency / sampleRate : 0.0;
    const auto c = std::cos (w);
    allpass = c != 0.0 ? (std::sin (w) - 1.0) / c : 0.0;
    lowpass = (allpass + 1.0) / 2.0;
}

void Crossover::updateCoefficients (double frequencyA, double frequencyB) noexcept
{
    // The floor of 1 keeps the clamp's upper bound from dropping below its lower bound when the
    // rate is under 2.
    const auto nyquist = std::max (1.0, rate / 2.0);
    frequencyA = std::clamp (frequencyA, 1.0, nyquist);
    frequencyB = std::clamp (frequencyB, 1.0, nyquist);

    if (frequencyA != lastFrequencyA || frequencyB != lastFrequencyB)
    {
        // min and max let the two frequencies arrive in either order.
        computeSection (std::min (frequencyA, frequencyB), rate, target.allpassLow, target.lowpassLow);
        computeSection (std::max (frequencyA, frequencyB), rate, target.allpassHigh, target.lowpassHigh);
        lastFrequencyA = frequencyA;
        lastFrequencyB = frequencyB;
    }

    // The first update after reset or settleAt jumps straight to the targets instead of gliding.
    if (!coefficientsSet)
    {
        coefficients = target;
        coefficientsSet = true;
        return;
    }

    coefficients.allpassLow += (target.allpassLow - coefficients.allpassLow) * glide;
    coefficients.lowpassLow += (target.lowpassLow - coefficients.lowpassLow) * glide;
    coefficients.allpassHigh += (target.allpassHigh - coefficients.allpassHigh) * glide;
    coefficients.lowpassHigh += (target.lowpassHigh - coefficients.lowpassHigh) * glide;
}

void Crossover::settleAt (double frequencyA, double frequencyB) noexcept
{
    // Clearing the flag makes the update below jump straight to the targets.
    coefficientsSet = false;
    updateCoefficients (frequencyA, frequencyB);
}

bool Crossover::isSettledAt (double frequencyA, double frequencyB) const noexcept
{
    const auto nyquist = std::max (1.0, rate / 2.0);
    // A coefficient counts as settled when one more glide step would not change it in double
    // precision.
    const auto settled = [this] (double value, double goal) { return value + (goal - value) * glide == value; };

    return coefficientsSet && std::clamp (frequencyA, 1.0, nyquist) == lastFrequencyA
           && std::clamp (frequencyB, 1.0, nyquist) == lastFrequencyB
           && settled (coefficients.allpassLow, target.allpassLow)
           && settled (coefficients.lowpassLow, target.lowpassLow)
           && settled (coefficients.allpassHigh, target.allpassHigh)
           && settled (coefficients.lowpassHigh, target.lowpassHigh);
}

Crossover::Bands Crossover::split (int channel, double input) noexcept
{
    // The channel indexes states without a check; splitBlock and areStatesInRange use channels 0
    // and 1.
    auto& s = states[(size_t) channel];
    const auto& c = coefficients;

    // The slots are s[0..1] for the high lowpass pair, s[2] for the high allpass, s[3..4] for the
    // low lowpass pair, s[5] for the low allpass and s[6] for the high band's allpass. splitBlock
    // must keep the same mapping. The high band goes through the low allpass so that its phase
    // matches the other two bands.
    const auto lowerPart = lowpass (lowpass (input, c.lowpassHigh, s[0]), c.lowpassHigh, s[1]);
    const auto upperPart = allpass (input, c.allpassHigh, s[2]) - lowerPart;

    Bands bands;
    bands.low = lowpass (lowpass (lowerPart, c.lowpassLow, s[3]), c.lowpassLow, s[4]);
    bands.mid = allpass (lowerPart, c.allpassLow, s[5]) - bands.low;
    bands.high = allpass (upperPart, c.allpassLow, s[6]);
    return bands;
}

void Crossover::splitBlock (const double* left, const double* right, double* lowLeft, double* lowRight, double* midLeft,
                            double* midRight, double* highLeft, double* highRight, int numSamples) noexcept
{
    // Splatted once, so the whole block uses the current coefficients with no glide inside it.
    const auto lowpassHigh = splat (coefficients.lowpassHigh), allpassHigh = splat (coefficients.allpassHigh);
    const auto lowpassLow = splat (coefficients.lowpassLow), allpassLow = splat (coefficients.allpassLow);
    DoublePair s[7];

    // States are loaded here and written back after the loop, so split and splitBlock can share
    // the same states in turn.
    for (size_t i = 0; i < 7; ++i)
        s[i] = makePair (states[0][i], states[1][i]);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto input = makePair (left[i], right[i]);
        const auto lowerPart = lowpass (lowpass (input, lowpassHigh, s[0]), lowpassHigh, s[1]);
        const auto upperPart = allpass (input, allpassHigh, s[2]) - lowerPart;
        const auto low = lowpass (lowpass (lowerPart, lowpassLow, s[3]), lowpassLow, s[4]);
        const auto mid = allpass (lowerPart, allpassLow, s[5]) - low;
        const auto high = allpass (upperPart, allpassLow, s[6]);

        lowLeft[i] = low[0];
        lowRight[i] = low[1];
        midLeft[i] = mid[0];
        midRight[i] = mid[1];
        highLeft[i] = high[0];
        highRight[i] = high[1];
    }

    for (size_t i = 0; i < 7; ++i)
    {
        states[0][i] = s[i][0];
        states[1][i] = s[i][1];
    }
}
} // namespace Tessavon::CppFx::Vott
