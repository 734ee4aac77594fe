/*
 * Tests how rendering sequences pass from graph changes to the audio thread, and which thread
 * frees the ones that are replaced. The fixture keeps a mono graph of gain nodes between input and
 * output, and each addGain or removeNode builds a new sequence. The tests replace a sequence
 * before any block takes it, retire one on a separate audio thread, and drive
 * RenderSequenceExchange directly while an old sequence is being freed.
 */
#include "rack/RenderSequenceExchange.h"
#include "GraphTestProcessors.h"
#include "rack/AudioGraphIOProcessor.h"
#include "rack/ProcessorGraphPimpl.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using KestraTest::ScriptedProcessor;
using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

namespace
{
/** A mono graph whose output is the sum of the nodes fed from the input; each node adds its
    own gain times the input. */
class ExchangeFixture : public ::testing::Test
{
protected:
    ExchangeFixture()
    {
        // One input and one output channel at 48 kHz with 64-sample blocks, matching what
        // process() uses.
        graph.setPlayConfigDetails (1, 1, 48000.0, 64);
        input = graph.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
        output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;
    }

    ProcessorGraph::NodeID addGain (double gain, std::atomic<juce::Thread::ThreadID>* destroyedOn = nullptr)
    {
        auto processor = std::make_unique<ScriptedProcessor> (
            1, 1, [gain] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { buffer.applyGain (gain); });

        // Records which thread destroys the processor, so a test can tell who freed the sequence
        // holding it.
        if (destroyedOn != nullptr)
            processor->onDestroyed = [destroyedOn] { *destroyedOn = juce::Thread::getCurrentThreadId(); };

        const auto id = graph.addNode (std::move (processor))->nodeID;
        graph.addConnection ({{input, 0}, {id, 0}});
        graph.addConnection ({{id, 0}, {output, 0}});
        // Triggers a build so the new node and its two connections are in the next sequence.
        graph.topologyChanged();
        return id;
    }

    float process()
    {
        juce::AudioBuffer<float> buffer (1, 64);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 64);
        juce::MidiBuffer midi;
        graph.processBlock (buffer, midi);
        // With every input sample at 1.0, the first output sample is the sum of the connected
        // gains, for example 3.0 for one node of gain 3.
        return buffer.getSample (0, 0);
    }

    ProcessorGraph graph;
    ProcessorGraph::NodeID input = 0, output = 0;
};
} // namespace

TEST_F (ExchangeFixture, ANewerBuildDropsOneTheAudioThreadNeverTook)
{
    graph.prepareToPlay (48000.0, 64);
    addGain (1.0);
    ASSERT_EQ (process(), 1.0f);

    std::atomic<juce::Thread::ThreadID> destroyedOn{nullptr};
    const auto dropped = addGain (10.0, &destroyedOn); // first build, never taken
    graph.removeNode (dropped);                        // second build replaces it

    EXPECT_EQ (destroyedOn.load(), juce::Thread::getCurrentThreadId())
        << "deleted by the build that replaced its sequence, before any block";
    // Only the gain-1 node remains, so the output is 1.0 again.
    EXPECT_EQ (process(), 1.0f);
}

TEST_F (ExchangeFixture, RetiredSequencesAreFreedOnTheMessageThread)
{
    graph.prepareToPlay (48000.0, 64);
    std::atomic<juce::Thread::ThreadID> destroyedOn{nullptr};
    const auto node = addGain (3.0, &destroyedOn);

    auto processOnAudioThread = [this]
    {
        auto result = 0.0f;
        // A fresh thread for each block, so the audio thread is never the test's own thread.
        std::thread ([&] { result = process(); }).join();
        return result;
    };

    ASSERT_EQ (processOnAudioThread(), 3.0f);

    graph.removeNode (node);
    EXPECT_EQ (destroyedOn.load(), nullptr) << "the audio thread still holds the sequence that names it";

    // The removed node was the only gain node, so nothing connects input to output and the block
    // is silent.
    EXPECT_EQ (processOnAudioThread(), 0.0f);
    EXPECT_EQ (destroyedOn.load(), nullptr) << "the audio thread never deletes the sequence it retires";

    // Waits up to 3000 ms for pumped messages to free the retired sequence.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return destroyedOn.load() != nullptr; }, 3000));
    EXPECT_EQ (destroyedOn.load(), juce::Thread::getCurrentThreadId());
}

TEST (RenderSequenceExchangeTest, TheAudioThreadTakesTheNewSequenceWhileTheOneItReplacesIsFreed)
{
    ProcessorGraph graph;
    ProcessorGraph::Pimpl pimpl (graph);
    const Tessavon::PrepareSettings settings{juce::AudioProcessor::doublePrecision, 48000.0, 64, false};
    Tessavon::RenderSequenceExchange exchange;

    // Freeing the first sequence frees the last node it holds, which looks at the exchange from
    // another thread, as a block would meanwhile.
    Tessavon::RenderSequence* seenWhileFreeing = nullptr;
    auto processor = std::make_unique<ScriptedProcessor> (1, 1, [] (juce::AudioBuffer<double>&, juce::MidiBuffer&) {});
    processor->onDestroyed = [&]
    {
        std::thread (
            [&]
            {
                exchange.updateAudioThreadState();
                seenWhileFreeing = exchange.getAudioThreadState();
            })
            .join();
    };

    {
        // The local array is released at the end of this block, leaving the first sequence as what
        // holds the node.
        juce::ReferenceCountedArray<ProcessorGraph::Node> nodes;
        nodes.add (new ProcessorGraph::Node (1, std::move (processor)));
        exchange.set (
            std::make_unique<Tessavon::RenderSequence> (settings, 0, nodes, ProcessorGraph::ConnectionTable{}, pimpl));
    }

    auto next = std::make_unique<Tessavon::RenderSequence> (
        settings, 0, juce::ReferenceCountedArray<ProcessorGraph::Node>{}, ProcessorGraph::ConnectionTable{}, pimpl);
    auto* const expected = next.get();
    // Setting the second sequence frees the first, which runs the callback above on another
    // thread.
    exchange.set (std::move (next));

    // The other thread already sees the new sequence, so the new one was installed before the old
    // one was freed.
    EXPECT_EQ (seenWhileFreeing, expected);
    exchange.clear();
}
