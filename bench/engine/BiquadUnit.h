#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace KestraBench
{
inline constexpr int blockSize = 512;
inline constexpr double sampleRate = 48000.0;

/** Two channels of pink noise at about -12 dBFS RMS, the same every run. */
inline juce::AudioBuffer<double> makePinkNoise (int numChannels, int numSamples)
{
    juce::AudioBuffer<double> noise (numChannels, numSamples);
    juce::Random random (42);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Three-pole approximation of a -3 dB/octave slope over white noise.
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        auto* data = noise.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto white = random.nextDouble() * 2.0 - 1.0;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            data[i] = b0 + b1 + b2 + white * 0.1848;
        }
    }

    double sumOfSquares = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            sumOfSquares += noise.getSample (ch, i) * noise.getSample (ch, i);

    const auto rms = std::sqrt (sumOfSquares / (numChannels * numSamples));
    noise.applyGain (std::pow (10.0, -12.0 / 20.0) / rms);
    return noise;
}

/** The calibration: a plain scalar Direct Form I biquad in double, run on one channel of a stereo
    pair and then on the other. */
struct PlainStereoBiquad
{
    double b0, b1, b2, a1, a2;
    double history[2][4] = {};

    void process (double* const* channels, int numSamples) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* data = channels[ch];
            auto& h = history[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = data[i];
                const auto y = b0 * x + b1 * h[0] + b2 * h[1] - a1 * h[2] - a2 * h[3];
                h[1] = h[0];
                h[0] = x;
                h[3] = h[2];
                h[2] = y;
                data[i] = y;
            }
        }
    }
};

/** A 1 kHz peak of +6 dB, Q 1, at 48 kHz; read through a volatile so that the compiler cannot fold it. */
inline PlainStereoBiquad makeCalibrationBiquad()
{
    static volatile double frequency = 1000.0, q = 1.0, gainDb = 6.0;
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha * a) / a0, -2.0 * std::cos (w) / a0,
            (1.0 - alpha / a) / a0};
}

/** Nanoseconds per stereo frame of the calibration biquad on 512-frame blocks of the benchmark
    signal, each block timed alone as the module benchmarks time theirs: the fastest block of many
    and their mean, measured once per process. */
struct BiquadUnitTimes
{
    double fastest, mean;
};

inline const BiquadUnitTimes& biquadUnitTimes()
{
    static const BiquadUnitTimes times = []
    {
        const auto noise = makePinkNoise (2, blockSize);
        juce::AudioBuffer<double> buffer (2, blockSize);
        auto biquad = makeCalibrationBiquad();
        constexpr int numBlocks = 10000;
        auto fastest = 1.0e300, total = 0.0;

        for (int block = 0; block < numBlocks; ++block)
        {
            buffer.makeCopyOf (noise, true);
            const auto start = std::chrono::steady_clock::now();
            biquad.process (buffer.getArrayOfWritePointers(), blockSize);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const auto perFrame = std::chrono::duration<double, std::nano> (elapsed).count() / blockSize;
            fastest = std::min (fastest, perFrame);
            total += perFrame;
        }

        return BiquadUnitTimes{fastest, total / numBlocks};
    }();

    return times;
}

/** The fastest of biquadUnitTimes. */
inline double biquadUnitNanoseconds()
{
    return biquadUnitTimes().fastest;
}
} // namespace KestraBench
