/*
 * Tests the gain module, both directly and hosted under its type id: its parameter, descriptor and
 * tooltip metadata, rounding to a 0.01 dB grid counted from -70, rejection of other indices and
 * non-finite values, silence at -70 dB and below, a linear 10 ms ramp to each new gain, and
 * handling of null and empty input. Most checks feed a constant level, so each output sample reads
 * directly as the gain factor applied.
 */
#include "modules/dsp/GainProcessor.h"

#include "ModuleTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GainProcessorTests
{
using KestraTest::ModuleTestHost;
using namespace Tessavon::CppFx;

namespace
{
// Every channel holds the same value, so with 1.0 each output sample equals the factor applied to
// it.
juce::AudioBuffer<double> constantBuffer (int numChannels, int numSamples, double value)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);

    return buffer;
}
} // namespace

// Metadata: the range is -70 to 24 dB with a 0.01 step and skew centre 0. The descriptor reports
// two inputs and two outputs, no gain reduction and no oversampling. Tooltip 0 belongs to
// device/enabled and tooltip 1 to the gain.
TEST (GainModule, DescribesItsParameterAndTooltips)
{
    ModuleTestHost host ("vx_cppfx_gain");
    auto info = std::make_unique<ParameterInfo>();
    ASSERT_TRUE (host.module().getParameterInfo (0, info.get()));
    EXPECT_STREQ (info->id, "gain/gain");
    EXPECT_STREQ (info->name, "Gain");
    EXPECT_STREQ (info->unit, "dB");
    EXPECT_EQ (info->minimum, -70.0f);
    EXPECT_EQ (info->maximum, 24.0f);
    EXPECT_EQ (info->defaultValue, 0.0f);
    EXPECT_EQ (info->step, 0.01f);
    EXPECT_EQ (info->uiPosition, 1);
    EXPECT_STREQ (info->widgetType, "slider");
    EXPECT_STREQ (info->widgetStyle, "knobCenterFill");
    EXPECT_EQ (info->hasSkewCentre, 1);
    EXPECT_EQ (info->skewCentre, 0.0f);
    EXPECT_EQ (info->numChoices, 0);
    EXPECT_EQ (info->latencyUnit, 0);

    const auto& d = host.descriptor();
    EXPECT_STREQ (
        d.description,
        "The Gain module provides straightforward gain control for effective gain staging in your effect chain.");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.reportsGainReduction, 0);
    EXPECT_EQ (d.supportsOversampling, 0);

    ASSERT_EQ (host.module().getNumTooltips(), 2);
    TooltipInfo tip;
    ASSERT_TRUE (host.module().getTooltipInfo (0, &tip));
    EXPECT_STREQ (tip.paramId, "device/enabled");
    ASSERT_TRUE (host.module().getTooltipInfo (1, &tip));
    EXPECT_STREQ (tip.paramId, "gain/gain");
    EXPECT_STREQ (tip.description, "Adjusts the overall output level of the signal.");
}

TEST (GainModule, SnapsToTheGridFromMinus70)
{
    struct Case
    {
        float value;
        double stored;
    };

    // Values are rounded to the nearest step above -70 and clamped to the range. For example,
    // 3.004 gives 7300.4 steps, stored as 7300, while 3.006 gives 7300.6, stored as 7301. -69.996
    // rounds down to step 0 and -69.994 up to step 1. 24.5 and -80 clamp to the ends.
    for (const auto c :
         {Case{3.004f, 7300 * 0.01 - 70.0}, Case{3.006f, 7301 * 0.01 - 70.0}, Case{24.5f, 24.0}, Case{-80.0f, -70.0},
          Case{-69.996f, -70.0}, Case{-69.994f, 1 * 0.01 - 70.0}, Case{0.0f, 0.0}, Case{-6.0f, 6400 * 0.01 - 70.0}})
    {
        Gain::Processor gain;
        gain.setParameter (0, c.value);
        EXPECT_EQ (gain.getGainDecibels(), c.stored) << c.value;
    }

    // The stored value is the step count times 0.01 minus 70, not the decimal it rounds to, so
    // every expectation uses that same expression.
    EXPECT_EQ (7301 * 0.01 - 70.0, 3.010000000000005);
}

TEST (GainModule, IgnoresOtherIndicesAndNonFiniteValues)
{
    Gain::Processor gain;
    gain.setParameter (0, -6.0f);

    for (const auto value : {NAN, INFINITY, -INFINITY})
        gain.setParameter (0, value);

    gain.setParameter (1, 12.0f);
    gain.setParameter (-1, 12.0f);
    // Only the -6 dB setting took effect: NaN, both infinities and indices 1 and -1 are all
    // rejected.
    EXPECT_EQ (gain.getGainDecibels(), 6400 * 0.01 - 70.0);
}

