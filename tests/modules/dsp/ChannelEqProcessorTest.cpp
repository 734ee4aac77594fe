/*
 * Checks the channel EQ processor on its own: how setParameter limits and snaps values, the
 * gain-dependent Q and shelf slope functions, the measured response of each band, the high-pass
 * switch fade, how process treats bad arguments and extra channels, and bit-identical output
 * across Highway instruction sets. Each test builds a fresh Processor, sets parameters by index
 * before prepare, then runs signals through KestraTest helpers that feed both channels or measure
 * the gain of a sine.
 */
#include "SineMeasurement.h"
#include "TestSignals.h"

#include "modules/dsp/ChannelEqProcessor.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace ChannelEqProcessorTests
{
using KestraTest::noise;
using KestraTest::runOnBothChannels;
using Tessavon::CppFx::ChannelEq::Processor;

TEST (ChannelEqProcessor, ValuesAreLimitedAndSnapped)
{
    struct Case
    {
        int index;
        float value;
        double stored;
    };

    // The high-pass frequency is held to 24..400 Hz and rounded to whole hertz, so 100.4 becomes
    // 100 and 100.5 becomes 101. Gains sit on a 0.01 dB grid counted from -12, so 0.006 lands on
    // step 1201, which is 0.01 dB. A 40 dB high-mid gain stops at 12, a 10 Hz low-mid frequency
    // rises to 30, and a high-pass power of 0.7 is stored as 1.
    const Case cases[] = {
        {Processor::highpass, 20.0f, 24.0},
        {Processor::highpass, 1000.0f, 400.0},
        {Processor::highpass, 100.4f, 100.0},
        {Processor::highpass, 100.5f, 101.0},
        {Processor::highpass, 400.0f, 400.0},
        {Processor::lowShelfGain, 0.004f, 0.0},
        {Processor::lowShelfGain, 0.006f, -12.0 + 1201 * 0.01},
        {Processor::highMidGain, 40.0f, 12.0},
        {Processor::lowMidHz, 10.0f, 30.0},
        {Processor::highpassPower, 0.7f, 1.0},
    };

    for (const auto& c : cases)
    {
        Processor eq;
        eq.setParameter (c.index, c.value);
        EXPECT_DOUBLE_EQ (eq.getParameterValue (c.index), c.stored) << "index " << c.index << " value " << c.value;
    }

    Processor eq;
    // Non-finite values must not be stored: afterwards the frequency is expected at 4400 Hz and
    // the gain at 0 dB.
    eq.setParameter (Processor::highShelfHz, std::numeric_limits<float>::quiet_NaN());
    eq.setParameter (Processor::highShelfGain, -std::numeric_limits<float>::infinity());
    EXPECT_EQ (eq.getParameterValue (Processor::highShelfHz), 4400.0);
    EXPECT_EQ (eq.getParameterValue (Processor::highShelfGain), 0.0);
}

TEST (ChannelEqProcessor, DynamicQAndShelfSlopeFollowTheGain)
{
    struct Case
    {
        double gainDb, lowMidQ, highMidQ, shelfSlope;
    };

    // The 6 dB slope is 0.346 * 1.41254, about 0.48874, which the check below pins.
    const auto slopeAt6Db = 0.346 * std::pow (10.0, 0.15);
    // Both band Qs rise linearly with the size of the gain, starting from 0.662 at 0 dB. At 12 dB
    // the low-mid Q has risen by 0.7159 and the high-mid Q by 0.057, and boost and cut give the
    // same Q. At 6 dB, for example, the low-mid Q is 0.662 + 0.35795 = 1.01995. The shelf slope
    // leaves 0.346 only in the ±6 dB cases; 6.01 dB is already back at 0.346.
    const Case cases[] = {
        {0.0, 0.662, 0.662, 0.346},
        {6.0, 0.662 + 0.7158999999999999 / 2.0, 0.662 + 0.05699999999999994 / 2.0, slopeAt6Db},
        {-6.0, 0.662 + 0.7158999999999999 / 2.0, 0.662 + 0.05699999999999994 / 2.0, slopeAt6Db},
        {6.01, 0.662 + 0.7158999999999999 * 6.01 / 12.0, 0.662 + 0.05699999999999994 * 6.01 / 12.0, 0.346},
        {12.0, 1.3779, 0.719, 0.346},
        {-12.0, 1.3779, 0.719, 0.346},
    };

    EXPECT_NEAR (slopeAt6Db, 0.48874, 1.0e-5);

    for (const auto& c : cases)
    {
        EXPECT_NEAR (Processor::lowMidQ (c.gainDb), c.lowMidQ, 1.0e-12) << c.gainDb;
        EXPECT_NEAR (Processor::highMidQ (c.gainDb), c.highMidQ, 1.0e-12) << c.gainDb;
        EXPECT_NEAR (Processor::highShelfSlope (c.gainDb), c.shelfSlope, 1.0e-12) << c.gainDb;
    }
}

TEST (ChannelEqProcessor, BandsShapeTheResponse)
{
    struct Case
    {
        int gainIndex;
        float gainDb;
        int frequencyIndex;
        float frequency;
        double testFrequency, lowestDb, highestDb;
    };

    // Peaking bands must reach their set gain within 0.05 dB at the centre and leave a distant
    // frequency alone. Shelves must come within 0.35 dB of full gain far past the corner and stay
    // flat on the far side. With power on, the high-pass is about 2.38 dB down at its corner and
    // 45 to 60 dB down at 20 Hz; with power off it passes 20 Hz untouched.
    const Case cases[] = {
        {Processor::lowMidGain, 12.0f, Processor::lowMidHz, 250.0f, 250.0, 11.95, 12.05},
        {Processor::lowMidGain, -9.0f, Processor::lowMidHz, 500.0f, 500.0, -9.05, -8.95},
        {Processor::highMidGain, 12.0f, Processor::highMidHz, 3000.0f, 3000.0, 11.95, 12.05},
        {Processor::highMidGain, 12.0f, Processor::highMidHz, 3000.0f, 30.0, -0.05, 0.05},
        {Processor::lowShelfGain, -12.0f, Processor::lowShelfHz, 250.0f, 20.0, -12.05, -11.7},
        {Processor::lowShelfGain, -12.0f, Processor::lowShelfHz, 250.0f, 15000.0, -0.05, 0.05},
        {Processor::highShelfGain, 12.0f, Processor::highShelfHz, 4400.0f, 23000.0, 11.7, 12.05},
        {Processor::highShelfGain, 12.0f, Processor::highShelfHz, 4400.0f, 50.0, -0.05, 0.05},
        {Processor::highpassPower, 1.0f, Processor::highpass, 400.0f, 400.0, -2.43, -2.33},
        {Processor::highpassPower, 1.0f, Processor::highpass, 400.0f, 20.0, -60.0, -45.0},
        {Processor::highpassPower, 0.0f, Processor::highpass, 400.0f, 20.0, -0.01, 0.01},
    };

    for (const auto& c : cases)
    {
        Processor eq;
        eq.setParameter (c.gainIndex, c.gainDb);
        eq.setParameter (c.frequencyIndex, c.frequency);
        eq.prepare (48000.0, 512);
        const auto db = KestraTest::measureSineGainDb (eq, c.testFrequency, 48000.0);
        EXPECT_TRUE (db >= c.lowestDb && db <= c.highestDb)
            << "parameter " << c.gainIndex << " at " << c.testFrequency << " Hz: " << db << " dB";
    }
}

TEST (ChannelEqProcessor, FlatSettingsPassTheSignal)
{
    Processor eq;
    eq.prepare (48000.0, 512);
    // With default parameters the EQ is expected to be flat: seeded noise must come out within
    // 1e-12 of itself.
    const auto input = noise (2048, 1);
    const auto output = runOnBothChannels (eq, input);

    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], input[i], 1.0e-12) << i;
}

