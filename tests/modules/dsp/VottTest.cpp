/*
 * Tests the Vott module through its registry entry and through the static Processor and
 * DynamicsUnit helpers. The tests cover grid snapping, the static gain curves, the upward units'
 * 40 dB lift in silence, latency, the trace channels, gain reduction publishing and buffers the
 * module leaves untouched. The amount-zero test compares the output with two local first-order
 * allpass sections, scaled by 2 dB and shifted by the reported latency. makeVott applies settings
 * before prepare, so each test's values are in place for the first block.
 */
#include "LatencyProbe.h"
#include "ModuleTestHost.h"

#include "modules/dsp/VottDynamicsUnit.h"
#include "modules/dsp/VottProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace VottTests
{
using KestraTest::ModuleTestHost;
using Tessavon::CppFx::Vott::DynamicsUnit;
using Tessavon::CppFx::Vott::Processor;

namespace
{
constexpr auto vottId = "vx_cppfx_vott";
constexpr double pi = juce::MathConstants<double>::pi;

// Takes ownership of the created module, applies each index/value pair in order and only then
// prepares it at the given rate and block size.
std::unique_ptr<Tessavon::CppModuleProcessor> makeVott (std::vector<std::pair<int, float>> settings, double rate,
                                                        int blockSize)
{
    std::unique_ptr<Tessavon::CppModuleProcessor> vott (Tessavon::CppFx::findModuleEntry (vottId)->create());

    for (const auto& [index, value] : settings)
        vott->setParameter (index, value);

    vott->prepare (rate, blockSize);
    return vott;
}

/** A first-order allpass section: w = v - k s, out = k w + s. */
struct Allpass
{
    // k comes from allpassCoefficient; state holds the previous w and starts at zero.
    double k, state = 0.0;

    // Computes out = k (v - k s) + s with a single state value, so the magnitude is 1 at every
    // frequency and only the phase changes (for |k| < 1).
    double process (double v)
    {
        const auto w = v - k * state;
        const auto out = k * w + state;
        state = w;
        return out;
    }
};

// Uses the normalised angle w = 2 pi f / rate. For 2500 Hz at 48 kHz: w ≈ 0.3272, sin w ≈ 0.3214,
// cos w ≈ 0.9469, so k ≈ -0.717.
double allpassCoefficient (double frequency, double rate)
{
    const auto w = 2.0 * pi * frequency / rate;
    return (std::sin (w) - 1.0) / std::cos (w);
}

// A 60 Hz tone at 0.8 plus a 6 kHz tone at 0.3 at sample t, so the low and high bands see very
// different levels; peaks stay within 1.1.
double loudLowAndHigh (int t, double rate)
{
    return 0.8 * std::sin (2.0 * pi * 60.0 * t / rate) + 0.3 * std::sin (2.0 * pi * 6000.0 * t / rate);
}
} // namespace

// Each value is clamped into [lo, hi] and rounded to the nearest of steps equal intervals from lo.
// In the first case a step is 1000 / 100099 ≈ 0.00999, so 1.0 is about 100.1 steps; that rounds to
// 100, giving 100000 / 100099 ≈ 0.99901.
TEST (Vott, GridRuleSnapsOntoEqualSteps)
{
    struct Case
    {
        double x, lo, hi, steps, expected;
    };

    const Case cases[] = {
        {1.0, 0.0, 1000.0, 100099.0, 0.9990109791306606}, // the 1 ms attack
        {-5.0, 0.0, 1000.0, 100099.0, 0.0},               // below the range
        {5000.0, 0.0, 1000.0, 100099.0, 1000.0},          // above the range
        {282.0, 1.0, 3000.0, 299999.0, 281.9972399908},   // a release at time 0 %
        {4.1 - 1.0 + 1.0, 1.0, 100.0, 9999.0, 4.099009900990099},
        {66.7, 1.0, 100.0, 9999.0, 66.70297029702971},
        {-40.8, -60.0, 0.0, 6099.0, -40.796851942941466},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Processor::snapToGrid (c.x, c.lo, c.hi, c.steps), c.expected, 1.0e-9) << c.x;
}

// With amount zero the output must be the input through the 2500 Hz and then the 88 Hz allpass,
// times 10^(2/20) ≈ 1.2589, delayed by the latency. The reference is kept undelayed across all
// blocks, so output sample t is compared with reference sample t - delay, or with zero for the
// first 96.
TEST (Vott, AmountZeroGivesTheAllpassedInputTwoDecibelsLouderAndDelayed)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const auto vott = makeVott ({{Processor::amountIndex, 0.0f}}, rate, blockSize);
    const auto delay = vott->getLatencySamples();
    // The ASSERT ends the test here, so a wrong latency does not produce thousands of shifted
    // mismatches.
    ASSERT_EQ (delay, 96);

    Allpass high{allpassCoefficient (2500.0, rate)}, low{allpassCoefficient (88.0, rate)};
    std::vector<double> reference;
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-0.5, 0.5);
    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
    double* channels[] = {left.data(), right.data()};
    const auto gain = std::pow (10.0, 2.0 / 20.0);

    for (int b = 0; b < 20; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = noise (random);
            // Both channels get the same noise, so the right output must equal the left exactly.
            right[(size_t) i] = left[(size_t) i];
            reference.push_back (low.process (high.process (left[(size_t) i])));
        }

        vott->process (channels, 2, blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = b * blockSize + i;
            const auto expected = t >= delay ? gain * reference[(size_t) (t - delay)] : 0.0;
            ASSERT_NEAR (left[(size_t) i], expected, 1.0e-9) << "sample " << t;
            ASSERT_EQ (right[(size_t) i], left[(size_t) i]);
        }
    }
}

