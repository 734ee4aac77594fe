/*
 * Tests for FxModuleProcessorWrapper, which builds a module node from a type id, prepares it and
 * runs double-precision blocks through it. Helpers set a gain module to -6 dB and fill each
 * channel with a distinct constant, so each channel's output shows whether it was processed. The
 * tests cover channel counts and the mono test, pass-through when no node exists, the node
 * following its parent's switch, idle state and realtime mode, and delay changes made while
 * another thread is processing.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace FxModuleProcessorWrapperTests
{
namespace
{
using KestraTest::TestModuleNode;
using Tessavon::FxRack::FxModuleProcessorWrapper;
namespace ModuleTypes = Tessavon::ModuleTypes;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
// Linear factor for -6 dB, about 0.501, so 0.5 in comes out near 0.2506.
const double minus6dB = std::pow (10.0, -6.0 / 20.0);

/** A gain wrapper set to -6 dB before it is prepared. */
std::unique_ptr<FxModuleProcessorWrapper> makeGainWrapper (std::function<bool()> monoTest,
                                                           Tessavon::FxRack::FxModuleProcessor* parent = nullptr)
{
    // Parameters are set and pushed to the module before prepare, so the first block already runs
    // at -6 dB.
    auto wrapper =
        std::make_unique<FxModuleProcessorWrapper> (ModuleTypes::gainTypeId, nullptr, parent, std::move (monoTest));
    auto* node = dynamic_cast<Tessavon::FxRack::CppFxModuleProcessor*> (wrapper->getNode());
    auto* gain = dynamic_cast<juce::RangedAudioParameter*> (node->getParameterById ("gain/gain"));
    // The host parameter takes a normalised value, so the dB figure is mapped into 0..1 through
    // the parameter's own range.
    gain->setValueNotifyingHost (gain->convertTo0to1 (-6.0f));
    node->pushAllParametersToModule();
    wrapper->prepare (sampleRate, blockSize);
    return wrapper;
}

// Channel ch holds 0.5 + 0.1 * ch in every sample: 0.5 on channel 0 and 0.6 on channel 1, so a
// changed or swapped channel shows at once.
juce::AudioBuffer<double> constantBlock (int numChannels, int numSamples)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5 + 0.1 * ch, numSamples);

    return buffer;
}

struct ChannelCase
{
    const char* label;
    int numChannels;
    int numSamples;
    bool mono;
    // Expected last sample of channel 1 after the block; any negative value skips the check.
    double expectedSecondChannel; // -1: the buffer has one channel
};

class WrapperChannelTest : public ::testing::TestWithParam<ChannelCase>
{
};

// Each case runs one block through a fresh -6 dB wrapper whose mono test returns the case's flag.
TEST_P (WrapperChannelTest, TheNodeAlwaysSeesTwoChannels)
{
    const auto& c = GetParam();
    auto wrapper = makeGainWrapper ([mono = c.mono] { return mono; });
    auto buffer = constantBlock (c.numChannels, c.numSamples);
    juce::MidiBuffer midi;

    wrapper->processBlock (buffer, midi);

    ASSERT_EQ (buffer.getNumChannels(), c.numChannels);
    // The last sample is checked, so a block longer than the prepared size must be processed to
    // its end.
    EXPECT_NEAR (buffer.getSample (0, c.numSamples - 1), 0.5 * minus6dB, 1.0e-9);

    if (c.expectedSecondChannel >= 0.0)
        EXPECT_NEAR (buffer.getSample (1, c.numSamples - 1), c.expectedSecondChannel, 1.0e-9);
}

// Mono keeps channel 1 at its input 0.6. The fourth case is three prepared blocks long and still
// expects -6 dB at the end of channel 0, with channel 1 at 0.0.
INSTANTIATE_TEST_SUITE_P (
    Blocks, WrapperChannelTest,
    ::testing::Values (ChannelCase{"one_channel", 1, blockSize, false, -1.0},
                       ChannelCase{"stereo", 2, blockSize, false, 0.6 * minus6dB},
                       ChannelCase{"stereo_run_mono_leaves_the_second_channel", 2, blockSize, true, 0.6},
                       ChannelCase{"longer_than_prepared_reaches_the_mono_node_whole", 2, blockSize * 3, true, 0.0}),
    [] (const auto& info) { return std::string (info.param.label); });