TEST (ChannelEqProcessor, HighpassSwitchFadesOverTenMilliseconds)
{
    struct Case
    {
        double sampleRate;
        int rampLength;
    };

    // The 0.0 sample-rate case expects a 441-sample ramp, which is 10 ms at 44.1 kHz; 480 samples
    // is 10 ms at 48 kHz.
    for (const auto& c : {Case{48000.0, 480}, Case{0.0, 441}})
    {
        // The high-pass section runs whether or not it is heard, so the two instances share its
        // output y, and the faded one gives x + (y - x) w: w can be read back sample by sample.
        Processor fading, full;
        fading.setParameter (Processor::highpass, 300.0f);
        full.setParameter (Processor::highpass, 300.0f);
        full.setParameter (Processor::highpassPower, 1.0f);
        fading.prepare (c.sampleRate, 512);
        full.prepare (c.sampleRate, 512);

        // Both instances first run 64 samples of constant input, so their high-pass states match
        // when the fade starts.
        const auto lead = std::vector<double> (64, 1.0);
        runOnBothChannels (fading, lead);
        runOnBothChannels (full, lead);

        fading.setParameter (Processor::highpassPower, 1.0f);
        const auto input = std::vector<double> ((size_t) c.rampLength + 20, 1.0);
        const auto faded = runOnBothChannels (fading, input);
        const auto reference = runOnBothChannels (full, input);

        // With x = 1, the ratio (faded - 1) / (reference - 1) is the fade weight, expected to rise
        // by 1/L per sample. At 48 kHz, sample 0 gives 1/480 and sample 238 gives 239/480, about
        // 0.4979.
        for (int n : {0, c.rampLength / 2 - 1, c.rampLength - 2})
            EXPECT_NEAR ((faded[(size_t) n] - 1.0) / (reference[(size_t) n] - 1.0), (n + 1.0) / c.rampLength, 1.0e-9)
                << "rate " << c.sampleRate << " sample " << n;

        // From sample L - 1 on, the weight has reached 1 and the faded instance must match the one
        // that was always on.
        for (int n = c.rampLength - 1; n < (int) input.size(); ++n)
            EXPECT_NEAR (faded[(size_t) n], reference[(size_t) n], 1.0e-12)
                << "rate " << c.sampleRate << " sample " << n;
    }
}

