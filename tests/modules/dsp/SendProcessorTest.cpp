/*
 * Tests the Send module: its parameter and tooltip descriptions, how the output mode and send gain
 * route two input channels onto channels 2 and 3, the gain ramp, parameter snapping and rejected
 * values, and blocks that must be left untouched. Input buffers hold a distinct constant per
 * channel, so every output sample can be compared exactly with its expected product. Some tests
 * drive Processor directly; others go through ModuleTestHost by type id and parameter id.
 */
#include "modules/dsp/SendProcessor.h"

#include "ModuleTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace SendProcessorTests
{
using namespace Tessavon::CppFx;
using Send::Processor;

namespace
{
// Distinct constants for the left channel, the right channel and any channel past 1, so a
// misrouted sample cannot match by chance.
constexpr double leftIn = 0.5, rightIn = -0.25, spareIn = 0.125;

juce::AudioBuffer<double> inputBuffer (int numChannels, int numSamples)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch),
                                           ch == 0 ? leftIn : (ch == 1 ? rightIn : spareIn), numSamples);

    return buffer;
}

double factor (double decibels)
{
    return std::pow (10.0, decibels * 0.05);
}
} // namespace

TEST (SendModule, DescribesItsParameters)
{
    Processor module;
    auto info = std::make_unique<ParameterInfo>();

    ASSERT_TRUE (module.getParameterInfo (0, info.get()));
    EXPECT_STREQ (info->id, "output");
    EXPECT_STREQ (info->widgetType, "list");
    EXPECT_EQ (info->uiPosition, 1);
    ASSERT_EQ (info->numChoices, 2);
    EXPECT_STREQ (info->choices[0], "Passthrough");
    EXPECT_STREQ (info->choices[1], "SendOnly");
    EXPECT_EQ (info->hasSkewCentre, 0);

    ASSERT_TRUE (module.getParameterInfo (1, info.get()));
    EXPECT_STREQ (info->id, "gain/gain");
    EXPECT_STREQ (info->unit, "dB");
    EXPECT_EQ (info->minimum, -70.0f);
    EXPECT_EQ (info->maximum, 24.0f);
    EXPECT_EQ (info->step, 0.01f);
    EXPECT_EQ (info->uiPosition, 0);
    EXPECT_STREQ (info->widgetStyle, "knobCenterFill");
    EXPECT_EQ (info->hasSkewCentre, 1);
    EXPECT_EQ (info->numChoices, 0);

    EXPECT_EQ (module.getNumOutputChannels(), 4);

    const std::unique_ptr<Tessavon::CppModuleProcessor> created (Send::create());
    ASSERT_EQ (created->getNumTooltips(), 3);
    TooltipInfo tip;
    ASSERT_TRUE (created->getTooltipInfo (2, &tip));
    EXPECT_STREQ (tip.paramId, "output");
    EXPECT_STREQ (tip.displayName, "Output");
}

TEST (SendModule, ModesOnTwoToFiveChannels)
{
    struct Case
    {
        int numChannels;
        float mode;
    };

    // Built as 6400 * 0.01 - 70 rather than -6, because the check below is exact and the snapped
    // gain is expected to come out as step * 0.01 - 70.
    const auto g = factor (6400 * 0.01 - 70.0);

    for (const auto c :
         {Case{2, 0.0f}, Case{2, 1.0f}, Case{3, 0.0f}, Case{3, 1.0f}, Case{4, 0.0f}, Case{4, 1.0f}, Case{5, 1.0f}})
    {
        SCOPED_TRACE (juce::String (c.numChannels) + " channels, mode " + juce::String (c.mode));
        Processor module;
        module.setParameter (Processor::gainIndex, -6.0f);
        module.setParameter (Processor::outputIndex, c.mode);
        // The gain is set before prepare, so the send is at its target from the first sample.
        module.prepare (48000.0, 32);

        auto buffer = inputBuffer (c.numChannels, 32);
        module.process (const_cast<double**> (buffer.getArrayOfWritePointers()), c.numChannels, 32);

        const auto pass = c.mode < 0.5f ? 1.0 : 0.0;
        // Channels 0 and 1 keep the input in mode 0 and are zeroed in mode 1. Channels 2 and 3
        // carry left and right times g. A fifth channel keeps its input.
        const double expected[] = {leftIn * pass, rightIn * pass, leftIn * g, rightIn * g, spareIn};

        for (int ch = 0; ch < c.numChannels; ++ch)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), expected[ch]) << ch << " " << i;
    }
}

TEST (SendModule, MinimumGainStillSends)
{
    Processor module;
    module.setParameter (Processor::gainIndex, -70.0f);
    module.prepare (48000.0, 8);
    auto buffer = inputBuffer (4, 8);
    module.process (const_cast<double**> (buffer.getArrayOfWritePointers()), 4, 8);
    // -70 dB is 10^-3.5 ≈ 0.000316 and stays positive, so the lowest gain still sends.
    EXPECT_NEAR (buffer.getSample (2, 7), leftIn * 0.000316227766, 1e-12);
    EXPECT_GT (buffer.getSample (2, 7), 0.0);
}

