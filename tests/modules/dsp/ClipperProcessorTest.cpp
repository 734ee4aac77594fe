/*
 * Checks the clipper processor: its transfer curve at several shape and ceiling settings, the
 * overshoot it reports as gain reduction and the trace it writes for it, the release of that
 * meter, and the ceiling clamp in postProcess. A local Block copies one input into several
 * channels and keeps their pointers for process. With five channels, channel 2 receives the trace
 * while 3 and 4 keep the input; with two channels no trace is written.
 */
#include "modules/dsp/ClipperProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ClipperProcessorTests
{
using Tessavon::CppFx::Clipper::Processor;

namespace
{
struct Block
{
    // Every channel starts as a copy of input. The pointers are taken once data is complete and
    // stay valid only while data is not resized.
    explicit Block (const std::vector<double>& input, int numChannels = 5)
        : data ((size_t) numChannels, input)
    {
        for (auto& channel : data)
            pointers.push_back (channel.data());
    }

    std::vector<std::vector<double>> data;
    std::vector<double*> pointers;
};

std::vector<double> sine (int length, double amplitude, double frequency = 1000.0)
{
    std::vector<double> samples ((size_t) length);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / 48000.0);

    return samples;
}

double peak (const std::vector<double>& samples)
{
    double p = 0.0;

    for (auto s : samples)
        p = std::max (p, std::abs (s));

    return p;
}
} // namespace

TEST (ClipperProcessor, CurveAndCeiling)
{
    struct Case
    {
        float shape, ceiling;
        double input, expected;
    };

    // Shape 50 passes 0.5 unchanged, since it is below the knee of 0.505, and bends 1.0 to
    // 0.88199. Shape 100 is a hard clip that passes 0.6 and stops 2.0 at 1.0. Shape 0 already
    // bends 0.1. A -6 dB ceiling brings 1.0 down to 0.49999, just under 10^-0.3 = 0.50119, and
    // leaves 0.1 alone.
    const Case cases[] = {
        {50.0f, 0.0f, 0.5, 0.5},    {50.0f, 0.0f, 0.6, 0.59885},   {50.0f, 0.0f, 1.0, 0.88199},
        {50.0f, 0.0f, 10.0, 1.0},   {50.0f, 0.0f, -1.0, -0.88199}, {100.0f, 0.0f, 0.6, 0.6},
        {100.0f, 0.0f, 2.0, 1.0},   {100.0f, 0.0f, -2.0, -1.0},    {0.0f, 0.0f, 0.1, 0.09975},
        {0.0f, 0.0f, 1.0, 0.76398}, {50.0f, -6.0f, 1.0, 0.49999},  {50.0f, -6.0f, 0.1, 0.1},
    };

    for (const auto& c : cases)
    {
        Processor clipper;
        clipper.setParameter (Processor::shapeParameter, c.shape);
        clipper.setParameter (Processor::ceilingParameter, c.ceiling);
        clipper.prepare (48000.0, 512);

        Block block ({c.input}, 2);
        clipper.process (block.pointers.data(), 2, 1);
        EXPECT_NEAR (block.data[0][0], c.expected, 1.0e-5) << "shape " << c.shape << " input " << c.input;
        EXPECT_EQ (block.data[0][0], block.data[1][0]);
    }

    EXPECT_DOUBLE_EQ (Processor::kneeForShape (50.0), 0.505);

    Processor clipper;
    clipper.setParameter (Processor::ceilingParameter, -6.0f);
    clipper.setParameter (Processor::pushParameter, 24.0f);
    clipper.prepare (48000.0, 512);
    // A sine of amplitude 4 pushed by 24 dB is far past the ceiling, yet its peak must stay at or
    // below 0.50119 and still be above 0.5.
    Block block (sine (2048, 4.0), 2);
    clipper.process (block.pointers.data(), 2, 2048);
    EXPECT_LE (peak (block.data[0]), std::pow (10.0, -0.3));
    EXPECT_GT (peak (block.data[0]), 0.5);
}

