/*
 * Exercises SampleDelay::Processor directly, without the test host. DelayRig feeds a counting
 * signal, so each output sample shows exactly which input sample arrived, and how late. The tests
 * cover the parameter description, rounding and clamping, ramp lengths per rate, the crossfade on
 * a delay change, lines reserved for longer delays, switching to and from zero, mono and stereo
 * blocks, and blocks that must pass unchanged.
 */
#include "modules/dsp/SampleDelayProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>

namespace SampleDelayProcessorTests
{
using namespace Tessavon::CppFx;
using SampleDelay::Processor;

namespace
{
/** Feeds a counting signal (1, 2, 3, ... on the left, its negative on the right) block by block. */
struct DelayRig
{
    explicit DelayRig (double rate, float delay = 0.0f)
    {
        // The delay is set before prepare, so the prepared module starts at the full delay with no
        // crossfade.
        module.setParameter (0, delay);
        module.prepare (rate, 4096);
    }

    /** Runs n samples and returns the output, left channel in 0 and right in 1. */
    juce::AudioBuffer<double> run (int n)
    {
        juce::AudioBuffer<double> buffer (2, n);

        for (int i = 0; i < n; ++i)
        {
            // input never yields 0, so a zero output can only be silence from the delay line.
            buffer.setSample (0, i, input (next + i));
            buffer.setSample (1, i, -input (next + i));
        }

        module.process (const_cast<double**> (buffer.getArrayOfWritePointers()), 2, n);
        next += n;
        return buffer;
    }

    // Example: input(0) is 1, so with a delay of 37, output sample 37 is 1.
    static double input (int sampleIndex) { return sampleIndex + 1.0; }