TEST (FxModuleProcessorWrapper, PassesAudioThroughWithoutARegisteredModuleType)
{
    // None of these ids yields a node, and the wrapper must then return the block untouched, so
    // exact equality is used.
    for (const auto* typeId : {"gain", "vx_cppfx_nothing", ""})
    {
        SCOPED_TRACE (typeId);
        FxModuleProcessorWrapper wrapper (typeId, nullptr, nullptr, {});
        EXPECT_EQ (wrapper.getNode(), nullptr);
        wrapper.prepare (sampleRate, blockSize);

        auto buffer = constantBlock (2, blockSize);
        juce::MidiBuffer midi;
        wrapper.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getSample (0, 10), 0.5);
        EXPECT_EQ (buffer.getSample (1, 10), 0.6);
    }

    // Contrast: a registered id is reported as a module type.
    EXPECT_TRUE (FxModuleProcessorWrapper::isModuleType (ModuleTypes::sampleDelayTypeId));
}

// An empty std::function as mono test behaves like a test returning true, so channel 1 keeps its
// input 0.6.
TEST (FxModuleProcessorWrapper, WithoutAMonoTestTheSignalIsMono)
{
    auto wrapper = makeGainWrapper ({});
    auto buffer = constantBlock (2, blockSize);
    juce::MidiBuffer midi;
    wrapper->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (1, 10), 0.6);
}

// The parent is non-realtime before the wrapper is built, so prepare hands that mode to the child
// node.
TEST (FxModuleProcessorWrapper, FollowsItsParentsSwitchAndRealtimeModeWhileTheParentLives)
{
    auto parent = std::make_unique<TestModuleNode> (ModuleTypes::compressorTypeId);
    parent->setNonRealtime (true);
    auto wrapper = makeGainWrapper ([] { return false; }, parent.get());
    auto* node = wrapper->getNode();

    EXPECT_TRUE (node->getAudioProcessor().isNonRealtime());
    EXPECT_FALSE (node->isDisabled());
    EXPECT_FALSE (node->isIdle());

    // Switching the parent off shows at once as the child being disabled.
    parent->setEnabled (false);
    EXPECT_TRUE (node->isDisabled());

    KestraTest::FakeRow row;
    // The fake row's idle flag makes this parent idle, and a child built under it reports idle
    // too.
    TestModuleNode idleParent (ModuleTypes::compressorTypeId, {}, &row);
    row.idle = true;
    FxModuleProcessorWrapper idleWrapper (ModuleTypes::sampleDelayTypeId, nullptr, &idleParent, {});
    EXPECT_TRUE (idleWrapper.getNode()->isIdle());

    // Once the parent is destroyed the child no longer reads disabled or idle from it.
    parent.reset();
    EXPECT_FALSE (node->isDisabled());
    EXPECT_FALSE (node->isIdle());

    // Preparing again leaves the realtime mode alone once the parent is gone.
    node->getAudioProcessor().setNonRealtime (false);
    wrapper->prepare (sampleRate, blockSize);
    EXPECT_FALSE (node->getAudioProcessor().isNonRealtime());
}
TEST (FxModuleProcessorWrapper, DelayChangesFromAnotherThreadWaitForTheBlockInProgress)
{
    // Built with no parent, so nothing else touches the delay node while the test runs.
    FxModuleProcessorWrapper wrapper (ModuleTypes::sampleDelayTypeId, nullptr, nullptr, [] { return false; });
    auto* node = wrapper.getNode();
    auto* delay = dynamic_cast<juce::RangedAudioParameter*> (node->getParameterById ("delaySamples"));
    ASSERT_NE (delay, nullptr);
    wrapper.prepare (sampleRate, blockSize);

    std::atomic<bool> stop{false};
    // This thread plays the audio thread, processing blocks back to back until the main thread
    // sets stop.
    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;

            while (!stop)
            {
                auto buffer = constantBlock (2, blockSize);
                wrapper.processBlock (buffer, midi);
            }
        });

    // Latencies above the prepared second grow the dry delay line while blocks run.
    for (int i = 0; i < 200; ++i)
        delay->setValueNotifyingHost (delay->convertTo0to1 ((float) ((i * 7919) % 96000)));

    stop = true;
    audio.join();
    // The last value set wins: (199 * 7919) % 96000 = 1575881 - 16 * 96000 = 39881 samples, which
    // a float holds exactly.
    EXPECT_EQ (node->getReportedLatency(), (199 * 7919) % 96000);
}
} // namespace
} // namespace FxModuleProcessorWrapperTests
