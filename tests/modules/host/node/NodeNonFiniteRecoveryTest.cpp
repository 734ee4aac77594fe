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

    for (int e = 0; e < Tessavon::ModuleTypes::numModuleTypes; ++e)
        for (const auto sampleRate : {44100.0, 96000.0})
            for (const auto switchingOn : {false, true})
                for (const auto oversampled : {false, true})
                {
                    TestModuleNode node (entries[e].typeId);
                    auto* enableOversampling = node.getOversamplingEnableParameter();

                    if (oversampled && enableOversampling == nullptr)
                        continue;

                    SCOPED_TRACE (testing::Message()
                                  << entries[e].typeId << " at " << sampleRate << " Hz"
                                  << (switchingOn ? ", switching on" : "") << (oversampled ? ", oversampled" : ""));

                    if (oversampled)
                    {
                        enableOversampling->setValueNotifyingHost (1.0f);
                        auto* stages = node.getOversamplingParameter();
                        stages->setValueNotifyingHost (stages->getNormalisableRange().convertTo0to1 (2.0f));
                    }

                    FakeMeter levelTap (node.getLevelMeter());
                    auto* meter = &levelTap;
                    node.setEnabled (!switchingOn);
                    node.prepareToPlay (sampleRate, blockSize);

                    juce::AudioBuffer<double> buffer (2, blockSize);
                    juce::MidiBuffer midi;
                    juce::Random random (e);
                    auto finite = true;
                    auto allocations = 0L;

                    for (int block = 0; block < 12; ++block)
                    {
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < blockSize; ++i)
                                buffer.setSample (ch, i, 0.5 * (random.nextDouble() * 2.0 - 1.0));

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
                        allocations += block > 0 ? counter.getCount() : 0;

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

    KestraTest::pumpMessagesFor (1);
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true);
}
