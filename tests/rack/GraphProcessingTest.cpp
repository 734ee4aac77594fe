/*
 * Tests for how ProcessorGraph renders blocks: when it is silent, when it rebuilds and re-prepares
 * its nodes, how long blocks are split, and how the graph's callback lock and double precision are
 * handled. ProcessingFixture wires audio input through a doubling ScriptedProcessor to the output,
 * with MIDI routed the same way. Each test prepares the graph and then calls process(), which
 * fills the block with ones, so a returned 2.0 means the gain node ran and 0.0 means the graph
 * rendered silence. The script's side vectors record the sub-block sizes and MIDI times the node
 * saw.
 */
#include "GraphTestProcessors.h"
#include "rack/AudioGraphIOProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using KestraTest::ScriptedProcessor;
using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

namespace
{
constexpr auto midiChannel = ProcessorGraph::midiChannelIndex;

/** A stereo graph: input -> gain of 2 -> output, with MIDI passed through the gain node. */
class ProcessingFixture : public ::testing::Test
{
protected:
    // Every bus is enabled before any node is added, and topologyChanged() runs once the wiring is
    // complete, so a later prepareToPlay builds a sequence that already includes all four IO nodes
    // and the gain.
    ProcessingFixture()
    {
        graph.enableAllBuses();
        const auto input = graph.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
        const auto output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;
        const auto midiIn = graph.addNode (std::make_unique<IO> (IO::midiInputNode))->nodeID;
        const auto midiOut = graph.addNode (std::make_unique<IO> (IO::midiOutputNode))->nodeID;

        auto processor = std::make_unique<ScriptedProcessor> (
            2, 2,
            [this] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
            {
                buffer.applyGain (2.0);
                blockSizesSeen.push_back (buffer.getNumSamples());
                for (const auto event : midi)
                    eventTimesSeen.push_back (event.samplePosition);
            },
            true, true);
        // The graph owns the processor after the move, so the raw pointer is taken before it. It
        // stays valid as long as the node stays in the graph.
        gain = processor.get();
        const auto gainId = graph.addNode (std::move (processor))->nodeID;

        // Channels 0 and 1 each run input -> gain -> output. With ones in the block and a gain of
        // 2, both output channels read 2.0.
        for (auto c = 0; c < 2; ++c)
        {
            graph.addConnection ({{input, c}, {gainId, c}});
            graph.addConnection ({{gainId, c}, {output, c}});
        }

        graph.addConnection ({{midiIn, midiChannel}, {gainId, midiChannel}});
        graph.addConnection ({{gainId, midiChannel}, {midiOut, midiChannel}});
        graph.topologyChanged();
    }

    /** Runs a block of ones with one MIDI note at each given time; returns the first sample. */
    float process (int numSamples, std::initializer_list<int> noteTimes = {})
    {
        // setSize reuses the fixture's single buffer for every block. Its contents are then
        // overwritten with ones, so nothing from an earlier block carries over.
        buffer.setSize (2, numSamples);
        for (auto c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, numSamples);

        // The MIDI buffer is cleared and refilled before each block, and the graph writes its MIDI
        // output back into it, which midiTimes() then reads.
        midi.clear();
        for (const auto time : noteTimes)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), time);

        graph.processBlock (buffer, midi);
        return buffer.getSample (0, 0);
    }

    // Reads the sample positions the graph left in midi after the last process() call, which is
    // the MIDI output of the block.
    std::vector<int> midiTimes() const
    {
        std::vector<int> times;
        for (const auto event : midi)
            times.push_back (event.samplePosition);
        return times;
    }

    ProcessorGraph graph;
    ScriptedProcessor* gain = nullptr;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    // Filled from inside the gain node's script, so each test clears or checks them right after
    // the blocks it cares about.
    std::vector<int> blockSizesSeen, eventTimesSeen;
};
/** Fills every channel of the block with the value and renders it without MIDI. */
template <typename FloatType>
void processFilled (ProcessorGraph& graph, juce::AudioBuffer<FloatType>& block, FloatType value)
{
    // Only the channels the block actually has are filled, so a zero-channel block skips this loop
    // and is still processed.
    for (auto c = 0; c < block.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, block.getNumSamples());

    juce::MidiBuffer noMidi;
    graph.processBlock (block, noMidi);
}
} // namespace