    Processor module;
    int next = 0;
};
} // namespace

TEST (SampleDelayModule, DescribesAHiddenLatencyParameter)
{
    Processor module;
    auto info = std::make_unique<ParameterInfo>();
    ASSERT_TRUE (module.getParameterInfo (0, info.get()));
    EXPECT_STREQ (info->id, "delaySamples");
    EXPECT_STREQ (info->name, "Delay Samples");
    EXPECT_STREQ (info->unit, "");
    EXPECT_EQ (info->maximum, 999999.0f);
    EXPECT_EQ (info->step, 1.0f);
    EXPECT_EQ (info->uiPosition, -1);
    EXPECT_STREQ (info->widgetStyle, "valueBox");
    EXPECT_EQ (info->latencyUnit, 2);
    EXPECT_EQ (info->hiddenInPanel, 1);
    EXPECT_EQ (info->hasSkewCentre, 0);
    EXPECT_EQ (module.getLatencySamples(), 0);

    const std::unique_ptr<Tessavon::CppModuleProcessor> created (SampleDelay::create());
    ASSERT_EQ (created->getNumTooltips(), 2);
    TooltipInfo tip;
    ASSERT_TRUE (created->getTooltipInfo (0, &tip));
    EXPECT_STREQ (tip.paramId, "delaySamples");
    EXPECT_STREQ (tip.description, "Delays the given signal by a given amount of samples.");
}

TEST (SampleDelayModule, RoundsAndClampsDelayValues)
{
    struct Case
    {
        float value;
        int delay;
    };

    // -5 clamps to 0; 0.4 rounds to 0, 0.5 to 1 and 1.5 to 2; 1000000 clamps to 999999, and
    // 999998.6 rounds to 999999.
    for (const auto c : {Case{-5.0f, 0}, Case{0.4f, 0}, Case{0.5f, 1}, Case{1.5f, 2}, Case{1000000.0f, 999999},
                         Case{999998.6f, 999999}, Case{250.0f, 250}})
    {
        Processor module;
        module.setParameter (0, c.value);
        EXPECT_EQ (module.getDelaySamples(), c.delay) << c.value;
    }

    Processor module;
    module.setParameter (0, 12.0f);

    // Non-finite values and a write to index 1 all leave the earlier delay of 12 in place.
    for (const auto value : {NAN, INFINITY, -INFINITY})
        module.setParameter (0, value);

    module.setParameter (1, 40.0f);
    EXPECT_EQ (module.getDelaySamples(), 12);
}

TEST (SampleDelayModule, RampLengthsFollowTheRate)
{
    struct Case
    {
        double rate;
        int crossfade, mix;
    };

    // Crossfade is 0.05 × rate and mix ramp 0.02 × rate, e.g. 2205 and 882 at 44100 Hz; a rate of
    // 0.5 or -1 still gives 1 sample each.
    for (const auto c : {Case{44100.0, 2205, 882}, Case{48000.0, 2400, 960}, Case{0.5, 1, 1}, Case{-1.0, 1, 1}})
    {
        Processor module;
        module.prepare (c.rate, 64);
        EXPECT_EQ (module.getCrossfadeLength(), c.crossfade) << c.rate;
        EXPECT_EQ (module.getMixRampLength(), c.mix) << c.rate;
    }
}

TEST (SampleDelayModule, PreparedDelayStartsAtFullDelay)
{
    // The last one is longer than the shortest lines.
    for (const auto delay : {1, 37, Processor::minimumLineLength + 4464})
    {
        DelayRig rig (48000.0, (float) delay);
        // Covers the silent start plus 200 delayed samples.
        const auto out = rig.run (delay + 200);

        for (int i = 0; i < delay + 200; ++i)
        {
            // Example with delay 37: out[36] is 0 and out[37] is input(0) = 1.
            const auto expected = i < delay ? 0.0 : DelayRig::input (i - delay);
            ASSERT_EQ (out.getSample (0, i), expected) << i;
            ASSERT_EQ (out.getSample (1, i), -expected) << i;
        }
    }
}

TEST (SampleDelayModule, DelayChangeCrossfadesOver50ms)
{
    DelayRig rig (44100.0, 100.0f);
    rig.run (1000);
    rig.module.setParameter (0, 200.0f);
    const auto start = rig.next;
    const auto out = rig.run (3000);

    // At j = 0 the old weight is still 1, so only the 100-sample delay is heard.
    EXPECT_EQ (out.getSample (0, 0), DelayRig::input (start - 100));

    for (int j = 1; j < 2205; ++j)
    {
        // Linear crossfade over 2205 samples (50 ms at 44100 Hz): with start 1000 and j = 1, the
        // output is 902 × 2204/2205 + 802 × 1/2205.
        const auto a = (2205.0 - j) / 2205.0;
        const auto expected = DelayRig::input (start + j - 100) * a + DelayRig::input (start + j - 200) * (1.0 - a);
        ASSERT_NEAR (out.getSample (0, j), expected, 1e-9) << j;
    }

    // From sample 2205 on, only the 200-sample delay remains.
    for (int j = 2205; j < 3000; ++j)
        ASSERT_EQ (out.getSample (0, j), DelayRig::input (start + j - 200)) << j;

    // Blocks after the crossfade are pure delay.
    const auto later = rig.next;
    // Both channels now carry the pure 200-sample delay.
    const auto steady = rig.run (500);

    for (int j = 0; j < 500; ++j)
    {
        ASSERT_EQ (steady.getSample (0, j), DelayRig::input (later + j - 200)) << j;
        ASSERT_EQ (steady.getSample (1, j), -DelayRig::input (later + j - 200)) << j;
    }
}

TEST (SampleDelayModule, LongerDelaysWhilePlayingNeedReservedLines)
{
    constexpr auto shortest = Processor::minimumLineLength;
    constexpr auto longer = shortest + 4464;
    constexpr auto crossfade = 2400;

    // Reserved: the held audio moves over, and what the old lines did not hold reads as silence.
    DelayRig rig (48000.0, 100.0f);
    // 80000 samples fill the lines with history before the change.
    rig.run (80000);
    // Reserve comes before the parameter change, so the lines grow to hold the longer delay.
    rig.module.reserve (longer);
    rig.module.setParameter (0, (float) longer);
    auto start = rig.next;
    auto out = rig.run (8000);

    for (int j = crossfade; j < 8000; ++j)
    {
        // Nonzero only where start + j - longer ≥ start - shortest, i.e. j ≥ longer - shortest;
        // older samples were never held and read as 0.
        const auto expected = start + j - longer >= start - shortest ? DelayRig::input (start + j - longer) : 0.0;
        ASSERT_EQ (out.getSample (0, j), expected) << j;
        ASSERT_EQ (out.getSample (1, j), -expected) << j;
    }

    // The reserve doubled the line length.
    EXPECT_EQ (rig.module.getLineLength(), 2 * shortest);

    // Not reserved: held to the longest delay the lines hold until the next prepare.
    DelayRig unreserved (48000.0, 100.0f);
    unreserved.run (80000);
    unreserved.module.setParameter (0, (float) longer);
    start = unreserved.next;
    out = unreserved.run (4000);
    // Without a reserve, the delay is held at shortest - 1, the most the lines can hold.
    EXPECT_EQ (out.getSample (0, 3999), DelayRig::input (start + 3999 - (shortest - 1)));
    EXPECT_EQ (unreserved.module.getLineLength(), shortest);

    // Shorter reserves and reserves before prepare change nothing.
    Processor module;
    // Reserving before prepare is not kept, and reserving 100 afterwards is below the line length,
    // so one processed sample leaves the line unchanged.
    module.reserve (longer);
    module.prepare (48000.0, 64);
    module.reserve (100);
    double left[] = {1.0}, right[] = {2.0};
    double* channels[] = {left, right};
    module.process (channels, 2, 1);
    EXPECT_EQ (module.getLineLength(), shortest);
}

TEST (SampleDelayModule, SwitchingToZeroFadesInTheInputAndFreezesTheLine)
{
    DelayRig rig (44100.0, 10.0f);
    rig.run (100);
    rig.module.setParameter (0, 0.0f);
    auto start = rig.next;
    auto out = rig.run (1000);

    // The delayed signal counts as 0 at once; the input fades in over 882 samples.
    for (int j = 0; j < 1000; ++j)
    {
        // The input gain ramps from 0 to 1 over 882 samples (20 ms at 44100 Hz).
        const auto gain = j < 882 ? j / 882.0 : 1.0;
        ASSERT_NEAR (out.getSample (0, j), DelayRig::input (start + j) * gain, 1e-9) << j;
    }

    // Once the ramp ends, the output equals the input exactly.
    EXPECT_EQ (out.getSample (0, 999), DelayRig::input (start + 999));

    // Back to the same delay: the line resumes with the audio stored before the switch.
    rig.module.setParameter (0, 10.0f);
    start = rig.next;
    out = rig.run (1000);

    for (int j = 0; j < 1000; ++j)
    {
        const auto x = DelayRig::input (start + j);
        // The line was not written while the delay was 0: its first 10 outputs are input(90) to
        // input(99), the last samples stored before the switch (j = 0 gives 91).
        const auto delayed = j < 10 ? DelayRig::input (90 + j) : DelayRig::input (start + j - 10);
        const auto gain = j < 882 ? j / 882.0 : 1.0;
        // The output blends from the input to the delayed signal over the same 882 samples.
        ASSERT_NEAR (out.getSample (0, j), x + (delayed - x) * gain, 1e-9) << j;
    }
}

TEST (SampleDelayModule, ZeroDelayPassesInputUnchanged)
{
    // The default delay of 0 passes the input straight through.
    DelayRig rig (48000.0);
    const auto out = rig.run (64);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (out.getSample (0, i), DelayRig::input (i));
}

TEST (SampleDelayModule, OneChannelDelaysOnlyChannelZero)
{
    Processor module;
    // Delay 2, set before prepare, for a one-channel block.
    module.setParameter (0, 2.0f);
    module.prepare (48000.0, 16);

    double mono[] = {1.0, 2.0, 3.0, 4.0};
    double* channels[] = {mono};
    module.process (channels, 1, 4);
    // Output is 0, 0, 1, 2.
    EXPECT_EQ (mono[0], 0.0);
    EXPECT_EQ (mono[2], 1.0);
    EXPECT_EQ (mono[3], 2.0);

    // A second channel joining later reads the zeros that were written for it.
    double left[] = {5.0, 6.0}, right[] = {7.0, 8.0};
    double* stereo[] = {left, right};
    module.process (stereo, 2, 2);
    // Left continues the stream: 3 is the mono input from two samples earlier; the right line
    // holds only zeros.
    EXPECT_EQ (left[0], 3.0);
    EXPECT_EQ (right[0], 0.0);
    EXPECT_EQ (right[1], 0.0);
}

TEST (SampleDelayModule, UnpreparedOrInvalidBlocksPassUnchanged)
{
    Processor module;
    module.setParameter (0, 5.0f);
    double left[] = {1.0, 2.0}, right[] = {3.0, 4.0};
    double* channels[] = {left, right};

    // Before prepare, the block passes unchanged even with a delay set.
    module.process (channels, 2, 2);
    EXPECT_EQ (left[1], 2.0);

    module.prepare (48000.0, 16);
    // After release, blocks pass unchanged again.
    module.release();
    module.process (channels, 2, 2);
    EXPECT_EQ (left[0], 1.0);
    EXPECT_EQ (right[1], 4.0);

    module.prepare (48000.0, 16);
    double* nullLeft[] = {nullptr, right};
    // A null channel pointer, a zero length and a null channel array each leave the buffers
    // untouched.
    module.process (nullLeft, 2, 2);
    module.process (channels, 2, 0);
    module.process (nullptr, 2, 2);
    EXPECT_EQ (right[1], 4.0);
}
} // namespace SampleDelayProcessorTests