TEST (ChannelEqProcessor, UnusableBlocksAndExtraChannelsAreLeftAlone)
{
    Processor eq;
    eq.setParameter (Processor::lowMidGain, 9.0f);
    eq.prepare (48000.0, 512);

    const auto input = noise (64, 2);
    auto left = input, right = input, extra = input;
    double* channels[] = {left.data(), right.data(), extra.data()};

    // One channel, zero samples and a null channel array must each leave the data untouched.
    eq.process (channels, 1, 64);
    eq.process (channels, 2, 0);
    eq.process (nullptr, 2, 64);
    EXPECT_EQ (left, input);

    // With three channels, only the first two are filtered, and identically, since they hold the
    // same noise.
    eq.process (channels, 3, 64);
    EXPECT_NE (left, input);
    EXPECT_EQ (left, right);
    EXPECT_EQ (extra, input);
}
// Where the processor has wide vectors the steady chain runs all sections together: every
// instruction set must give the bits of the narrowest, which runs them pair by pair. Blocks of
// lengths around the wide path's chunk of 128 and its four-step fill, then a ring-down through the
// flush limit, where the pair path takes over within a block.
TEST (ChannelEqProcessor, EveryInstructionSetGivesTheSameBits)
{
    const auto render = []
    {
        Processor eq;
        const std::pair<int, float> settings[] = {{0, 1.0f}, {1, 90.0f}, {3, 5.0f}, {5, -6.0f}, {7, 4.0f}, {9, -3.0f}};

        for (const auto& [index, value] : settings)
            eq.setParameter (index, value);

        eq.prepare (48000.0, 1024);
        constexpr int lengths[] = {1, 2, 3, 4, 5, 6, 127, 128, 129, 256, 300, 512, 1024};
        std::vector<double> rendered;

        // The 208 blocks cycle 16 times through the thirteen lengths. From block 26 on the input
        // is silence, so the filters ring down toward the flush limit.
        for (int block = 0; block < 16 * (int) std::size (lengths); ++block)
        {
            const auto length = lengths[(size_t) block % std::size (lengths)];
            // The seeds 2 * block + 1 and 2 * block + 2 give each block and channel its own noise,
            // and the same noise on every render.
            auto left = noise (length, 2 * block + 1), right = noise (length, 2 * block + 2);

            if (block >= 2 * (int) std::size (lengths))
                std::fill (left.begin(), left.end(), 0.0), std::fill (right.begin(), right.end(), 0.0);

            double* channels[] = {left.data(), right.data()};
            eq.process (channels, 2, length);
            rendered.insert (rendered.end(), left.begin(), left.end());
            rendered.insert (rendered.end(), right.begin(), right.end());
        }

        return rendered;
    };

    const auto targets = hwy::SupportedAndGeneratedTargets();
    // The last target in the list is rendered first, as the reference that every target is
    // compared with.
    hwy::SetSupportedTargetsForTest (targets.back());
    const auto narrowest = render();

    for (const auto target : targets)
    {
        hwy::SetSupportedTargetsForTest (target);
        const auto rendered = render();
        ASSERT_EQ (rendered.size(), narrowest.size());

        // memcmp compares bit patterns. This way -0.0 against 0.0 counts as a difference, which ==
        // would hide, and two NaNs with the same bits match, which == would report as different.
        for (size_t i = 0; i < rendered.size(); ++i)
            ASSERT_EQ (std::memcmp (&rendered[i], &narrowest[i], sizeof (double)), 0)
                << hwy::TargetName (target) << " sample " << i << ": " << rendered[i] << " against " << narrowest[i];
    }

    // Passing 0 lifts the test override, so later tests run on the targets Highway detects.
    hwy::SetSupportedTargetsForTest (0);
}

} // namespace ChannelEqProcessorTests