// One second of silence (48000 samples at 48 kHz) must leave the upward unit exactly at its 40 dB
// limit. After that, a single sample at 0.5 must bring the gain below 1 dB without going negative.
TEST (Vott, SilenceLiftsUpwardUnitsToFortyDecibelsAndSignalPullsThemDownAtOnce)
{
    constexpr double rate = 48000.0;
    DynamicsUnit unit (DynamicsUnit::Direction::upward);
    unit.prepare (rate);

    for (int i = 0; i < 48000; ++i)
    {
        double l = 0.0, r = 0.0;
        unit.processSample (l, r, -40.0, 4.1, 1.0, 282.0);
    }

    EXPECT_EQ (unit.getGainDb(), 40.0);

    // The gate has only begun to open, so the 1 ms attack shrinks to a single sample.
    double l = 0.5, r = 0.5;
    unit.processSample (l, r, -40.0, 4.1, 1.0, 282.0);
    EXPECT_LT (unit.getGainDb(), 1.0);
    EXPECT_GE (unit.getGainDb(), 0.0);
}

// Downward, 20 dB over the threshold with ratio 5 gives 20 (1/5 - 1) = -16. Upward, 10 dB under
// with ratio 2 gives +5, and a level of -999 is capped at 40. Ratio 1 gives 0.
TEST (Vott, StaticCurves)
{
    struct Case
    {
        DynamicsUnit::Direction direction;
        double level, threshold, ratio, expected;
    };

    constexpr auto up = DynamicsUnit::Direction::upward, down = DynamicsUnit::Direction::downward;
    const Case cases[] = {
        {down, -10.0, -30.0, 5.0, -16.0},                          // 20 dB over, slope -0.8
        {down, -40.0, -30.0, 5.0, 0.0},                            // under the knee
        {down, -30.0, -30.0, 5.0, -0.8 * 6.002400960384153 / 4.0}, // mid-knee: s h^2 / 2W
        {up, -50.0, -40.0, 2.0, 5.0},                              // 10 dB under, lifted by half
        {up, -999.0, -40.0, 2.0, 40.0},                            // limited to 40 dB
        {up, -20.0, -40.0, 2.0, 0.0},                              // above: nothing
        {down, 0.0, -30.0, 1.0, 0.0},                              // ratio 1
    };

    for (const auto& c : cases)
        EXPECT_NEAR (DynamicsUnit::targetGainDb (c.direction, c.level, c.threshold, c.ratio), c.expected, 1.0e-9)
            << c.level << " " << c.threshold;
}

