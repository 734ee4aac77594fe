#include "modules/dsp/VottCrossover.h"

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
    return std::abs (value) < 1.0e-20 ? 0.0 : value;
}

double lowpass (double input, double g, double& state) noexcept
{
    const auto e = (input - state) * g;
    const auto output = state + e;
    state = flushed (output + e);
    return output;
}

double allpass (double input, double k, double& state) noexcept
{
    const auto w = input - k * state;
    const auto output = k * w + state;
    state = flushed (w);
    return output;
}
} // namespace

void Crossover::reset (double sampleRate) noexcept
{
    rate = sampleRate;
    glide = 1.0 - std::exp (-1.0 / std::max (1.0, 0.02 * rate));
    coefficients = target = {};
    coefficientsSet = false;
    lastFrequencyA = lastFrequencyB = -1.0;
    clearStates();
}

void Crossover::clearStates() noexcept
{
    for (auto& channelStates : states)
        channelStates.fill (0.0);
}

bool Crossover::areStatesFinite() const noexcept
{
    return areFinite (states[0].data(), (int) states[0].size()) && areFinite (states[1].data(), (int) states[1].size());
}

void Crossover::computeSection (double frequency, double sampleRate, double& allpass, double& lowpass) noexcept
{
    const auto w = sampleRate != 0.0 ? 2.0 * pi * frequency / sampleRate : 0.0;
    const auto c = std::cos (w);
    allpass = c != 0.0 ? (std::sin (w) - 1.0) / c : 0.0;
    lowpass = (allpass + 1.0) / 2.0;
}

void Crossover::updateCoefficients (double frequencyA, double frequencyB) noexcept
{
    const auto nyquist = std::max (1.0, rate / 2.0);
    frequencyA = std::clamp (frequencyA, 1.0, nyquist);
    frequencyB = std::clamp (frequencyB, 1.0, nyquist);

    if (frequencyA != lastFrequencyA || frequencyB != lastFrequencyB)
    {
        computeSection (std::min (frequencyA, frequencyB), rate, target.allpassLow, target.lowpassLow);
        computeSection (std::max (frequencyA, frequencyB), rate, target.allpassHigh, target.lowpassHigh);
        lastFrequencyA = frequencyA;
        lastFrequencyB = frequencyB;
    }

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

Crossover::Bands Crossover::split (int channel, double input) noexcept
{
    auto& s = states[(size_t) channel];
    const auto& c = coefficients;

    const auto lowerPart = lowpass (lowpass (input, c.lowpassHigh, s[0]), c.lowpassHigh, s[1]);
    const auto upperPart = allpass (input, c.allpassHigh, s[2]) - lowerPart;

    Bands bands;
    bands.low = lowpass (lowpass (lowerPart, c.lowpassLow, s[3]), c.lowpassLow, s[4]);
    bands.mid = allpass (lowerPart, c.allpassLow, s[5]) - bands.low;
    bands.high = allpass (upperPart, c.allpassLow, s[6]);
    return bands;
}
} // namespace Tessavon::CppFx::Vott
