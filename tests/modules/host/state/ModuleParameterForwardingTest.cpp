/*
 * Tests how a module node forwards host parameter changes to its module, and module readings back
 * to the host. ForwardingNode makes the protected applyPendingParameterChanges and
 * setGainReductionValue reachable and adds plain-value helpers. runConstant drives processBlock
 * under the callback lock with a constant 0.5 input, so the output level shows the gain the module
 * has received. The tests expect host changes to wait for the next block, or to be handed over at
 * once when the node is idle, with applyPendingParameterChanges returning true only while a change
 * is still waiting.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace ModuleParameterForwardingTests
{
namespace
{
using KestraTest::FakeMeter;
using KestraTest::TestModuleNode;
namespace ModuleTypes = Tessavon::ModuleTypes;

constexpr double sampleRate = 48000.0;

// The using-declarations lift protected members to public, so tests can inject readings, flush
// changes and build nodes with the base constructors.
class ForwardingNode : public TestModuleNode
{
public:
    using TestModuleNode::applyPendingParameterChanges;
    using TestModuleNode::setGainReductionValue;
    using TestModuleNode::TestModuleNode;

    juce::RangedAudioParameter* parameter (const juce::String& id)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (getParameterById (id));
    }

    void setPlain (const juce::String& id, float plain)
    {
        parameter (id)->setValueNotifyingHost (parameter (id)->convertTo0to1 (plain));
    }
};

// Counts parameterValueChanged calls; gesture callbacks are ignored.
class CountingListener : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    std::atomic<int> changes{0};
};

/** Runs blocks of a constant 0.5 and returns the last sample. */
double runConstant (TestModuleNode& node, int numBlocks, int blockSize = 256)
{
    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < numBlocks; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5, blockSize);

        // The lock is held around processBlock, as a host holds it.
        const juce::ScopedLock lock (node.getCallbackLock());
        node.processBlock (buffer, midi);
    }

    // Only the last sample of channel 0 is returned; the buffer is refilled every block, so it
    // reflects the last block's gain.
    return buffer.getSample (0, blockSize - 1);
}

// One reading in dB, with the meter level and the normalised host parameter expected for it.
struct ReadingCase
{
    double decibels;
    double meter;
    float parameter;
};

TEST (ModuleParameterForwarding, GainReductionReadingsReachTheMeterAndTheHostParameter)
{
    // Meter values follow 10^(dB/20), and the parameter is one minus that: -6 dB gives 0.501187
    // and 0.498813. Zero and positive readings cap at 1.0 and 0.0, while readings at or below -60
    // dB, and NaN, give 0.0 and 1.0.
    for (const auto& c : {ReadingCase{-6.0, 0.501187, 0.498813f}, ReadingCase{3.0, 1.0, 0.0f},
                          ReadingCase{0.0, 1.0, 0.0f}, ReadingCase{-60.0, 0.0, 1.0f}, ReadingCase{-75.0, 0.0, 1.0f},
                          ReadingCase{std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0f}})
    {
        SCOPED_TRACE (c.decibels);
        ForwardingNode node (ModuleTypes::compressorTypeId);
        ASSERT_NE (node.getGainReductionMeter(), nullptr);
        // FakeMeter taps the node's meter so the block it receives can be checked.
        FakeMeter gainReductionTap (*node.getGainReductionMeter());
        auto* meter = &gainReductionTap;
        ASSERT_NE (node.getGainReductionParameter(), nullptr);

        // Channel 0 is the main output; the reading must reach the meter as a block of one value.
        node.setGainReductionValue (c.decibels, 0);

        ASSERT_EQ (meter->lastBlock.size(), 1u);
        EXPECT_NEAR (meter->lastBlock[0], c.meter, 1.0e-6);
        EXPECT_NEAR (node.getGainReductionParameter()->getValue(), c.parameter, 1.0e-6f);
    }
}

TEST (ModuleParameterForwarding, TheHostHearsOfAReadingOnlyWhenItMoves)
{
    ForwardingNode node (ModuleTypes::compressorTypeId);
    CountingListener listener;
    node.getGainReductionParameter()->addListener (&listener);

    // Repeating -6 is not a move, -3 is, and channel 1 is ignored, which gives two notifications.
    node.setGainReductionValue (-6.0, 0);
    node.setGainReductionValue (-6.0, 0);
    node.setGainReductionValue (-3.0, 0);
    node.setGainReductionValue (-70.0, 1); // not an output of this module

    EXPECT_EQ (listener.changes, 2);
    node.getGainReductionParameter()->removeListener (&listener);
}

