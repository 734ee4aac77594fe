/*
 * Tests the meter level state. It takes audio blocks through newBlock, turns each channel into a
 * peak or RMS reading, and on each tick moves the shown decibel level towards that reading. A rise
 * shows at once; a fall follows a ramp towards the rest level. tick takes the channel count and
 * whether the source is still there, and reports whether anything shown changed. By default
 * silence shows the -64 dB bottom. Reduction mode turns this around, so the rest level is 0 dB and
 * readings pull the level down.
 */
#include "widgets/audio/MetersLevelState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace MetersLevelStateTests
{
using QZ::Meters::LevelState;

namespace
{
// Alternates +level and -level, so both the peak and the RMS of each channel equal level.
juce::AudioBuffer<double> constantBlock (std::initializer_list<double> channelLevels, int numSamples = 64)
{
    juce::AudioBuffer<double> block ((int) channelLevels.size(), numSamples);
    int ch = 0;

    for (const auto level : channelLevels)
    {
        for (int i = 0; i < numSamples; ++i)
            block.setSample (ch, i, (i % 2 == 0) ? level : -level);

        ++ch;
    }

    return block;
}

float decibels (double gain)
{
    return (float) (20.0 * std::log10 (gain));
}

float gainOf (float decibelValue)
{
    return std::pow (10.0f, decibelValue / 20.0f);
}
} // namespace

TEST (MetersLevelStateTest, SilenceRestsAtTheBottomWithoutChanges)
{
    LevelState state (LevelState::peak);

    for (int tick = 0; tick < 5; ++tick)
    {
        state.newBlock (constantBlock ({0.0, 0.0}));
        // At rest, silence gives no change to report on any tick.
        EXPECT_FALSE (state.tick (2, true));
    }

    EXPECT_EQ (state.getShownLevelDb (0), -64.0f);
    EXPECT_EQ (state.getShownLevelDb (1), -64.0f);
}

TEST (MetersLevelStateTest, FullScaleAttacksAtOnceAndReleasesNinetyNinePercentInTwelveTicks)
{
    LevelState state (LevelState::peak);
    state.newBlock (constantBlock ({1.0, 1.0}));

    // A rise is shown at once, on the first tick.
    EXPECT_TRUE (state.tick (2, true));
    EXPECT_FLOAT_EQ (state.getShownLevelDb (0), 0.0f);

    const auto rest = gainOf (-64.0f);
    float previous = 0.0f;

    // Each of the twelve ticks must lower the shown level.
    for (int tick = 1; tick <= 12; ++tick)
    {
        EXPECT_TRUE (state.tick (2, true));
        EXPECT_LT (state.getShownLevelDb (0), previous);
        previous = state.getShownLevelDb (0);
    }

    // The release is linear in gain: 99 % of the way from 1 to the rest gain.
    const auto covered = (1.0f - gainOf (previous)) / (1.0f - rest);
    EXPECT_NEAR (covered, 0.99f, 1e-4f);
}

TEST (MetersLevelStateTest, ARampTimeOfZeroDropsToRestOnTheNextTick)
{
    LevelState state (LevelState::peak);
    // Returns true because 0 differs from the default ramp time, which SettersReport shows to be
    // 0.4 s.
    ASSERT_TRUE (state.setRampTimeInSeconds (0.0));
    state.newBlock (constantBlock ({0.5}));
    state.tick (1, true);
    EXPECT_NEAR (state.getShownLevelDb (0), decibels (0.5), 1e-4);

    state.tick (1, true);
    // With a zero ramp, the first tick with no new block drops straight to the -64 dB rest level.
    EXPECT_EQ (state.getShownLevelDb (0), -64.0f);
}

TEST (MetersLevelStateTest, ReductionModeRestsAtZeroAndMovesDownwards)
{
    LevelState state (LevelState::peak);
    state.setReductionMode (true);

    EXPECT_FALSE (state.tick (1, true));
    EXPECT_EQ (state.getShownLevelDb (0), 0.0f);

    state.newBlock (constantBlock ({0.5}, 1));
    state.newBlock (constantBlock ({0.8}, 1)); // the smaller reading is kept
    state.tick (1, true);
    // 20 * log10(0.5) is about -6.0206 dB.
    EXPECT_NEAR (state.getShownLevelDb (0), -6.0206f, 1e-3);

    // The next tick starts the release upwards towards 0 dB without reaching it.
    state.tick (1, true);
    EXPECT_GT (state.getShownLevelDb (0), -6.02f);
    EXPECT_LT (state.getShownLevelDb (0), 0.0f);

    // The release ends exactly at rest, also with a curve.
    for (const auto curve : {false, true})
    {
        state.setRampCurveEnabled (curve);
        state.newBlock (constantBlock ({0.1}, 1));

        for (int i = 0; i < 300; ++i)
            state.tick (1, true);

        EXPECT_EQ (state.getShownLevelDb (0), 0.0f) << curve;
    }
}

TEST (MetersLevelStateTest, RangesAndCaps)
{
    struct Case
    {
        float minDb, maxDb;
        double level;
        float restDb, shownDb;
    };

    // A gain of 10 (+20 dB) is capped at the 12 dB top. Silence shows the -100 dB bottom. A gain
    // of 0.001 (-60 dB) is floored at -40 dB. The rest level always equals the range bottom.
    const Case cases[] = {
        {-64.0f, 12.0f, 10.0, -64.0f, 12.0f},    // above the top: capped
        {-100.0f, 12.0f, 0.0, -100.0f, -100.0f}, // rests at silence, shows the bottom
        {-120.0f, 0.0f, 0.25, -120.0f, decibels (0.25)},
        {-40.0f, 6.0f, 0.001, -40.0f, -40.0f}, // below the bottom: floored
    };

    for (const auto& c : cases)
    {
        LevelState state (LevelState::peak);
        state.setRange (c.minDb, c.maxDb);
        EXPECT_EQ (state.getShownLevelDb (0), c.restDb) << c.minDb;

        state.newBlock (constantBlock ({c.level}));
        state.tick (1, true);
        EXPECT_NEAR (state.getShownLevelDb (0), c.shownDb, 1e-3) << c.minDb;
    }
}

TEST (MetersLevelStateTest, RmsModeAndEmptyBlocks)
{
    LevelState state (LevelState::rms);
    state.newBlock (constantBlock ({0.5}));
    state.tick (1, true);
    // The existing note applies because constantBlock alternates signs.
    EXPECT_NEAR (state.getShownLevelDb (0), decibels (0.5), 1e-4); // a square wave's RMS is its peak

    LevelState cleared (LevelState::rms);
    auto block = constantBlock ({0.5});
    block.clear();
    cleared.newBlock (block);
    cleared.newBlock (juce::AudioBuffer<double> (1, 0));
    // A cleared block and a block of zero samples both leave the state unchanged at rest.
    EXPECT_FALSE (cleared.tick (1, true));

    LevelState sine (LevelState::rms);
    juce::AudioBuffer<float> wave (1, 480);

    // 480 samples of a period of 48 make ten whole cycles. The RMS is then exactly sqrt(0.5),
    // about -3.01 dB.
    for (int i = 0; i < 480; ++i)
        wave.setSample (0, i, std::sin (2.0f * juce::MathConstants<float>::pi * (float) i / 48.0f));

    sine.newBlock (wave);
    sine.tick (1, true);
    EXPECT_NEAR (sine.getShownLevelDb (0), decibels (std::sqrt (0.5)), 1e-3);
}

TEST (MetersLevelStateTest, EachChannelShowsItsOwnLevel)
{
    for (const auto mode : {LevelState::peak, LevelState::rms})
    {
        LevelState state (mode);
        state.newBlock (constantBlock ({0.5, 0.1, 0.0}));
        state.tick (3, true);

        EXPECT_NEAR (state.getShownLevelDb (0), decibels (0.5), 1e-4) << mode;
        EXPECT_NEAR (state.getShownLevelDb (1), decibels (0.1), 1e-4) << mode;
        // A silent channel shows the bottom even when its neighbours have signal.
        EXPECT_EQ (state.getShownLevelDb (2), -64.0f) << mode;
    }
}

TEST (MetersLevelStateTest, ChannelsBeyondSixtyFourAreIgnored)
{
    LevelState state (LevelState::peak);
    juce::AudioBuffer<double> block (70, 16);
    block.clear();
    // clear marks the buffer as silent. setNotClear undoes that mark so the samples written next
    // are read.
    block.setNotClear();

    for (int ch = 60; ch < 70; ++ch)
        block.setSample (ch, 0, 1.0);

    state.newBlock (block);
    state.tick (70, true);
    // Only channels 60 to 69 hold full scale. Channel 63, the last of 64, still shows it.
    EXPECT_FLOAT_EQ (state.getShownLevelDb (63), 0.0f);
}

TEST (MetersLevelStateTest, TheRampCurveUsesItsExponentAndRestartsRunningRamps)
{
    LevelState curved (LevelState::peak), linear (LevelState::peak);

    for (auto* state : {&curved, &linear})
    {
        state->newBlock (constantBlock ({1.0}));
        state->tick (1, true);
        state->tick (1, true);
        state->tick (1, true);
    }

    const auto before = curved.getShownLevelDb (0);
    curved.setRampCurveEnabled (true);
    // Enabling the curve while a ramp is running restarts that ramp from the level shown at that
    // moment.
    EXPECT_DOUBLE_EQ (curved.getRampExponent(), 8.6);

    // Restarted from where it stood, the shaped ramp barely moves on its first step.
    curved.tick (1, true);
    linear.tick (1, true);
    EXPECT_LT (curved.getShownLevelDb (0), before);
    EXPECT_GT (curved.getShownLevelDb (0), linear.getShownLevelDb (0));

    const auto startGain = gainOf (before);
    // The fraction that a linear step covers per tick, chosen so that twelve ticks leave 1 % of
    // the distance. Raised to the 8.6 exponent, the first curved step covers almost nothing.
    const auto step = 1.0 - std::pow (0.01, 1.0 / 12.0);
    const auto expected = startGain + (gainOf (-64.0f) - startGain) * (float) std::pow (step, 8.6);
    EXPECT_NEAR (gainOf (curved.getShownLevelDb (0)), expected, 1e-5);

    curved.setRampCurveAmount (-3.0);
    // A negative curve amount is clamped to 0, which gives a linear exponent of 1.
    EXPECT_EQ (curved.getRampCurveAmount(), 0.0);
    EXPECT_DOUBLE_EQ (curved.getRampExponent(), 1.0);
}

TEST (MetersLevelStateTest, AGoneSourceReadsZeroDecibels)
{
    LevelState state (LevelState::peak);
    // When the source is gone, every channel asked for shows 0 dB, and this is reported as a
    // change.
    EXPECT_TRUE (state.tick (2, false));
    EXPECT_EQ (state.getShownLevelDb (0), 0.0f);
    EXPECT_EQ (state.getShownLevelDb (1), 0.0f);
}

TEST (MetersLevelStateTest, SettersReportWhetherTheyChangedAnything)
{
    LevelState state (LevelState::peak);
    // Returns false because 0.4 s is already the ramp time.
    EXPECT_FALSE (state.setRampTimeInSeconds (0.4));
    EXPECT_TRUE (state.setMode (LevelState::rms));
    EXPECT_FALSE (state.setMode (LevelState::rms));

    // The mode does not reset what is shown; the ramp time does.
    state.newBlock (constantBlock ({1.0}));
    state.tick (1, true);
    state.setMode (LevelState::peak);
    EXPECT_FLOAT_EQ (state.getShownLevelDb (0), 0.0f);
    EXPECT_TRUE (state.setRampTimeInSeconds (1.0));
    // Changing the ramp time sends the shown level back to rest.
    EXPECT_EQ (state.getShownLevelDb (0), -64.0f);
}
} // namespace MetersLevelStateTests
