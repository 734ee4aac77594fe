/*
 * Two stress tests run a Processor's processBlock in a loop on a second thread while the test
 * thread restores saved rack trees through setStateInformation. The first restores the same
 * two-row gain tree six times, each time after at least one more block, and counts blocks that
 * peak above twice the input or turn non-finite. The second swaps between a 0 dB and a -6 dB tree
 * and pumps the message loop between swaps. It counts silent and over-loud blocks, then waits
 * until the last quiet rack plays the input at -6 dB. Atomics carry the counters and the last
 * block's range between the threads, and the renderer is joined before any expectation reads them.
 */
#include "RackTestFront.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace Tessavon::FxRack;

TEST (ProcessorStressTest, BlocksRenderWhileStatesAreRestored)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // Set before any processor is built, so no processor in this test starts the oversampling
    // updater thread by itself.
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    KestraTest::RackTestFront front;
    Processor rack (front);
    // 64-sample blocks, the same length as the renderer's buffer.
    rack.prepareToPlay (48000.0, 64);

    juce::ValueTree tree{"rackProcessorSaveTree"};
    {
        KestraTest::RackTestFront sourceFront;
        Processor source (sourceFront);
        // Together with the row a new processor already has, this gives the two rows the last
        // expectation checks.
        source.addRow (1);

        for (auto* row : source.getRackRows())
            row->insertFxNode ("vx_cppfx_gain", 0);

        source.getState (tree);
    }

    std::atomic<bool> running{true};
    // blocks counts rendered blocks, and loudBlocks counts those whose peak is too high or not
    // finite.
    std::atomic<int> blocks{0}, loudBlocks{0};

    std::thread renderer (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 64);
            juce::MidiBuffer midi;

            while (running.load())
            {
                // The buffer is refilled each time because processBlock overwrites it in place.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample (c, i, 0.25);

                rack.processBlock (buffer, midi);
                const auto peak = buffer.getMagnitude (0, 64);
                // The limit is 0.25 × 2 = 0.5 plus a small tolerance, and any NaN or infinite peak
                // also counts.
                loudBlocks += peak > 0.25 * 2.0 + 1.0e-6 || !std::isfinite (peak) ? 1 : 0;
                ++blocks;
            }
        });

    // The renderer may start late on a busy machine: each restore begins once a block more is out.
    const auto waitForNextBlock = [&blocks]
    {
        // Waits for one block past the count at the call, for at most 10 s.
        const auto target = blocks.load() + 1;
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

        while (blocks.load() < target && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::yield();

        return blocks.load() >= target;
    };

    auto rendered = true;

    for (int i = 0; i < 6 && rendered; ++i)
    {
        rendered = waitForNextBlock();
        // Each restore gets its own copy rather than the tree kept here.
        rack.setStateInformation (tree.createCopy());
    }

    // One more block must be rendered after the last restore.
    rendered = rendered && waitForNextBlock();
    running = false;
    // Joined before the checks, so the counters hold their final values.
    renderer.join();

    EXPECT_TRUE (rendered);
    EXPECT_EQ (loudBlocks.load(), 0);
    EXPECT_EQ (rack.getRackRows().size(), 2);
}

namespace
{
/** A rack tree of two serial rows with a gain module each; the first gain set to `decibels`. */
juce::ValueTree makeGainTree (float decibels)
{
    KestraTest::RackTestFront front;
    Processor source (front);
    source.addRow (1);

    for (auto* row : source.getRackRows())
        row->insertFxNode ("vx_cppfx_gain", 0);

    auto* gain = dynamic_cast<juce::RangedAudioParameter*> (
        source.getRackRows()[0]->getModuleNodes()[0]->getParameterById ("gain/gain"));
    // The decibel value is mapped to the parameter's 0..1 range before it is set.
    gain->setValueNotifyingHost (gain->convertTo0to1 (decibels));

    juce::ValueTree tree{"rackProcessorSaveTree"};
    source.getState (tree);
    return tree;
}
} // namespace

TEST (ProcessorStressTest, NoBlockFallsSilentWhileRacksAreSwappedAndTheLastOneIsHeardAfterItsRamps)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    constexpr double input = 0.25;
    const auto loud = makeGainTree (0.0f);
    const auto quiet = makeGainTree (-6.0f);
    // 0.25 × 10^(−6/20) ≈ 0.1253, the level the quiet tree should settle at.
    const auto quietLevel = input * juce::Decibels::decibelsToGain (-6.0);

    KestraTest::RackTestFront front;
    Processor rack (front);
    // Restored before prepareToPlay, so the rack starts with the loud tree.
    rack.setStateInformation (loud.createCopy());
    rack.prepareToPlay (48000.0, 64);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0}, silentBlocks{0}, loudBlocks{0};
    std::atomic<double> lastLowest{0.0}, lastHighest{0.0};

    std::thread renderer (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 64);
            juce::MidiBuffer midi;

            while (running.load())
            {
                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (c), input, 64);

                rack.processBlock (buffer, midi);
                const auto range = buffer.findMinMax (0, 0, 64);
                // Silent means that channel 0 stays below 1e-3 for the whole block.
                silentBlocks += buffer.getMagnitude (0, 0, 64) < 1.0e-3 ? 1 : 0;
                // Any sample above the 0.25 input, by more than a small tolerance, counts as loud,
                // because neither tree adds gain.
                loudBlocks += range.getEnd() > input + 1.0e-6 || !std::isfinite (range.getEnd()) ? 1 : 0;
                lastLowest = range.getStart();
                lastHighest = range.getEnd();
                ++blocks;
            }
        });

    for (int i = 0; i < 6; ++i)
    {
        // Even turns load the quiet tree and odd turns the loud one, so the six swaps end on loud
        // before the last quiet restore.
        rack.setStateInformation ((i % 2 == 0 ? quiet : loud).createCopy());

        // The next swap comes once what this one posted has run and a few blocks were rendered.
        const auto swappedAt = blocks.load();
        EXPECT_TRUE (KestraTest::flushMessages());
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return blocks.load() >= swappedAt + 8; }, 10000));
    }

    rack.setStateInformation (quiet.createCopy());

    // Every ramp of the new rack lasts well below a second of audio.
    const auto settledFrom = blocks.load();
    const auto settled = KestraTest::pumpMessagesUntil (
        [&]
        {
            // 48000 / 64 = 750 blocks, and channel 0's minimum and maximum must both lie within
            // 1e-4 of quietLevel, so the block is flat at that level.
            return blocks.load() > settledFrom + 48000 / 64 && std::abs (lastLowest.load() - quietLevel) < 1.0e-4
                   && std::abs (lastHighest.load() - quietLevel) < 1.0e-4;
        },
        20000);

    running = false;
    renderer.join();

    // On failure this prints the last block's range.
    EXPECT_TRUE (settled) << lastLowest.load() << " .. " << lastHighest.load();
    EXPECT_EQ (silentBlocks.load(), 0);
    EXPECT_EQ (loudBlocks.load(), 0);
}