TEST_F (ProcessingFixture, SilentWhenUnpreparedOrReleased)
{
    // Before any prepare there is no sequence, so ones in give 0.0 out and the note at sample 3 is
    // removed from the MIDI.
    EXPECT_EQ (process (64, {3}), 0.0f);
    EXPECT_TRUE (midi.isEmpty());

    graph.prepareToPlay (48000.0, 512);
    EXPECT_EQ (process (64, {3}), 2.0f) << "a prepare on the message thread builds at once";
    EXPECT_EQ (midiTimes(), (std::vector<int>{3}));

    // After releaseResources the graph is silent again and the gain node has been released at
    // least once.
    graph.releaseResources();
    EXPECT_EQ (process (64, {3}), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (gain->releaseCount.load() > 0, true);
}

TEST_F (ProcessingFixture, APrepareOffTheMessageThreadBuildsBeforeItReturns)
{
    graph.prepareToPlay (48000.0, 512);
    ASSERT_EQ (process (64), 2.0f);
    // The count is taken after the first prepare, so the check below counts only the prepare done
    // on the other thread.
    const auto prepares = gain->prepareCount.load();

    // Prepared again on another thread while the message thread runs nothing: the nodes are
    // prepared for the new settings and the first block after it is rendered.
    std::thread ([this] { graph.prepareToPlay (48000.0, 256); }).join();
    EXPECT_EQ (gain->prepareCount.load(), prepares + 1);
    EXPECT_EQ (process (64), 2.0f);

    // A release from another thread also takes effect by the time the join returns: the next block
    // is silent.
    std::thread ([this] { graph.releaseResources(); }).join();
    EXPECT_EQ (process (64), 0.0f);
}

// A node from outside the graph renders under its callback lock, which another thread may hold
// while it changes the node: the block waits for it. The graph's own IO nodes render without
// theirs, so that a lock held on one of them keeps nothing waiting.
TEST_F (ProcessingFixture, OnlyNodesFromOutsideTheGraphRenderUnderTheirCallbackLock)
{
    graph.prepareToPlay (48000.0, 512);
    ASSERT_EQ (process (64), 2.0f);

    // Collects the callback locks of exactly the four AudioGraphIOProcessor nodes the fixture
    // added, as checked below.
    juce::Array<const juce::CriticalSection*> ioLocks;

    for (auto* node : graph.getNodes())
        if (dynamic_cast<IO*> (node->getProcessor()) != nullptr)
            ioLocks.add (&node->getProcessor()->getCallbackLock());

    ASSERT_EQ (ioLocks.size(), 4);

    struct Case
    {
        const char* name;
        juce::Array<const juce::CriticalSection*> held;
        bool blockWaits;
    };

    // In the first case every IO lock is held and the block must finish within 10 s. In the second
    // only the gain's lock is held, and the block must still be running after 200 ms.
    for (const auto& c : {Case{"IO nodes", ioLocks, false}, Case{"processor", {&gain->getCallbackLock()}, true}})
    {
        SCOPED_TRACE (c.name);
        juce::WaitableEvent locked, release;
        std::thread holder (
            [&]
            {
                for (auto* lock : c.held)
                    lock->enter();

                locked.signal();
                // The holder keeps the locks until the main thread signals, or for at most 10 s,
                // so a block that waits can never hang the test.
                release.wait (10000);

                for (auto* lock : c.held)
                    lock->exit();
            });

        locked.wait();
        // The block renders on its own thread so that the main thread can time it while the locks
        // are held.
        auto rendered = std::async (std::launch::async, [this] { return process (64); });
        const auto finishedWhileHeld =
            rendered.wait_for (std::chrono::milliseconds (c.blockWaits ? 200 : 10000)) == std::future_status::ready;
        release.signal();
        holder.join();

        // Whichever case it is, the block finishes with 2.0 once the locks are released, because
        // rendered.get() waits for it.
        EXPECT_EQ (finishedWhileHeld, !c.blockWaits);
        EXPECT_EQ (rendered.get(), 2.0f);
    }
}

TEST_F (ProcessingFixture, OnlyChangedSettingsReleaseAndPrepareTheNodes)
{
    graph.prepareToPlay (48000.0, 512);
    const auto prepares = gain->prepareCount.load();
    const auto releases = gain->releaseCount.load();

    // A repeat prepare with the same rate and block size neither releases nor re-prepares the
    // nodes.
    graph.prepareToPlay (48000.0, 512);
    EXPECT_EQ (gain->prepareCount.load(), prepares);
    EXPECT_EQ (gain->releaseCount.load(), releases);

    // Toggling non-realtime mode changes the settings, so the next prepare releases and prepares
    // the gain node once each.
    graph.setNonRealtime (true);
    graph.prepareToPlay (48000.0, 512);
    EXPECT_EQ (gain->prepareCount.load(), prepares + 1);
    EXPECT_EQ (gain->releaseCount.load(), releases + 1);

    graph.setNonRealtime (false);
    // The count rises by two: once for the NaN prepare and once for the rebuild that
    // topologyChanged() starts.
    graph.prepareToPlay (std::numeric_limits<double>::quiet_NaN(), 512);
    graph.topologyChanged();
    EXPECT_EQ (gain->prepareCount.load(), prepares + 3) << "a NaN rate never matches, so every build re-prepares";
    EXPECT_EQ (process (64), 0.0f) << "nor does a sequence built for it";
}

TEST_F (ProcessingFixture, SwitchingNonRealtimeWithoutPreparingKeepsTheSequence)
{
    graph.prepareToPlay (48000.0, 512);
    graph.setNonRealtime (true);
    EXPECT_EQ (process (64), 2.0f);
}

TEST_F (ProcessingFixture, NonRealtimeProcessingWaitsForItsSequence)
{
    std::thread ([this] { graph.prepareToPlay (44100.0, 128); }).join(); // deferred build
    graph.setNonRealtime (true);

    // The renderer runs on its own thread because the main thread has to pump messages so the
    // deferred build can finish. The render must return within the wait.
    std::atomic<bool> done{false};
    auto result = 0.0f;
    std::thread renderer (
        [&]
        {
            result = process (128);
            done = true;
        });

    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return done.load(); }, 5000));
    renderer.join();
    EXPECT_EQ (result, 2.0f);
}

