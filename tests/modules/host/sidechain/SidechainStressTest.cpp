/*
 * Runs a reader module's processBlock on a worker thread, under its callback lock, while the main
 * thread runs 60 rounds. Each round adds a send, feeds it four blocks, rebuilds the sidechain
 * inputs, selects a source, waits for two more rendered blocks and then removes the send. The two
 * threads share only the rack objects, an atomic stop flag and an atomic block counter.
 */
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ModuleTypes = Tessavon::ModuleTypes;

// A node that reads a send runs on the audio thread while the message thread makes send nodes,
// selects them and destroys them again: the reader never copies from a freed buffer.
TEST (SidechainStress, SendNodesDestroyedWhileALaterNodeReadsThem)
{
    constexpr int blockSize = 64;
    constexpr double sampleRate = 44100.0;
    KestraTest::GraphRack rack;
    rack.setHostSidechain (blockSize);
    auto& sendRow = rack.addRow ("Row 1");
    auto& reader = rack.addRow ("Row 2").add (ModuleTypes::compressorTypeId);
    reader.prepareToPlay (sampleRate, blockSize);
    auto& input = *reader.getSidechainInput();

    std::atomic<bool> stop{false};
    std::atomic<int> blocksRendered{0};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<double> block (4, blockSize);
            juce::MidiBuffer midi;

            while (!stop)
            {
                block.clear();
                // The lock is taken for each block rather than around the whole loop, so the main
                // thread's changes can land between any two blocks.
                const juce::ScopedLock lock (reader.getCallbackLock());
                reader.processBlock (block, midi);
                ++blocksRendered;
            }
        });

    for (int round = 0; round < 60; ++round)
    {
        auto& sending = sendRow.add (ModuleTypes::sendTypeId);
        sending.prepareToPlay (sampleRate, blockSize);

        for (int i = 0; i < 4; ++i)
        {
            juce::AudioBuffer<double> block (4, blockSize);
            block.clear();
            // Only channel 2 carries signal, a constant 0.5; the other three channels stay zero.
            juce::FloatVectorOperations::fill (block.getWritePointer (2), 0.5, blockSize);
            juce::MidiBuffer midi;
            sending.getSend()->processBlock (block, midi);
        }

        rack.rebuildSidechainInputs();
        input.selectSource (round % 3 == 0 ? QZ::externalSidechainSourceId : sending.getSend()->getSourceId());

        // Waiting for two more blocks makes sure at least one whole block started after the new
        // selection, because the block in flight at the load may have begun before it.
        const auto target = blocksRendered.load() + 2;

        while (blocksRendered.load() < target)
            std::this_thread::yield();

        sendRow.remove (sending);

        if (round % 2 == 0)
            rack.rebuildSidechainInputs();
    }

    stop = true;
    audio.join();
    // Each of the 60 rounds waits for at least two blocks, so at least 120 are rendered.
    EXPECT_GT (blocksRendered.load(), 100);
}
