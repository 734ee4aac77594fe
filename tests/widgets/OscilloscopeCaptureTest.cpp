/*
 * Tests how the oscilloscope's channel info collects audio into ring buffers and how each display
 * frame draws samples from them. The cases cover ring and backlog sizes, waiting for a backlog,
 * trimming an oversized backlog, trigger tags, triggered and tempo-synced sweeps, and limits on
 * channels and block length. Frames follow the fixture's stepped clock, so at 48 kHz a 10 ms frame
 * takes 480 samples.
 */
#include "OscilloscopeTestSupport.h"

using namespace OscilloscopeTest;

TEST_F (ScopeFixture, RingHoldsTwoSecondsRoundedUpToAPowerOfTwo)
{
    // Two seconds of audio are rounded up to a power of two: 48000 × 2 = 96000 needs 131072 slots,
    // 96000 × 2 = 192000 needs 262144, and a rate of 0 gives a ring of 1.
    const std::pair<double, int> rates[] = {{44100.0, 131072}, {48000.0, 131072},  {88200.0, 262144},
                                            {96000.0, 262144}, {192000.0, 524288}, {0.0, 1}};

    for (const auto& [rate, size] : rates)
    {
        prepare (rate, 512);
        EXPECT_EQ (info().getRingSize(), size) << rate;
        EXPECT_EQ (info().getTrace (1)->ring.size(), size) << rate;
    }

    // Each backlog in the table is four blocks but never below 1024: 4 × 128 = 512 becomes 1024,
    // while 4 × 512 = 2048 stays.
    const std::pair<int, int> backlogs[] = {{128, 1024}, {256, 1024}, {512, 2048}, {1024, 4096}};

    for (const auto& [blockSize, backlog] : backlogs)
    {
        prepare (48000.0, blockSize);
        EXPECT_EQ (info().getMinimumBacklog(), backlog) << blockSize;
    }
}

TEST_F (ScopeFixture, TheFirstFrameDrawsNothing)
{
    // The first frame only starts the clock, so all 2048 pushed samples stay ready until the next
    // frame takes 480.
    pushSamples (2048);
    firstFrame();

    EXPECT_EQ (info().getNumReady(), 2048);
    EXPECT_EQ (display->getFrameClock().deltaMs, 0.0);

    frame (10.0);
    EXPECT_EQ (info().getNumReady(), 2048 - 480);
}

TEST_F (ScopeFixture, FramesWaitForABacklogWithoutMakingUpTheirTime)
{
    firstFrame();

    // Audio arrives between frames, but fewer than 2048 samples wait: nothing is drawn.
    for (int i = 0; i < 3; ++i)
    {
        pushSamples (256);
        frame (10.0);
        EXPECT_EQ (info().getNumReady(), 256 * (i + 1));
    }

    // Audio stopped: the next frame draws its own 10 ms, not the 40 ms since the last drawing.
    const auto before = info().getSweepPosition();
    frame (10.0);
    EXPECT_EQ (info().getNumReady(), 768 - 480);
    EXPECT_NEAR (stepsTaken (before), 480.0f, 0.5f);

    // What is left is drawn and the rest of the frame's time is padded with the zero level.
    const auto beforePadding = info().getSweepPosition();
    // 20 ms is 960 steps, of which only the 288 remaining samples hold audio.
    frame (20.0);
    EXPECT_EQ (info().getNumReady(), 0);
    EXPECT_NEAR (stepsTaken (beforePadding), 960.0f, 0.5f);
}

TEST_F (ScopeFixture, ABacklogAboveHalfTheRingIsTrimmedToOneFrame)
{
    firstFrame();
    // 70144 is more than 65536, half the 131072-slot ring, so the frame drops the excess and draws
    // only its own 480 samples.
    pushSamples (70144);
    ASSERT_EQ (info().getNumReady(), 70144);

    const auto before = info().getSweepPosition();
    frame (10.0);

    EXPECT_EQ (info().getNumReady(), 0);
    EXPECT_NEAR (stepsTaken (before), 480.0f, 0.5f);

    // Up to half the ring, nothing is trimmed.
    pushSamples (65536);
    frame (10.0);
    EXPECT_EQ (info().getNumReady(), 65536 - 480);
}