TEST_F (ProcessingFixture, LongBlocksAreRenderedInChunksWithMidiRetimed)
{
    graph.prepareToPlay (48000.0, 512);
    blockSizesSeen.clear();

    // Trace with a 512-sample maximum: 1100 = 512 + 512 + 76. Note 600 falls in the second chunk
    // at 600 - 512 = 88, and note 1099 falls in the third chunk at 1099 - 1024 = 75.
    process (1100, {10, 600, 1099});

    EXPECT_EQ (blockSizesSeen, (std::vector<int>{512, 512, 76}));
    EXPECT_EQ (eventTimesSeen, (std::vector<int>{10, 88, 75}));
    EXPECT_EQ (midiTimes(), (std::vector<int>{10, 600, 1099})) << "the graph's MIDI output keeps block time";

    // Sample indices on each side of both chunk borders and the last sample must all read 2.0, so
    // every chunk was written back to its own place in the block.
    for (const auto index : {0, 511, 512, 1023, 1024, 1099})
        EXPECT_EQ (buffer.getSample (1, index), 2.0f) << index;
}

TEST (GraphPrecision, DoubleBlocksRunTheDoubleSequenceConvertingOnlyForSinglePrecisionNodes)
{
    for (const auto nodeSupportsDouble : {true, false})
    {
        ProcessorGraph graph;
        graph.enableAllBuses();
        const auto input = graph.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
        const auto output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;
        auto processor = std::make_unique<ScriptedProcessor> (
            2, 2, [] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { buffer.applyGain (2.0); });
        // With the flag false, the node reports that it has no double support, so the graph has to
        // render it through the float processBlock overload.
        processor->supportsDouble = nodeSupportsDouble;
        auto* gain = processor.get();
        const auto id = graph.addNode (std::move (processor))->nodeID;

        for (auto c = 0; c < 2; ++c)
        {
            graph.addConnection ({{input, c}, {id, c}});
            graph.addConnection ({{id, c}, {output, c}});
        }

        graph.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        graph.prepareToPlay (48000.0, 64);

        juce::AudioBuffer<double> block (2, 64);
        // 0.25 times the gain of 2 gives the 0.5 expected on both paths, so converting to and from
        // float loses nothing here.
        processFilled (graph, block, 0.25);
        EXPECT_EQ (block.getSample (1, 63), 0.5) << nodeSupportsDouble;
        EXPECT_EQ (gain->doubleCalls.load() > 0, nodeSupportsDouble);
        EXPECT_EQ (gain->floatCalls.load() > 0, !nodeSupportsDouble);
    }
}

TEST_F (ProcessingFixture, ABlockWithoutChannelsStillRuns)
{
    graph.prepareToPlay (48000.0, 64);
    // A zero-channel block still carries MIDI. The note at 5 reaches the gain node, and one event
    // comes back out of the graph.
    juce::AudioBuffer<float> empty (0, 64);
    juce::MidiBuffer events;
    events.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 5);

    graph.processBlock (empty, events);
    EXPECT_EQ (eventTimesSeen, (std::vector<int>{5}));
    EXPECT_EQ (events.getNumEvents(), 1);
}

