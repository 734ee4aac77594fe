#include "common/ModuleTypeVocabulary.h"
#include "modules/host/gainreduction/AggregateGainReductionParameter.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "parameters/GainReductionMirrorParameter.h"
#include "support/MessagePump.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace ModuleTypes = Tessavon::ModuleTypes;

// Limiter nodes come and go on the message thread while the audio thread runs the one that is
// in the rack (its gain reduction moving), and a host thread reads a mirror of every node that
// ever existed. Nothing reads a freed node.
TEST (GainReductionStress, ModulesComeAndGoWhileGainReductionMovesAndHostsReadMirrors)
{
    constexpr int blockSize = 64;
    constexpr int rounds = 40;
    KestraTest::GraphRack rack (true);
    Tessavon::FxRack::GainReductionParameterManager manager (rack);
    rack.addListener (&manager);
    auto* aggregate = new Tessavon::FxRack::AggregateGainReductionParameter (manager);
    manager.addListener (aggregate);
    manager.setAggregateParameter (aggregate, true);
    aggregate->registerPlotSource ("AggregateGainReductionSource");
    auto& row = rack.addRow ("Row 1");
    auto& steady = row.add (ModuleTypes::limiterV2TypeId);
    steady.prepareToPlay (44100.0, blockSize);

    juce::SpinLock renderLock;
    KestraTest::TestModuleNode* current = nullptr;
    std::array<std::atomic<QZ::GainReductionMirrorParameter*>, rounds> mirrors{};
    std::vector<std::unique_ptr<QZ::GainReductionMirrorParameter>> ownedMirrors;
    std::atomic<bool> stop{false};
    std::atomic<int> blocksRendered{0};
    std::atomic<double> readSum{0.0};
    std::atomic<int> hostPasses{0};

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<double> block (2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (3);

            // Each node gets noise well over its threshold of its own, not the other's limited output.
            const auto fillNoise = [&]
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (ch, i, random.nextDouble() * 8.0 - 4.0);
            };

            while (!stop)
            {
                fillNoise();

                {
                    const juce::ScopedLock lock (steady.getCallbackLock());
                    steady.processBlock (block, midi);
                }

                const juce::SpinLock::ScopedTryLockType lock (renderLock);

                if (lock.isLocked() && current != nullptr)
                {
                    fillNoise();
                    const juce::ScopedLock callbackLock (current->getCallbackLock());
                    current->processBlock (block, midi);
                }

                ++blocksRendered;
            }
        });

    std::thread host (
        [&]
        {
            while (!stop)
            {
                for (auto& mirror : mirrors)
                    if (auto* m = mirror.load())
                        readSum = readSum.load() + m->getValue();

                ++hostPasses;
            }
        });

    ownedMirrors.reserve (rounds);

    for (int round = 0; round < rounds; ++round)
    {
        auto& node = row.add (ModuleTypes::limiterV2TypeId);
        node.prepareToPlay (44100.0, blockSize);
        ownedMirrors.push_back (std::make_unique<QZ::GainReductionMirrorParameter> (*node.getGainReductionParameter()));
        manager.addListener (ownedMirrors.back().get());
        mirrors[(size_t) round] = ownedMirrors.back().get();

        {
            const juce::SpinLock::ScopedLockType lock (renderLock);
            current = &node;
        }

        const auto target = blocksRendered.load() + 3;

        // Until the node reduces (bounded), then for two whole host passes over the mirrors, so that
        // the host reads every node while it moves however the threads are scheduled.
        while (blocksRendered.load() < target
               || (node.getGainReductionParameter()->getValue() <= 0.0f && blocksRendered.load() < target + 1000))
            std::this_thread::yield();

        const auto passes = hostPasses.load();

        while (hostPasses.load() < passes + 2)
            std::this_thread::yield();

        EXPECT_TRUE (KestraTest::flushMessages());

        {
            const juce::SpinLock::ScopedLockType lock (renderLock);
            current = nullptr;
        }

        row.remove (node);
    }

    stop = true;
    audio.join();
    host.join();

    for (auto& mirror : ownedMirrors)
    {
        EXPECT_EQ (mirror->getValue(), 0.0f);
        manager.removeListener (mirror.get());
    }

    EXPECT_EQ (manager.getListenersByParameter().size(), 1u);
    EXPECT_GT (steady.getGainReductionParameter()->getValue(), 0.0f);
    EXPECT_GT (readSum.load(), 0.0);
}