TEST (ModuleParameterForwarding, OnlyModulesWithAMainOutputGetAGainReductionParameter)
{
    EXPECT_NE (TestModuleNode (ModuleTypes::limiterV2TypeId).getGainReductionParameter(), nullptr);
    EXPECT_EQ (TestModuleNode (ModuleTypes::gainTypeId).getGainReductionParameter(), nullptr);

    // Its text is the reduction in dB.
    ForwardingNode node (ModuleTypes::compressorTypeId);
    node.setGainReductionValue (-6.0, 0);
    auto* parameter = node.getGainReductionParameter();
    EXPECT_EQ (parameter->getText (parameter->getValue(), 16), "-6.00");
}

TEST (ModuleParameterForwarding, ChangesBetweenBlocksReachTheModuleOnceWithTheLaterValue)
{
    ForwardingNode node (ModuleTypes::gainTypeId);
    node.prepareToPlay (sampleRate, 256);
    // Blocks run first, so the two changes below arrive between blocks.
    runConstant (node, 4);

    node.setPlain ("gain/gain", -6.0f);
    node.setPlain ("gain/gain", -12.0f);
    // Two changes land before the next block, and only -12 dB counts: 0.5 becomes 0.5*10^(-12/20),
    // about 0.1256.
    EXPECT_NEAR (runConstant (node, 20), 0.5 * std::pow (10.0, -12.0 / 20.0), 1.0e-6);
    // After processing, nothing is left waiting.
    EXPECT_FALSE (node.applyPendingParameterChanges());

    // The node's own switch never reaches the module.
    node.setEnabled (false);
    node.setEnabled (true);
    EXPECT_FALSE (node.applyPendingParameterChanges());
}

TEST (ModuleParameterForwarding, AnIdleNodeHandsChangesOverAtOnce)
{
    ForwardingNode node (ModuleTypes::gainTypeId);
    node.prepareToPlay (sampleRate, 256);
    node.setEnabled (false);
    runConstant (node, 100); // settled into bypass

    ASSERT_TRUE (node.isIdle());
    node.setPlain ("gain/gain", -6.0f);
    // An idle node hands the change over straight away, so nothing waits.
    EXPECT_FALSE (node.applyPendingParameterChanges());

    KestraTest::FakeRow row;
    // A node in an idle row counts as idle too.
    ForwardingNode inIdleRow (ModuleTypes::gainTypeId, {}, &row);
    row.idle = true;
    inIdleRow.setPlain ("gain/gain", -6.0f);
    EXPECT_FALSE (inIdleRow.applyPendingParameterChanges());

    // A node that was never prepared keeps the change waiting, so applying reports true.
    ForwardingNode running (ModuleTypes::gainTypeId);
    running.setPlain ("gain/gain", -6.0f);
    EXPECT_TRUE (running.applyPendingParameterChanges());
}

TEST (ModuleParameterForwarding, ChangingTheLatencyParameterRepublishesTheLatencyAtOnce)
{
    ForwardingNode node (ModuleTypes::sampleDelayTypeId);
    KestraTest::RecordingListener listener;
    node.prepareToPlay (sampleRate, 256);
    node.addListener (&listener);
    // Events from preparing and adding the listener are cleared, so only events caused by the
    // change are searched.
    listener.events.clear();

    // No block is run: the latency must be republished by the parameter change itself.
    node.setPlain ("delaySamples", 100.0f);

    EXPECT_EQ (node.getLatencySamples(), 100);
    EXPECT_NE (std::find (listener.events.begin(), listener.events.end(), "latency 100"), listener.events.end());
    node.removeListener (&listener);
}

TEST (ModuleParameterForwarding, ParametersSetFromAnotherThreadWhileProcessingAllArrive)
{
    ForwardingNode node (ModuleTypes::gainTypeId);
    node.prepareToPlay (sampleRate, 64);
    auto* gain = node.parameter ("gain/gain");
    // The writer sweeps 0 to -39 dB 5000 times while this thread keeps processing, then settles on
    // -20 dB.
    constexpr int numChanges = 5000;
    std::atomic<bool> done{false};

    std::thread automation (
        [&]
        {
            for (int i = 0; i < numChanges; ++i)
                gain->setValueNotifyingHost (gain->convertTo0to1 (-(float) (i % 40)));

            gain->setValueNotifyingHost (gain->convertTo0to1 (-20.0f));
            done = true;
        });

    while (!done)
        runConstant (node, 1, 64);

    automation.join();
    // Forty more blocks after the writer ends: its last value must have arrived, 0.5*10^(-20/20) =
    // 0.05.
    EXPECT_NEAR (runConstant (node, 40, 64), 0.5 * std::pow (10.0, -20.0 / 20.0), 1.0e-6);
}
} // namespace
} // namespace ModuleParameterForwardingTests