TEST_F (ProcessingFixture, ANodeAddedUnderARemovedNodesIdIsPrepared)
{
    graph.prepareToPlay (48000.0, 512);
    // The node is added and removed while the graph is prepared, which frees its id for the node
    // added next.
    const auto id = graph.addNode (std::make_unique<ScriptedProcessor> (2, 2))->nodeID;
    graph.removeNode (id);

    auto replacement = std::make_unique<ScriptedProcessor> (2, 2);
    auto* processor = replacement.get();
    // The node added under the freed id must be prepared once, just like a node with a new id.
    graph.addNode (std::move (replacement), id);
    EXPECT_EQ (processor->prepareCount.load(), 1);
}

TEST_F (ProcessingFixture, ChangesWhileRebuildsAreHeldBuildOnceTheLastHoldIsReleased)
{
    graph.prepareToPlay (48000.0, 512);
    ASSERT_EQ (process (64), 2.0f);

    // Two holds are taken, so the graph rebuilds only after two releases, as the end of the test
    // shows.
    graph.holdRebuilds();
    graph.holdRebuilds();

    // Rewired around the gain, with a new node that the first build after the holds prepares.
    auto added = std::make_unique<ScriptedProcessor> (2, 2);
    auto* addedProcessor = added.get();
    graph.addNode (std::move (added));

    // Every connection in the table is removed, the MIDI routes included, which leaves the gain
    // and the new node unwired.
    for (const auto& [destination, sources] : graph.getConnectionTable())
        for (const auto& source : sources)
            graph.removeConnection ({source, destination});

    // Finds an IO node by its device type. If no node matches, it returns a default NodeID.
    const auto ioId = [this] (IO::IODeviceType type)
    {
        for (auto* node : graph.getNodes())
            if (auto* io = dynamic_cast<IO*> (node->getProcessor()); io != nullptr && io->getType() == type)
                return node->nodeID;

        return ProcessorGraph::NodeID{};
    };

    for (auto c = 0; c < 2; ++c)
        graph.addConnection ({{ioId (IO::audioInputNode), c}, {ioId (IO::audioOutputNode), c}});

    graph.topologyChanged();
    EXPECT_EQ (addedProcessor->prepareCount.load(), 0);
    EXPECT_EQ (process (64), 2.0f) << "the sequence built before the holds still renders";

    graph.releaseRebuilds();
    EXPECT_EQ (addedProcessor->prepareCount.load(), 0);
    EXPECT_EQ (process (64), 2.0f) << "one hold is left";

    graph.releaseRebuilds();
    EXPECT_EQ (addedProcessor->prepareCount.load(), 1);
    // After the last release, the rebuilt sequence wires input straight to output, so the ones
    // pass through unscaled as 1.0.
    EXPECT_EQ (process (64), 1.0f);
}

TEST (GraphOutput, WhatTheOutputNodeDoesNotWriteLeavesTheBlockSilent)
{
    // The block itself holds the input until the output node writes it: nothing of the input may
    // stay where the output node wrote nothing.
    enum class Case
    {
        unconnected,
        outputSuspended,
        monoOutput
    };

    for (const auto which : {Case::unconnected, Case::outputSuspended, Case::monoOutput})
    {
        ProcessorGraph graph;
        graph.enableAllBuses();
        const auto input = graph.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
        auto output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode));

        // monoOutput and outputSuspended wire only input channel 0 to output channel 0, and
        // unconnected adds no connection at all.
        if (which != Case::unconnected)
            graph.addConnection ({{input, 0}, {output->nodeID, 0}});

        if (which == Case::outputSuspended)
            output->getProcessor()->suspendProcessing (true);

        graph.prepareToPlay (48000.0, 64);

        juce::AudioBuffer<float> block (2, 64);
        processFilled (graph, block, 0.5f);

        // Only monoOutput passes the 0.5 on channel 0. Channel 1 is never written by the output
        // node in any case, so it must read silence.
        const auto passed = which == Case::monoOutput ? 0.5f : 0.0f;
        EXPECT_EQ (block.getSample (0, 0), passed) << (int) which;
        EXPECT_EQ (block.getSample (0, 63), passed) << (int) which;
        EXPECT_EQ (block.getMagnitude (1, 0, 64), 0.0f) << (int) which;
    }
}