// The reported latency must equal the delay LatencyProbe measures through a host at block size
// 512, for each rate.
TEST (Vott, ReportedLatencyEqualsTheMeasuredDelay)
{
    struct Case
    {
        double rate;
        int latency;
    };

    for (const auto& c : {Case{44100.0, 88}, Case{48000.0, 96}, Case{96000.0, 192}, Case{176400.0, 354}})
    {
        ModuleTestHost host (vottId, c.rate, 512);
        EXPECT_EQ (host.module().getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ (KestraTest::LatencyProbe::measuredDelay (host, 512), c.latency) << c.rate;
    }
}

// Six-channel and three-channel instances run the same stereo signal. Channel 2 must equal the sum
// of the band traces on channels 3 to 5, and must be identical when those channels are absent.
// Each block, value band + 1 must equal that band's lowest trace value; minima start at 0, so the
// expectation is never above 0.
TEST (Vott, TracesCarryTheBandReductionAndTheirSum)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const auto six = makeVott ({}, rate, blockSize);
    const auto three = makeVott ({}, rate, blockSize);

    juce::AudioBuffer<double> wide (6, blockSize), narrow (3, blockSize);

    for (int b = 0; b < 8; ++b)
    {
        wide.clear();
        narrow.clear();

        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                wide.setSample (ch, i, loudLowAndHigh (b * blockSize + i, rate));
                narrow.setSample (ch, i, loudLowAndHigh (b * blockSize + i, rate));
            }

        six->process (const_cast<double**> (wide.getArrayOfWritePointers()), 6, blockSize);
        three->process (const_cast<double**> (narrow.getArrayOfWritePointers()), 3, blockSize);

        double minima[3] = {};

        for (int i = 0; i < blockSize; ++i)
        {
            const auto sum = wide.getSample (3, i) + wide.getSample (4, i) + wide.getSample (5, i);
            ASSERT_NEAR (wide.getSample (2, i), sum, 1.0e-12);
            ASSERT_EQ (narrow.getSample (2, i), wide.getSample (2, i));

            for (int band = 0; band < 3; ++band)
                minima[band] = std::min (minima[band], wide.getSample (3 + band, i));
        }

        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (six->getGainReductionValue (band + 1), minima[band]) << "band " << band;
    }

    // After eight blocks the 0.8 low tone must have pushed band 1 below -3, and value 0 must lie
    // lower still.
    EXPECT_LT (six->getGainReductionValue (1), -3.0); // the loud low band is pressed down
    EXPECT_LT (six->getGainReductionValue (0), six->getGainReductionValue (1));
}

// Prepared for 512 samples but fed four calls of 128. Value 0 must stay 0 after 128, 256 and 384
// samples and turn negative only once the fourth call completes a 512-sample window.
TEST (Vott, MainReductionIsPublishedPerWindowOfThePreparedBlockSize)
{
    constexpr double rate = 48000.0;
    const auto vott = makeVott ({}, rate, 512);
    juce::AudioBuffer<double> buffer (6, 128);
    int t = 0;

    for (int call = 1; call <= 4; ++call)
    {
        for (int i = 0; i < 128; ++i, ++t)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, loudLowAndHigh (t, rate));

        vott->process (const_cast<double**> (buffer.getArrayOfWritePointers()), 6, 128);

        if (call < 4)
        {
            EXPECT_EQ (vott->getGainReductionValue (0), 0.0) << "call " << call;
        }
    }

    EXPECT_LT (vott->getGainReductionValue (0), 0.0);
}