TEST_F (ScopeFixture, OnlyTheFirstPushCarriesATriggerUnlessOneIsSet)
{
    pushSamples (512);
    pushSamples (512);
    // The first push tags its first slot. Later pushes carry a tag only when a trigger index is
    // set, and that index applies to the next push alone, here at 2 × 512 + 5 = 1029.
    info().setTriggerIndex (5);
    pushSamples (512);
    pushSamples (512);

    juce::Array<int> triggers;

    for (int slot = 0; slot < 2048; ++slot)
        if (info().getTag (slot).trigger)
            triggers.add (slot);

    EXPECT_EQ (triggers, juce::Array<int> ({0, 1029}));
    EXPECT_FALSE (info().getTag (0).position.hasValue());
}

TEST_F (ScopeFixture, TriggerModeRestartsAtTheLatestTagAndHoldsAtTheRightEdge)
{
    info().setDisplayTime (1.0);
    display->setDisplayMode (1);
    firstFrame();

    pushSamples (512); // tagged at slot 0
    info().setTriggerIndex (100);
    pushSamples (512); // tagged at slot 612
    pushSamples (1024);

    frame (20.0); // 960 samples: the sweep starts at slot 612
    // The sweep restarts at the newest tag, slot 612, so after 960 samples it sits 348 samples
    // into the one-second, 48000-sample width.
    EXPECT_NEAR (info().getSweepPosition() * 48000.0f, 960.0f - 612.0f, 0.5f);

    for (int i = 0; i < 120; ++i)
    {
        pushSamples (480);
        frame (10.0);
    }

    // 120 frames of 480 samples, 57600 in all, run past the one-second width. Without a new tag
    // the sweep then holds at 1.0 even as more audio arrives.
    EXPECT_EQ (info().getSweepPosition(), 1.0f);
    pushSamples (2048);
    frame (10.0);
    EXPECT_EQ (info().getSweepPosition(), 1.0f);
}

TEST_F (ScopeFixture, TempoSyncSpansOneBarAtTheDefaultTempo)
{
    struct Case
    {
        int numerator, denominator;
        double samplesAcross; // one bar at 120 BPM and 48 kHz
    };

    const Case cases[] = {{4, 4, 96000.0}, {3, 4, 72000.0}, {6, 8, 72000.0}, {7, 8, 84000.0}};

    info().setDisplayTime (0.0);
    firstFrame();

    for (const auto& c : cases)
    {
        display->setTimeSignature (c.numerator, c.denominator);
        pushSamples (2048);
        frame (10.0);
        // With display time 0, the width is one bar at 120 BPM, which is two quarter notes per
        // second. A 6/8 bar is three quarters, 1.5 s, or 72000 samples.
        EXPECT_NEAR (1.0 / info().getSweepStep(), c.samplesAcross, 1.0) << c.numerator << "/" << c.denominator;
    }
}

TEST_F (ScopeFixture, PushedChannelsBeyondTheTracesAreIgnored)
{
    const std::vector<float> first (64, 0.25f), second (64, -0.5f), third (64, 0.75f);
    const float* three[] = {first.data(), second.data(), third.data()};
    info().pushSamples (three, 3, 64, nullptr);

    EXPECT_EQ (info().getNumReady(), 64);
    EXPECT_EQ (info().getTrace (0)->ring[63], 0.25f);
    EXPECT_EQ (info().getTrace (1)->ring[63], -0.5f);

    // With fewer channels the other traces get nothing for that block.
    const float* one[] = {third.data()};
    info().pushSamples (one, 1, 64, nullptr);
    EXPECT_EQ (info().getTrace (0)->ring[64], 0.75f);
    EXPECT_EQ (info().getTrace (1)->ring[64], 0.0f);
}

TEST_F (ScopeFixture, ABlockLongerThanPreparedIsCutToTheCollection)
{
    const std::vector<float> longBlock (2000, 0.5f);
    pushBlock (longBlock);
    // From a 2000-sample block, only the 512 samples of the prepared block size are kept.
    EXPECT_EQ (info().getNumReady(), 512);
}
