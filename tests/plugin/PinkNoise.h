#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace KestraTest
{
/** Pink noise from seeded white noise through a fixed set of first-order filters (about
    -3 dB per octave from 20 Hz up), scaled by `gain`: the same samples for the same seed. */
inline std::vector<float> pinkNoise (int numSamples, juce::int64 seed, float gain = 0.1f)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

    for (auto& sample : samples)
    {
        const auto white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        sample = (float) ((b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362) * gain);
        b6 = white * 0.115926;
    }

    return samples;
}
} // namespace KestraTest