TEST (GainModule, SilentAtOrBelowMinus70)
{
    for (const auto value : {-70.0f, -75.0f, -1000.0f})
    {
        Gain::Processor gain;
        gain.setParameter (0, value);
        // The value is set before prepare, so it applies at once, and the first sample is already
        // silent.
        gain.prepare (48000.0, 64);
        auto buffer = constantBuffer (2, 64, 0.75);
        gain.process (const_cast<double**> (buffer.getArrayOfWritePointers()), 2, 64);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.0);
    }

    // -70 dB maps to a factor of exactly zero, while one step above it, -69.99, still lets signal
    // through.
    EXPECT_EQ (Gain::Processor::decibelsToFactor (-70.0), 0.0);
    EXPECT_GT (Gain::Processor::decibelsToFactor (-69.99), 0.0);
}

TEST (GainModule, RampsLinearlyOver10msAndLandsExactly)
{
    struct Case
    {
        double rate;
        int rampLength;
    };

    // At 44.1 kHz the ramp is 441 samples and at 48 kHz it is 480, both 10 ms. A zero or negative
    // rate falls back to the 441-sample length.
    for (const auto c : {Case{44100.0, 441}, Case{48000.0, 480}, Case{0.0, 441}, Case{-5.0, 441}})
    {
        SCOPED_TRACE (c.rate);
        ModuleTestHost host ("vx_cppfx_gain", c.rate, 1024);
        host.setParameter ("gain/gain", -70.0f);
        auto buffer = constantBuffer (2, 1024, 1.0);
        host.process (buffer);

        const auto step = -1.0 / c.rampLength;

        for (int i = 0; i < c.rampLength - 1; ++i)
        {
            // Sample i equals 1 + (i + 1) · step, so the first sample has already moved one step.
            // At 48 kHz, sample 0 is 1 − 1/480 and sample 479 lands exactly on 0.
            ASSERT_NEAR (buffer.getSample (0, i), 1.0 + (i + 1) * step, 1e-12) << i;
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
        }

        // The second-to-last ramp sample is still above zero, so the ramp does not reach its
        // target early.
        ASSERT_GT (buffer.getSample (0, c.rampLength - 2), 0.0);

        for (int i = c.rampLength - 1; i < 1024; ++i)
            ASSERT_EQ (buffer.getSample (0, i), 0.0) << i;
    }
}

TEST (GainModule, SameGainAgainDoesNotRestartTheRamp)
{
    ModuleTestHost host ("vx_cppfx_gain", 48000.0, 512);
    host.setParameter (0, -6.0f);
    auto first = constantBuffer (2, 100, 1.0);
    host.process (first);

    host.setParameter (0, -6.0f);
    auto second = constantBuffer (2, 512, 1.0);
    host.process (second);

    const auto target = Gain::Processor::decibelsToFactor (6400 * 0.01 - 70.0);
    // The ramp began in the first 100-sample block. Sending the same value again does not restart
    // it, so sample 378 is still ramping and sample 379, the 480th overall, sits on the target.
    EXPECT_NE (second.getSample (0, 378), target);
    EXPECT_EQ (second.getSample (0, 379), target); // 100 + 380 = 480 samples in all
}

TEST (GainModule, ChangeWhileUnpreparedTakesEffectWithoutRamp)
{
    Gain::Processor gain;
    gain.prepare (48000.0, 64);
    gain.release();
    gain.setParameter (0, -6.0f);

    auto buffer = constantBuffer (2, 64, 1.0);
    gain.process (const_cast<double**> (buffer.getArrayOfWritePointers()), 2, 64);
    // After release, a change skips the ramp and applies from the first sample, just as it does on
    // a processor that was never prepared.
    EXPECT_EQ (buffer.getSample (0, 0), Gain::Processor::decibelsToFactor (6400 * 0.01 - 70.0));

    Gain::Processor fresh;
    fresh.setParameter (0, 6.0f);
    auto other = constantBuffer (1, 8, 1.0);
    fresh.process (const_cast<double**> (other.getArrayOfWritePointers()), 1, 8);
    EXPECT_EQ (other.getSample (0, 0), Gain::Processor::decibelsToFactor (7600 * 0.01 - 70.0));
}

TEST (GainModule, ProcessesEveryChannelAndSkipsNullOnes)
{
    Gain::Processor gain;
    gain.setParameter (0, -6.0f);
    gain.prepare (48000.0, 16);

    auto buffer = constantBuffer (3, 16, 1.0);
    double* channels[] = {buffer.getWritePointer (0), nullptr, buffer.getWritePointer (2)};
    gain.process (channels, 3, 16);

    const auto factor = Gain::Processor::decibelsToFactor (6400 * 0.01 - 70.0);
    EXPECT_EQ (buffer.getSample (0, 15), factor);
    EXPECT_EQ (buffer.getSample (1, 15), 1.0);
    EXPECT_EQ (buffer.getSample (2, 15), factor);

    // A null channel array, zero channels and zero samples each change nothing. Sample 0 therefore
    // keeps a single application of the factor rather than its square.
    gain.process (nullptr, 3, 16);
    gain.process (channels, 0, 16);
    gain.process (channels, 3, 0);
    EXPECT_EQ (buffer.getSample (0, 0), factor);
}
} // namespace GainProcessorTests
