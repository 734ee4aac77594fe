/*
 * Stress test: one thread renders blocks, another makes latency and tail reports, and the main
 * thread meanwhile keeps changing a limiter's look-ahead in a parallel stage, all of which is run
 * for the thread sanitizer. The audio thread renders an impulse in every block, applies row 1's
 * limiter latency and counts blocks. The worker applies row 0's limiter latency and reports a tail
 * change on row 1's listener. After each change the main thread flushes messages and waits for
 * eight more blocks. Once both threads are joined, the final alignment is checked.
 */
#include "LatencyTestSupport.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tessavon;
using namespace Tessavon::FxRack;

// Meant for the thread sanitizer: latency and tail reports from the audio thread and a worker
// while the message thread realigns a parallel stage and blocks run.
TEST (LatencyStressTest, ReportsFromOtherThreadsWhileTheMessageThreadRealignsAndBlocksRun)
{
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
    const juce::ScopedJuceInitialiser_GUI juce;
    KestraTest::UiQueriesProbe ui;
    const LatencyListener::ScopedUiQueries queries{ui.makeQueries()};
    KestraTest::LatencyTestFront front;
    Processor rack (front);
    front.rack = &rack;
    KestraTest::setRowFlows (rack, {0, 1});
    rack.prepareToPlay (48000.0, 64);

    const auto rows = rack.getRackRows();
    // Row 0's limiter starts at 1 ms (48 samples) and row 1's at 0.5 ms (24 samples).
    auto* a = KestraTest::addLimiter (*rows[0], 1.0);
    auto* b = KestraTest::addLimiter (*rows[1], 0.5);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    // Both flags are atomic because the main thread reads them and the two other threads write
    // them.
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 64);
            juce::MidiBuffer midi;

            while (running)
            {
                buffer.clear();
                buffer.setSample (0, 0, 0.1);
                rack.processBlock (buffer, midi);
                b->applyLatencyChange();
                ++blocks;
            }
        });

    std::thread worker (
        [&]
        {
            while (running)
            {
                a->applyLatencyChange();
                rows[1]->getLatencyListener().onTailLengthChanged (*b, 0.0);
                std::this_thread::yield();
            }
        });

    for (int i = 0; i < 12; ++i)
    {
        // The look-ahead cycles through 1, 2, 3 and 4 ms, so the longest row keeps changing while
        // blocks run.
        KestraTest::setLookahead (*a, 1.0 + (i % 4));

        // The next change comes once what this one posted has run and a few blocks were rendered.
        const auto changedAt = blocks.load();
        EXPECT_TRUE (KestraTest::flushMessages());
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return blocks.load() >= changedAt + 8; }, 10000));
    }

    // The last change is made while both threads are still running; the flush after the joins lets
    // what it posted complete.
    KestraTest::setLookahead (*a, 2.0);
    running = false;
    audio.join();
    worker.join();
    // Runs after the joins, so the final realignment happens with no other thread touching the
    // rack.
    ASSERT_TRUE (KestraTest::flushMessages());

    // 2 ms at 48 kHz is 96 samples, which is more than row 1's 24, so the rack's latency is row
    // 0's.
    EXPECT_EQ (rack.getLatencySamples(), 96);
    EXPECT_EQ (front.getLatencySamples(), 96);
    // Row 0 is the longer row, so it needs no extra delay.
    EXPECT_EQ (KestraTest::countSampleDelays (*rows[0]), 0);
    ASSERT_EQ (KestraTest::countSampleDelays (*rows[1]), 1);
    // The delay node at the end of row 1 holds the difference: 96 - 24 = 72 samples.
    EXPECT_EQ (KestraTest::delayOf (*rows[1]->getModuleNodes().getLast()), 96 - 24);
}