TEST (SendModule, GainChangeRampsTheSendOnly)
{
    KestraTest::ModuleTestHost host ("vx_cppfx_send", 44100.0, 1024);
    host.setParameter ("gain/gain", -70.0f);
    auto buffer = inputBuffer (4, 1024);
    host.process (buffer);

    const auto target = factor (-70.0);
    // Gain changed after prepare ramps from 1 (0 dB) to the target over 441 samples, 10 ms at 44.1
    // kHz. Sample i holds 1 + (i + 1) * step, so sample 440 reaches the target exactly, and it is
    // held from there on.
    const auto step = (target - 1.0) / 441.0;

    for (int i = 0; i < 440; ++i)
        ASSERT_NEAR (buffer.getSample (2, i), leftIn * (1.0 + (i + 1) * step), 1e-12) << i;

    for (int i = 440; i < 1024; ++i)
    {
        ASSERT_EQ (buffer.getSample (2, i), leftIn * target) << i;
        ASSERT_EQ (buffer.getSample (3, i), rightIn * target) << i;
    }

    // The pass-through channels never follow the ramp.
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), leftIn);
        ASSERT_EQ (buffer.getSample (1, i), rightIn);
    }
}

TEST (SendModule, OutputModeSwitchesAtOnceEvenDuringARamp)
{
    KestraTest::ModuleTestHost host ("vx_cppfx_send", 48000.0, 64);
    host.setParameter ("gain/gain", 6.0f);
    host.setParameter ("output", 1.0f);
    auto buffer = inputBuffer (4, 64);
    // Mode 1 zeroes channels 0 and 1 from the first sample while the send is still ramping toward
    // +6 dB; even the first ramped sample is above unity.
    host.process (buffer);

    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), 0.0);
        ASSERT_EQ (buffer.getSample (1, i), 0.0);
        ASSERT_GT (buffer.getSample (2, i), leftIn);
    }
}

TEST (SendModule, SnapsAndIgnoresInvalidValues)
{
    struct Case
    {
        float value;
        double mode;
    };

    // The mode snaps at 0.5 (0.4 gives 0, 0.5 gives 1). Out-of-range values clamp to 0 or 1, and
    // NaN leaves mode 0.
    for (const auto c : {Case{0.4f, 0.0}, Case{0.5f, 1.0}, Case{-3.0f, 0.0}, Case{7.0f, 1.0}, Case{NAN, 0.0}})
    {
        Processor module;
        module.setParameter (Processor::outputIndex, c.value);
        EXPECT_EQ (module.getOutputMode(), c.mode) << c.value;
    }

    Processor module;
    // 3.006 dB is 7300.6 steps of 0.01 above -70 and rounds to step 7301.
    module.setParameter (Processor::gainIndex, 3.006f);
    EXPECT_EQ (module.getSendGainDecibels(), 7301 * 0.01 - 70.0);
    // An infinite gain and a parameter index of 2 are both ignored, so the stored gain keeps its
    // value.
    module.setParameter (Processor::gainIndex, INFINITY);
    module.setParameter (2, -10.0f);
    EXPECT_EQ (module.getSendGainDecibels(), 7301 * 0.01 - 70.0);
}

TEST (SendModule, GainChangeWhileUnpreparedAppliesWithoutRamp)
{
    Processor module;
    module.prepare (48000.0, 8);
    module.release();
    // After release a gain change is applied at once: the first sample already carries the -12 dB
    // factor.
    module.setParameter (Processor::gainIndex, -12.0f);

    auto buffer = inputBuffer (4, 8);
    module.process (const_cast<double**> (buffer.getArrayOfWritePointers()), 4, 8);
    EXPECT_EQ (buffer.getSample (2, 0), leftIn * factor (5800 * 0.01 - 70.0));
}

TEST (SendModule, InvalidBlocksAreLeftAlone)
{
    Processor module;
    module.prepare (48000.0, 8);
    module.setParameter (Processor::outputIndex, 1.0f);

    // Send-only mode would otherwise zero the left channel. A single channel, a null right pointer
    // and a zero-length block must each leave every buffer as it was.
    double left[] = {1.0}, right[] = {2.0}, send[] = {9.0};
    double* oneChannel[] = {left};
    module.process (oneChannel, 1, 1);
    EXPECT_EQ (left[0], 1.0);

    double* nullRight[] = {left, nullptr, send};
    module.process (nullRight, 3, 1);
    EXPECT_EQ (left[0], 1.0);
    EXPECT_EQ (send[0], 9.0);

    double* channels[] = {left, right, send};
    module.process (channels, 3, 0);
    EXPECT_EQ (send[0], 9.0);
}
} // namespace SendProcessorTests