// Low 900 with high 600 must give, bit for bit, the output of low 600 with high 900.
TEST (Vott, CrossedFrequencySettingsSwapTheSplits)
{
    constexpr double rate = 48000.0;
    const auto a =
        makeVott ({{Processor::frequencyLowIndex, 900.0f}, {Processor::frequencyHighIndex, 600.0f}}, rate, 256);
    const auto b =
        makeVott ({{Processor::frequencyLowIndex, 600.0f}, {Processor::frequencyHighIndex, 900.0f}}, rate, 256);

    juce::AudioBuffer<double> first (2, 256), second (2, 256);

    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                first.setSample (ch, i, loudLowAndHigh (block * 256 + i, rate));
                second.setSample (ch, i, loudLowAndHigh (block * 256 + i, rate));
            }

        a->process (const_cast<double**> (first.getArrayOfWritePointers()), 2, 256);
        b->process (const_cast<double**> (second.getArrayOfWritePointers()), 2, 256);

        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (first.getSample (0, i), second.getSample (0, i));
    }
}

// A single channel, a null second channel and a call after release must each leave both buffers
// unchanged.
TEST (Vott, BuffersItCannotProcessAreLeftAlone)
{
    const auto vott = makeVott ({}, 48000.0, 64);
    std::vector<double> left (64, 0.25), right (64, -0.25);

    double* mono[] = {left.data()};
    vott->process (mono, 1, 64);

    double* missingRight[] = {left.data(), nullptr};
    vott->process (missingRight, 2, 64);

    vott->release();
    double* stereo[] = {left.data(), right.data()};
    vott->process (stereo, 2, 64);

    EXPECT_EQ (left, std::vector<double> (64, 0.25));
    EXPECT_EQ (right, std::vector<double> (64, -0.25));
}

// Index 4 is one past the last gain reduction output and index 17 one past the last parameter, so
// both lookups must fail.
TEST (Vott, DescribesItself)
{
    ModuleTestHost host (vottId);
    auto& module = host.module();
    const auto& descriptor = host.descriptor();

    EXPECT_EQ (descriptor.numOutputChannels, 6);
    EXPECT_EQ (descriptor.supportsOversampling, 0);
    ASSERT_EQ (descriptor.numGainReductionOutputs, 4);
    EXPECT_STREQ (descriptor.gainReductionOutputs[1].id, "gainReduction_low");
    EXPECT_EQ (descriptor.gainReductionOutputs[3].channel, 5);
    EXPECT_EQ (descriptor.gainReductionOutputs[3].group, 6);
    EXPECT_EQ (module.getGainReductionOutputChannel (4), -1);

    const auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();
    ASSERT_EQ (module.getNumTooltips(), 18);
    Tessavon::CppFx::TooltipInfo tooltip;
    ASSERT_TRUE (module.getTooltipInfo (17, &tooltip));
    EXPECT_STREQ (tooltip.paramId, "vott/highOutputGain");
    EXPECT_TRUE (module.getModuleDescription().startsWith ("The Vott module"));

    ASSERT_EQ (module.getNumParameters(), 17);
    ASSERT_TRUE (module.getParameterInfo (Processor::showTabIndex, info.get()));
    EXPECT_STREQ (info->id, "vott/showTab");
    ASSERT_EQ (info->numChoices, 4);
    ASSERT_EQ (info->numChoiceGroups, 4);
    EXPECT_EQ (info->choiceGroups[2].numIds, 4);
    EXPECT_STREQ (info->choiceGroups[2].ids[0], "vott/midInputGain");
    EXPECT_STREQ (info->choiceGroups[3].ids[3], "vott/highOutputGain");

    ASSERT_TRUE (module.getParameterInfo (Processor::highOutputGainIndex, info.get()));
    EXPECT_STREQ (info->id, "vott/highOutputGain");
    EXPECT_FALSE (module.getParameterInfo (17, info.get()));
}
} // namespace VottTests
