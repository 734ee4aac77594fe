#include "RackTestFront.h"
#include "modules/host/OversamplingSwitcher.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace Tessavon::FxRack;

TEST (ProcessorStressTest, BlocksRenderWhileStatesAreRestored)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.prepareToPlay (48000.0, 64);

    juce::ValueTree tree{"rackProcessorSaveTree"};
    {
        KestraTest::RackTestFront sourceFront;
        Processor source (sourceFront);
        source.addRow (1);

        for (auto* row : source.getRackRows())
            row->insertFxNode ("vx_cppfx_gain", 0);

        source.getState (tree);
    }

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0}, loudBlocks{0};

    std::thread renderer (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 64);
            juce::MidiBuffer midi;

            while (running.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 64; ++i)
                        buffer.setSample (c, i, 0.25);

                rack.processBlock (buffer, midi);
                const auto peak = buffer.getMagnitude (0, 64);
                loudBlocks += peak > 0.25 * 2.0 + 1.0e-6 || !std::isfinite (peak) ? 1 : 0;
                ++blocks;
            }
        });

    for (int i = 0; i < 6; ++i)
        rack.setStateInformation (tree.createCopy());

    running = false;
    renderer.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (loudBlocks.load(), 0);
    EXPECT_EQ (rack.getRackRows().size(), 2);
}
