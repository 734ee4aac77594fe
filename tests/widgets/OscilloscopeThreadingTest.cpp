/*
 * Tests the oscilloscope's audio intake, made of beginBlock, writeChannel and pushBlock. It checks
 * that the intake allocates nothing and returns, dropping its block, while the capture lock or
 * block lock is held elsewhere. It also runs the intake on another thread beside frames and
 * changes to preparation, layout, size, mode and oversampling.
 */
#include "OscilloscopeTestSupport.h"
#include "modules/dsp/AllocationCounter.h"

#include <atomic>
#include <future>
#include <thread>

using namespace OscilloscopeTest;

namespace
{
/** Runs the function on another thread and reports whether it finished within a second. */
bool finishesOnAnotherThread (std::function<void()> function)
{
    // launch::async runs the function on a new thread, and waiting at most one second separates a
    // return from a thread stuck on a lock.
    auto done = std::async (std::launch::async, std::move (function));
    return done.wait_for (std::chrono::seconds (1)) == std::future_status::ready;
}
} // namespace

TEST_F (ScopeFixture, TheIntakeAllocatesNothing)
{
    const std::vector<float> block (512, 0.5f);
    pushBlock (block); // the first push of a block may touch nothing new, but count from the second

    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 8; ++i)
    {
        processor.beginBlock (512);
        processor.writeChannel (0, block.data());
        processor.writeChannel (1, block.data());
        processor.pushBlock (nullptr);
    }

    EXPECT_EQ (counter.getCount(), 0);
    // Nine blocks in all: the uncounted first push plus the eight counted ones.
    EXPECT_EQ (info().getNumReady(), 9 * 512);
}

TEST_F (ScopeFixture, TheIntakeNeverWaitsForItsLocks)
{
    const std::vector<float> block (512, 0.5f);
    const auto intake = [this, &block]
    {
        processor.beginBlock (512);
        processor.writeChannel (0, block.data());
        processor.writeChannel (1, block.data());
        processor.pushBlock (nullptr);
    };

    {
        // The renderer holds the capture lock: the block is lost, the trigger index reset.
        const juce::ScopedLock sl (info().captureLock);
        EXPECT_TRUE (finishesOnAnotherThread (intake));
    }

    EXPECT_EQ (info().getNumReady(), 0);
    // Dropping the first block also drops the tag the first push would carry at slot 0.
    EXPECT_FALSE (info().getTag (0).trigger);

    {
        const juce::SpinLock::ScopedLockType sl (processor.blockLock);
        EXPECT_TRUE (finishesOnAnotherThread (intake));
    }

    // A held block lock drops the block too, while the next push, with no lock held, is kept
    // whole.
    EXPECT_EQ (info().getNumReady(), 0);
    intake();
    EXPECT_EQ (info().getNumReady(), 512);
}

TEST_F (ScopeFixture, PushesRunBesideFramesPreparationAndLayoutChanges)
{
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};

    std::thread audio (
        [&]
        {
            std::vector<float> block (256);

            for (int i = 0; !stop.load(); ++i)
            {
                for (size_t s = 0; s < block.size(); ++s)
                    block[s] = std::sin (0.01f * (float) (i * 256 + (int) s));

                processor.beginBlock (256);

                // Four channels are written every block, though the layout switches between two
                // and four traces.
                for (int t = 0; t < 4; ++t)
                    processor.writeChannel (t, block.data());

                processor.pushBlock (nullptr);
                ++blocks;
                std::this_thread::yield();
            }
        });

    firstFrame();

    for (int round = 0; round < 40; ++round)
    {
        frame (5.0);

        // Rounds cycle through eight steps, changing sample rate, source count, size, display mode
        // or oversampling while the audio thread keeps pushing.
        switch (round % 8)
        {
            case 1:
                prepare (round % 16 == 1 ? 96000.0 : 48000.0, 256);
                break;
            case 3:
                info().setChannelLayout (2, round % 16 == 3 ? 2 : 1);
                prepare (processor.getPreparedSampleRate(), 256);
                processor.callListeners (&Processor::Listener::channelLayoutChanged);
                break;
            case 5:
                display->setSize (180 + round, 90 + round % 20);
                break;
            case 6:
                display->setDisplayMode ((round / 8) % 3);
                break;
            case 7:
                info().setOversampling (1 + round % 2);
                break;
            default:
                break;
        }
    }

    stop = true;
    audio.join();
    // The only check is that blocks were pushed; the test passes when no round hangs or crashes.
    EXPECT_GT (blocks.load(), 0);
}
