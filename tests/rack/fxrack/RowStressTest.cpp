/*
 * Stress-tests a rack of three rows while three threads touch it at once. An audio thread renders
 * noise blocks and records whether every peak stayed finite. A control thread keeps moving the
 * rows' mix and switch, their zero-mix processing flag and the rack's bypass. The main thread
 * spends 1.5 s inserting and removing modules, changing latencies and round-tripping a row's
 * state, and waits for a rendered block after each edit. At the end it expects more than 100
 * blocks and no non-finite output.
 */
#include "RowTestSupport.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "rack/fxrack/NodeRemover.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

using namespace Tessavon::FxRack;
using KestraTest::TestFront;
using KestraTest::TestRack;
namespace Types = Tessavon::ModuleTypes;

// Blocks run on an audio thread (and the stage's workers) while another thread moves the rows'
// mix and switch and the rack's "bypass", and the message thread inserts and removes modules,
// changes latencies and restores a row. Meant for the thread sanitizer build as much as for this one.
TEST (RowStress, BlocksRunWhileParametersMoveAndChainsChange)
{
    TestFront front;
    TestRack rack (front);

    // The first row gets flow 0 and the others flow 1, so TestRack's wiring puts all three rows in
    // one stage fed by the rack's input; each row starts with a gain followed by a sample delay.
    for (int i = 0; i < 3; ++i)
    {
        auto& row = rack.addRow();
        TestRack::setFlow (row, i == 0 ? 0 : 1);
        row.insertFxNode (Types::gainTypeId, 0);
        row.insertFxNode (Types::sampleDelayTypeId, 1);
    }

    rack.prepareToPlay (48000.0, 128);
    // Only the rows' chains change from here on and the rack's chain never does, so these three
    // pointers stay valid for the whole test.
    const std::array<ProcessorRow*, 3> rows{&rack.getRow (0), &rack.getRow (1), &rack.getRow (2)};

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};

    std::thread audio (
        [&]
        {
            // Two channels of 128 samples, matching the block size given to prepareToPlay.
            juce::AudioBuffer<double> buffer (2, 128);
            juce::MidiBuffer midi;
            juce::Random random (5);

            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 128; ++i)
                        buffer.setSample (ch, i, random.nextDouble() - 0.5);

                rack.processBlock (buffer, midi);

                // A non-finite peak clears the flag for good; it is read only after the threads
                // have joined.
                if (!std::isfinite (buffer.getMagnitude (0, 128)))
                    finite = false;

                ++blocks;
            }
        });

    std::thread control (
        [&]
        {
            juce::Random random (9);

            while (running)
            {
                // Each pass picks one of the three rows at random and writes all three row
                // controls on it.
                auto& row = *rows[(size_t) random.nextInt (3)];
                row.getMixParameter()->setValueNotifyingHost (random.nextFloat());
                row.getEnabledParameter()->setValueNotifyingHost (random.nextFloat());
                row.getMixParameter()->setProcessingAtZeroMixDisabled (random.nextBool());
                // The rack is bypassed on about one pass in five; TestRack::isEnabled treats a
                // bypass value above 0.5 as off.
                rack.bypass.setValueNotifyingHost (random.nextFloat() < 0.2f ? 1.0f : 0.0f);
                std::this_thread::yield();
            }
        });

    juce::Random random (13);
    const auto types = juce::StringArray (Types::gainTypeId, Types::clipperTypeId, Types::eqPeakTypeId,
                                          Types::sampleDelayTypeId, Types::filterTypeId);
    // Edits run for 1.5 s of wall-clock time, so the number of edits depends on how fast blocks
    // render.
    const auto end = juce::Time::getMillisecondCounter() + 1500;

    while (juce::Time::getMillisecondCounter() < end)
    {
        auto& row = *rows[(size_t) random.nextInt (3)];
        const auto chain = row.getChain();

        // Chains are capped at five modules. Below five, an insert happens half the time, at any
        // position from 0 to the chain size (the size itself appends). A full chain always loses a
        // random module, and an empty chain is left alone on the other half.
        if (chain.size() < 5 && random.nextBool())
        {
            row.insertFxNode (types[random.nextInt (types.size())], random.nextInt (chain.size() + 1));
        }
        else if (!chain.isEmpty())
        {
            row.removeFxNode (chain[random.nextInt (chain.size())], true);
        }

        // On about one pass in five, every module that has a latency parameter gets a new delay
        // from 0 to 4999, normalised through its range, and applies it. The row's latency is
        // updated only after all of them.
        if (random.nextInt (5) == 0)
        {
            for (auto* module : row.getModuleNodes())
            {
                if (auto* delay = module->getLatencyParameter())
                {
                    delay->setValueNotifyingHost (delay->convertTo0to1 ((float) random.nextInt (5000)));
                    module->applyLatencyChange();
                }
            }

            row.updateLatency (true);
        }

        // About one pass in forty saves the row into a fresh tree and restores it from that same
        // tree.
        if (random.nextInt (40) == 0)
        {
            juce::ValueTree node ("RackNode");
            row.getState (node);
            row.setStateInformation (node);
        }

        // The next edit comes once what this one posted has run and a block was rendered.
        const auto editedAt = blocks.load();
        EXPECT_TRUE (KestraTest::flushMessages());
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return blocks.load() > editedAt; }, 10000));
    }

    // Both worker loops test running on every pass, so clearing it lets each thread finish its
    // current pass before the joins.
    running = false;
    audio.join();
    control.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (finite.load());
}