TEST (ClipperProcessor, ReportsTheDrivenOvershoot)
{
    struct Case
    {
        float push, mix;
        double amplitude, expectedReduction;
    };

    // The reduction follows amplitude times push gain. A 1.0 sine pushed 12 dB is 12 dB over the
    // ceiling. A 0.5 sine pushed 6 dB reaches 0.5 * 1.995 = 0.998, which is not over. A 0.5 sine
    // pushed 24 dB is 24 - 6.02, about 18 dB over. Mix 0 still reports the overshoot.
    const Case cases[] = {
        {0.0f, 100.0f, 1.0, 0.0}, {12.0f, 100.0f, 1.0, -12.0}, {12.0f, 0.0f, 1.0, -12.0},
        {6.0f, 50.0f, 0.5, 0.0},  {24.0f, 100.0f, 0.5, -18.0},
    };

    for (const auto& c : cases)
    {
        Processor clipper;
        clipper.setParameter (Processor::pushParameter, c.push);
        clipper.setParameter (Processor::mixParameter, c.mix);
        clipper.prepare (48000.0, 512);

        // 960 samples are twenty 1 kHz periods, so every case reaches its peak.
        const auto input = sine (960, c.amplitude);
        Block block (input);
        clipper.process (block.pointers.data(), 5, 960);

        const auto published = clipper.getGainReductionValue (0);
        EXPECT_NEAR (published, c.expectedReduction, 0.03) << "push " << c.push << " mix " << c.mix;

        if (c.mix == 0.0f)
        {
            EXPECT_EQ (block.data[0], input);
        }

        // Channel 2 carries the trace, whose lowest point is the published value; 3 and 4 the input.
        double lowest = 0.0;

        for (auto v : block.data[2])
        {
            EXPECT_LE (v, 0.0);
            lowest = std::min (lowest, v);
        }

        EXPECT_EQ (lowest, published);
        EXPECT_EQ (block.data[3], input);
        EXPECT_EQ (block.data[4], input);
    }
}

TEST (ClipperProcessor, MeterFallsWithASeventyFiveMillisecondRelease)
{
    Processor clipper;
    clipper.setParameter (Processor::pushParameter, 12.0f);
    clipper.prepare (48000.0, 512);

    Block loud (std::vector<double> (16, 1.0));
    clipper.process (loud.pointers.data(), 5, 16);
    // 12 dB of push on a constant 1.0 holds the trace at -20 * log10 (10^0.6) = -12 dB.
    const auto held = loud.data[2].back();
    EXPECT_NEAR (held, -20.0 * std::log10 (std::pow (10.0, 0.6)), 1.0e-9);

    Block quiet (std::vector<double> (3600, 0.0));
    clipper.process (quiet.pointers.data(), 5, 3600);
    // 3600 samples are 75 ms at 48 kHz. Falling by a factor of 1 - 1/3600 per sample, the trace
    // ends near -12 * 0.3679 = -4.41 dB.
    EXPECT_NEAR (quiet.data[2].back(), held * std::pow (1.0 - 1.0 / 3600.0, 3600.0), 1.0e-9);

    // Two channels carry no trace: the host reads the published value instead.
    Block stereo (std::vector<double> (16, 1.0), 2);
    clipper.process (stereo.pointers.data(), 2, 16);
    // Sixteen loud samples bring the published value straight back to -12 dB.
    EXPECT_NEAR (clipper.getGainReductionValue (0), held, 1.0e-9);
}

TEST (ClipperProcessor, PostProcessClampsToTheCeilingOnlyAtFullMix)
{
    struct Case
    {
        float mix;
        double expected;
    };

    const auto ceiling = std::pow (10.0, -0.3);

    // At full mix, 0.9 and -0.9 are clamped to the ceiling of 0.50119; at 99.99 % they pass
    // unchanged. 0.2 is below the ceiling in both cases.
    for (const auto& c : {Case{100.0f, ceiling}, Case{99.99f, 0.9}})
    {
        Processor clipper;
        clipper.setParameter (Processor::ceilingParameter, -6.0f);
        clipper.setParameter (Processor::mixParameter, c.mix);
        clipper.prepare (48000.0, 512);

        Block block ({0.9, -0.9, 0.2}, 2);
        clipper.postProcess (block.pointers.data(), 2, 3, 48000.0);

        for (const auto& channel : block.data)
        {
            EXPECT_DOUBLE_EQ (channel[0], c.expected) << "mix " << c.mix;
            EXPECT_DOUBLE_EQ (channel[1], -c.expected) << "mix " << c.mix;
            EXPECT_EQ (channel[2], 0.2);
        }
    }
}
} // namespace ClipperProcessorTests
