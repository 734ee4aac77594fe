/*
 * Tests the meters processor's listener handling. It should hand each pushed block and each
 * channel-count change to every registered listener once. A push made while its listener lock is
 * held should be dropped. Weak references to it should clear when it is destroyed, and pushing
 * should allocate nothing. RecordingListener counts double-precision blocks and records announced
 * counts. It also feeds every block into a LevelState, as a display does, so the last test can
 * read back the level that arrived.
 */
#include "widgets/audio/MetersProcessor.h"
#include "modules/dsp/AllocationCounter.h"
#include "widgets/audio/MetersLevelState.h"

#include <gtest/gtest.h>

#include <vector>

namespace MetersProcessorTests
{
using QZ::Meters::LevelState;
using QZ::Meters::Processor;

namespace
{
/** A listener that records what reaches it and feeds a level state, as a display does. */
struct RecordingListener : Processor::Listener
{
    explicit RecordingListener (LevelState::Mode mode = LevelState::peak)
        : state (mode)
    {
    }

    void numChannelsChanged (int numChannels) override
    {
        announced.push_back (numChannels);

        // Lets a test run code inside the announcement, which the processor delivers while holding
        // its listener lock.
        if (onAnnounce != nullptr)
            onAnnounce();
    }

    void newBlock (const juce::AudioBuffer<double>& block) override
    {
        // Only double blocks are counted; float blocks still reach the level state but leave the
        // count alone.
        ++blocks;
        state.newBlock (block);
    }

    void newBlock (const juce::AudioBuffer<float>& block) override { state.newBlock (block); }

    LevelState state;
    std::vector<int> announced;
    std::function<void()> onAnnounce;
    int blocks = 0;
};
} // namespace

TEST (MetersProcessorTest, ListenersReceiveBlocksAndChannelCountsOnce)
{
    Processor processor;
    RecordingListener a, b;
    std::vector<int> callback;
    processor.onNumChannelsChanged = [&] (int n) { callback.push_back (n); };

    // A new processor starts with two channels, so the change to one below is a real change.
    EXPECT_EQ (processor.getNumChannels(), 2);
    processor.addListener (&a);
    // A second add of the same listener and an add of nullptr are harmless: the expectations below
    // show one announcement and one block per listener.
    processor.addListener (&a);
    processor.addListener (&b);
    processor.addListener (nullptr);

    processor.setNumChannels (1);
    EXPECT_EQ (processor.getNumChannels(), 1);
    EXPECT_EQ (callback, std::vector<int>{1});
    EXPECT_EQ (a.announced, std::vector<int>{1});
    EXPECT_EQ (b.announced, std::vector<int>{1});

    juce::AudioBuffer<double> block (1, 8);
    block.clear();
    processor.pushBlockToListeners (block);
    EXPECT_EQ (a.blocks, 1);
    EXPECT_EQ (b.blocks, 1);

    // After removal a stays at one block while b reaches two, so removal takes effect on the next
    // push.
    processor.removeListener (&a);
    processor.pushBlockToListeners (block);
    EXPECT_EQ (a.blocks, 1);
    EXPECT_EQ (b.blocks, 2);
}

TEST (MetersProcessorTest, APushWhileTheListenerLockIsHeldIsDropped)
{
    Processor processor;
    RecordingListener listener;
    processor.addListener (&listener);

    juce::AudioBuffer<double> block (2, 8);
    block.clear();

    // Channel announcements run under the listener lock.
    listener.onAnnounce = [&] { processor.pushBlockToListeners (block); };
    // Any push made from inside the announcement must not be delivered; the push after it shows
    // delivery works again once the lock is free.
    processor.setNumChannels (2);

    EXPECT_EQ (listener.blocks, 0);
    processor.pushBlockToListeners (block);
    EXPECT_EQ (listener.blocks, 1);
}

TEST (MetersProcessorTest, ListenersSeeTheProcessorGo)
{
    auto processor = std::make_unique<Processor>();
    const juce::WeakReference<Processor> weak (processor.get());
    EXPECT_NE (weak.get(), nullptr);

    // Destroying the processor clears every weak reference to it, which is how a listener can tell
    // it has gone.
    processor.reset();
    EXPECT_EQ (weak.get(), nullptr);
}

TEST (MetersProcessorTest, PushingAllocatesNothing)
{
    Processor processor;
    RecordingListener peakListener (LevelState::peak), rmsListener (LevelState::rms);
    processor.addListener (&peakListener);
    processor.addListener (&rmsListener);

    for (const auto channels : {2, 8, 64})
    {
        juce::AudioBuffer<double> block (channels, 512);
        block.clear();
        // A single sample of 0.5 in the highest channel gives that channel a nonzero peak to check
        // at the end.
        block.setSample (channels - 1, 3, 0.5);

        // The counter is created after the buffer, so only the ten pushes are measured.
        const KestraTest::AllocationCounter counter;

        for (int i = 0; i < 10; ++i)
            processor.pushBlockToListeners (block);

        EXPECT_EQ (counter.getCount(), 0) << channels;
    }

    peakListener.state.tick (64, true);
    // Channel 63 is the last channel of the 64-channel block pushed last; its peak of 0.5 shows as
    // 20·log10(0.5) ≈ -6.0206 dB.
    EXPECT_NEAR (peakListener.state.getShownLevelDb (63), -6.0206f, 1e-3);
}
} // namespace MetersProcessorTests
