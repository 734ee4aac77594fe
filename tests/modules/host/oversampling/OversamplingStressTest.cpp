/*
 * Stress test: an audio thread renders two fixed nodes, and sometimes an extra one, in a loop,
 * each under its callback lock. Meanwhile three threads change factors, filter types and module
 * parameters, and the main thread, acting as the message thread, makes, re-stages and destroys one
 * extra node per round. It passes if the waits and message flushes finish, enough blocks render,
 * and afterwards the fixed nodes still give finite samples.
 */
#include "common/ModuleTypeVocabulary.h"
#include "support/MessagePump.h"
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace OversamplingStressTests
{
namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::TestModuleNode;

namespace
{
/** Nodes that the audio thread renders, each under its callback lock as the graph does; the
    message thread adds and takes back one extra node at a time. */
struct RenderSet
{
    // A clipper and a compressor, rendered on every pass for the whole test.
    std::vector<std::unique_ptr<TestModuleNode>> fixed;
    juce::SpinLock extraLock;
    // Written by the main thread under extraLock and read by the audio thread only while it holds
    // that lock.
    TestModuleNode* extra = nullptr;
};

// Fills the block with noise in [-0.5, 0.5), then processes it while holding the node's callback
// lock.
void render (TestModuleNode& node, juce::AudioBuffer<double>& block, juce::MidiBuffer& midi, juce::Random& random)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (ch, i, 0.5 * (random.nextDouble() * 2.0 - 1.0));

    const juce::ScopedLock lock (node.getCallbackLock());
    node.processBlock (block, midi);
}

void setStages (TestModuleNode& node, int stages)
{
    auto* parameter = node.getOversamplingParameter();
    parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 ((float) stages));
}
} // namespace

// Factor changes from one thread, filter changes from another, module automation from a third,
// and nodes made, rendered and destroyed on the message thread while blocks run.
TEST (OversamplingStress, SwitchesBuildsAndNodeLifetimesWhileBlocksRun)
{
    constexpr int blockSize = 128;
    constexpr double sampleRate = 44100.0;
    RenderSet set;

    for (const auto* typeId : {ModuleTypes::clipperTypeId, ModuleTypes::compressorTypeId})
    {
        set.fixed.push_back (std::make_unique<TestModuleNode> (typeId));
        set.fixed.back()->prepareToPlay (sampleRate, blockSize);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> blocksRendered{0};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<double> block (2, blockSize);
            juce::MidiBuffer midi;
            // Fixed seeds repeat each thread's own values; the interleaving between threads still
            // varies.
            juce::Random random (1);

            while (!stop)
            {
                for (auto& node : set.fixed)
                    render (*node, block, midi, random);

                // A try-lock: while the main thread holds extraLock, the audio thread skips the
                // extra node for that pass instead of waiting.
                const juce::SpinLock::ScopedTryLockType lock (set.extraLock);

                // The lock stays held through render, so the main thread cannot clear extra while
                // the node is being processed.
                if (lock.isLocked() && set.extra != nullptr)
                    render (*set.extra, block, midi, random);

                ++blocksRendered;
            }
        });

    std::thread factors (
        [&]
        {
            juce::Random random (2);

            for (int i = 0; i < 400 && !stop; ++i)
            {
                // Picks one of the two fixed nodes and a stage count from 0 (Off) to 4 (16x).
                setStages (*set.fixed[(size_t) random.nextInt (2)], random.nextInt (5));
                std::this_thread::yield();
            }
        });

    std::thread filters (
        [&]
        {
            juce::Random random (3);

            for (int i = 0; i < 400 && !stop; ++i)
            {
                // Filter type 0 or 1.
                set.fixed[(size_t) random.nextInt (2)]->getOversamplingSwitcher()->setFilterType (random.nextInt (2));
                std::this_thread::yield();
            }
        });

    std::thread automation (
        [&]
        {
            juce::Random random (4);
            // fixed[0] is the clipper and fixed[1] the compressor, in the order they were pushed
            // above.
            auto* ceiling =
                dynamic_cast<juce::RangedAudioParameter*> (set.fixed[0]->getParameterById ("clipper/Ceiling/ceiling"));
            auto* outputGain =
                dynamic_cast<juce::RangedAudioParameter*> (set.fixed[1]->getParameterById ("compressor/outputGain"));

            for (int i = 0; i < 2000 && !stop; ++i)
            {
                // A random normalised value anywhere in the parameter's range.
                ceiling->setValueNotifyingHost (random.nextFloat());
                outputGain->setValueNotifyingHost (random.nextFloat());
                std::this_thread::yield();
            }
        });

    juce::Random random (5);

    for (int round = 0; round < 12; ++round)
    {
        auto node = std::make_unique<TestModuleNode> (round % 2 == 0 ? ModuleTypes::clipperTypeId
                                                                     : ModuleTypes::saturatorMk2TypeId);
        // Starts at 2x to 16x, since 1 + nextInt (4) gives stages 1 to 4.
        setStages (*node, 1 + random.nextInt (4));
        node->prepareToPlay (sampleRate, blockSize);

        {
            const juce::SpinLock::ScopedLockType lock (set.extraLock);
            set.extra = node.get();
        }

        // Waits for 20 more rendered blocks while pumping messages, so anything posted to the
        // message thread can run.
        const auto until = blocksRendered + 20;
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return blocksRendered >= until; }, 10000));
        // A factor change on the message thread while the audio thread may be rendering this node.
        setStages (*node, random.nextInt (5));

        // What the change posted runs, and a few blocks render the node with it.
        const auto changedAt = blocksRendered.load();
        EXPECT_TRUE (KestraTest::flushMessages());
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return blocksRendered >= changedAt + 4; }, 10000));

        {
            const juce::SpinLock::ScopedLockType lock (set.extraLock);
            // Once this lock is taken, the audio thread is not inside render for this node, so the
            // reset below cannot free it mid-block.
            set.extra = nullptr;
        }

        node.reset();
        // Runs whatever the node's destruction posted to the message thread.
        EXPECT_TRUE (KestraTest::flushMessages());
    }

    // The three changer threads end after their bounded loops; only then does stop end the audio
    // thread.
    factors.join();
    filters.join();
    automation.join();
    stop = true;
    audio.join();
    EXPECT_TRUE (KestraTest::flushMessages());
    // Each round waited for at least 24 blocks, so more than 12 × 20 must have rendered.
    EXPECT_GT (blocksRendered.load(), 12 * 20);

    juce::AudioBuffer<double> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto& node : set.fixed)
    {
        // One last block per fixed node after all threads have ended; every sample must be finite.
        render (*node, block, midi, random);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i)));
    }
}
} // namespace OversamplingStressTests
