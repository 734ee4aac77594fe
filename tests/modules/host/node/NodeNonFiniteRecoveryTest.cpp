/*
 * Tests that module nodes recover from non-finite and huge input. The first test covers every
 * module type, both sample rates, switching on during the burst, and with and without
 * oversampling. It requires finite output, level-meter data and gain reduction from the block
 * after a NaN and infinity burst, with no allocation in processBlock. The second test compares an
 * oversampled node hit by a ±1e30 square burst against a fresh node fed the same later input. Both
 * tests stop the oversampling updater thread from starting and restore it at the end.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/oversampling/CppOversamplingProcessor.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using KestraTest::FakeMeter;
using KestraTest::TestModuleNode;

namespace
{
// Returns false at the first NaN or infinity in any channel; true for an empty buffer.
bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace

// A node holding any module passes a burst of NaN or infinity and is finite again from the next
// block, in its output, its level display and its gain-reduction parameter, without allocating;
// also when the burst arrives while the node switches on, and with the module oversampled.
TEST (ModuleNodeRecovery, EveryNodeIsFiniteAgainOneBlockAfterABurst)
{
    constexpr int blockSize = 512;
    const auto* entries = Tessavon::CppFx::getModuleEntries();

    // Oversampling processors are then built in prepare, on this thread.
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    // Per type: two sample rates × switching on or not × oversampled or not, up to eight fresh
    // nodes.
    for (int e = 0; e < Tessavon::ModuleTypes::numModuleTypes; ++e)
        for (const auto sampleRate : {44100.0, 96000.0})
            for (const auto switchingOn : {false, true})
                for (const auto oversampled : {false, true})
                {
                    TestModuleNode node (entries[e].typeId);
                    auto* enableOversampling = node.getOversamplingEnableParameter();

                    // Types without an oversampling switch skip the oversampled runs.
                    if (oversampled && enableOversampling == nullptr)
                        continue;

                    SCOPED_TRACE (testing::Message()
                                  << entries[e].typeId << " at " << sampleRate << " Hz"
                                  << (switchingOn ? ", switching on" : "") << (oversampled ? ", oversampled" : ""));

                    if (oversampled)
                    {
                        enableOversampling->setValueNotifyingHost (1.0f);
                        auto* stages = node.getOversamplingParameter();
                        // The stages parameter is set to 2 through its normalisable range.
                        stages->setValueNotifyingHost (stages->getNormalisableRange().convertTo0to1 (2.0f));
                    }

                    // The fake meter records the node's level meter output so that its last block
                    // can be checked for finite values.
                    FakeMeter levelTap (node.getLevelMeter());
                    auto* meter = &levelTap;
                    // When switchingOn is set, the node starts disabled and is switched on in the
                    // burst block itself.
                    node.setEnabled (!switchingOn);
                    node.prepareToPlay (sampleRate, blockSize);

                    juce::AudioBuffer<double> buffer (2, blockSize);
                    juce::MidiBuffer midi;
                    // Seeding with the type index makes each type's noise repeatable.
                    juce::Random random (e);
                    auto finite = true;
                    auto allocations = 0L;

                    for (int block = 0; block < 12; ++block)
                    {
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < blockSize; ++i)
                                buffer.setSample (ch, i, 0.5 * (random.nextDouble() * 2.0 - 1.0));

                        // Block 4 gets a NaN at sample 10 of channel 0 and an infinity at sample
                        // 20 of channel 1.
                        if (block == 4)
                        {
                            buffer.setSample (0, 10, std::numeric_limits<double>::quiet_NaN());
                            buffer.setSample (1, 20, std::numeric_limits<double>::infinity());

                            if (switchingOn)
                                node.setEnabled (true);
                        }

                        // The first block fills the fake meter's copy.
                        const KestraTest::AllocationCounter counter;
                        node.processBlock (buffer, midi);
                        // The counter lives for one block, and its counts are summed over blocks 1
                        // to 11, including the burst block.
                        allocations += block > 0 ? counter.getCount() : 0;

                        // Checks start at block 5, one block after the burst.
                        if (block > 4)
                        {
                            finite = finite && allFinite (buffer);

                            for (const auto value : meter->lastBlock)
                                finite = finite && std::isfinite (value);

                            if (const auto* reduction = node.getParameterById ("gainReduction"))
                                finite = finite && std::isfinite (reduction->getValue());
                        }
                    }

                    EXPECT_TRUE (finite);
                    EXPECT_EQ (allocations, 0);

                    if (oversampled)
                        EXPECT_NE (node.getCurrentOversamplingProcessor(), nullptr);
                }

    // Pending messages are delivered before the updater thread is allowed to start on its own
    // again.
    EXPECT_TRUE (KestraTest::flushMessages());
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true);
}

// A 10 ms block of a square at ±1e30 leaves no mark on a node that oversamples its module: from
// 50 ms after it the node's output is within 1e-3 of a fresh node's fed the same input since, with
// either half-band filter and at 2x and 8x. Kept, the burst rang out of the up-sampler's filters
// into the module for long after, above the module's own checks but far above any signal.
TEST (ModuleNodeRecovery, AnOversampledNodeForgetsAHugeBurstWithin50ms)
{
    constexpr double sampleRate = 48000.0;
    // 480 samples is 10 ms at 48 kHz. The burst fills block 5, and 16 blocks cover 160 ms.
    constexpr int tenMilliseconds = 480, burstBlock = 5, numBlocks = 16;
    const auto* entries = Tessavon::CppFx::getModuleEntries();
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    for (int e = 0; e < Tessavon::ModuleTypes::numModuleTypes; ++e)
        for (const auto filterType : {0, 1})
            for (const auto stages : {1, 3})
            {
                // Builds an oversampled node, or null for types without an oversampling switch.
                // stages 1 and 3 give 2x and 8x, and filter types 0 and 1 select the half-band
                // filter.
                const auto makeNode = [&]
                {
                    auto node = std::make_unique<TestModuleNode> (entries[e].typeId);

                    if (auto* enable = node->getOversamplingEnableParameter())
                    {
                        enable->setValueNotifyingHost (1.0f);
                        auto* factor = node->getOversamplingParameter();
                        factor->setValueNotifyingHost (factor->getNormalisableRange().convertTo0to1 ((float) stages));
                        node->getOversamplingSwitcher()->setFilterType (filterType);
                        node->prepareToPlay (sampleRate, tenMilliseconds);
                        return node;
                    }

                    return std::unique_ptr<TestModuleNode>();
                };

                // Both nodes are identical; fresh only starts processing after the burst block.
                auto node = makeNode(), fresh = makeNode();

                if (node == nullptr)
                    continue;

                SCOPED_TRACE (testing::Message()
                              << entries[e].typeId << ", filter type " << filterType << ", " << (1 << stages) << "x");
                juce::AudioBuffer<double> buffer (2, tenMilliseconds), freshBuffer (2, tenMilliseconds);
                juce::MidiBuffer midi;
                const auto fill = [] (juce::AudioBuffer<double>& target, int block)
                {
                    // Seeded by the block index, so the node and the fresh node get the same noise
                    // for the same block.
                    juce::Random random (block);

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < tenMilliseconds; ++i)
                            target.setSample (ch, i, 0.5 * (random.nextDouble() * 2.0 - 1.0));
                };

                auto largest = 0.0;

                for (int block = 0; block < numBlocks; ++block)
                {
                    fill (buffer, block);

                    if (block == burstBlock)
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < tenMilliseconds; ++i)
                                buffer.setSample (ch, i, (i / 20) % 2 == 0 ? 1.0e30 : -1.0e30);

                    node->processBlock (buffer, midi);

                    if (block <= burstBlock)
                        continue;

                    fill (freshBuffer, block);
                    fresh->processBlock (freshBuffer, midi);

                    // Comparison starts at block 11, 110 ms in, which is 50 ms after the burst
                    // block ends at 60 ms.
                    for (int ch = 0; ch < 2 && block > burstBlock + 5; ++ch)
                        for (int i = 0; i < tenMilliseconds; ++i)
                            if (const auto d = std::abs (buffer.getSample (ch, i) - freshBuffer.getSample (ch, i));
                                !(d <= largest))
                                largest = std::isnan (d) ? HUGE_VAL : d;
                }

                EXPECT_LE (largest, 1.0e-3);
            }

    EXPECT_TRUE (KestraTest::flushMessages());
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true);
}
