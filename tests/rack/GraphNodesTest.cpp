/*
 * Tests ProcessorGraph's bookkeeping, using scripted processors with chosen channel counts and
 * MIDI flags. The tests cover how node IDs are given out and kept sorted, which nodes and
 * connections are refused, and how removing a node also drops its connections. The graph's IO
 * processors are checked for their names, MIDI flags, channel layouts and plugin descriptions.
 */
#include "GraphTestProcessors.h"
#include "rack/AudioGraphIOProcessor.h"

#include <gtest/gtest.h>

using KestraTest::ScriptedProcessor;
using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

namespace
{
std::unique_ptr<ScriptedProcessor> makeProcessor (int ins = 2, int outs = 2, bool midiIn = false, bool midiOut = false)
{
    // Defaults to a stereo processor with no MIDI and an empty script.
    return std::make_unique<ScriptedProcessor> (ins, outs, ScriptedProcessor::Script{}, midiIn, midiOut);
}
} // namespace

TEST (GraphNodes, IdsAreChosenOrTakenAndNodesStaySorted)
{
    ProcessorGraph graph;
    // An automatic ID is one more than the highest ID so far. After 7 is taken the next automatic
    // ID is 8, and after 4 is taken below it the next is 9, not 5. getNodes lists the nodes by ID,
    // not by the order they were added.
    EXPECT_EQ (graph.addNode (makeProcessor())->nodeID, 1u);
    EXPECT_EQ (graph.addNode (makeProcessor(), 7)->nodeID, 7u);
    EXPECT_EQ (graph.addNode (makeProcessor())->nodeID, 8u);
    EXPECT_EQ (graph.addNode (makeProcessor(), 4)->nodeID, 4u);
    EXPECT_EQ (graph.addNode (makeProcessor())->nodeID, 9u);

    juce::Array<ProcessorGraph::NodeID> ids;
    for (auto* node : graph.getNodes())
        ids.add (node->nodeID);

    EXPECT_EQ (ids, (juce::Array<ProcessorGraph::NodeID>{1, 4, 7, 8, 9}));
}

TEST (GraphNodes, RefusedNodesLeaveTheGraphUnchanged)
{
    ProcessorGraph graph;
    auto first = graph.addNode (makeProcessor(), 3);
    ASSERT_NE (first, nullptr);

    auto destroyed = false;
    auto clash = makeProcessor();
    clash->onDestroyed = [&] { destroyed = true; };
    // ID 3 is already used, so the node is refused and the processor passed in is deleted, as
    // onDestroyed shows.
    EXPECT_EQ (graph.addNode (std::move (clash), 3), nullptr);
    EXPECT_TRUE (destroyed) << "a refused processor is deleted";

    EXPECT_EQ (graph.addNode (nullptr), nullptr);
    // A processor that already sits in a node is refused without being deleted. That node's
    // processor still answers afterwards.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (first->getProcessor())), nullptr)
        << "a processor already in a node is refused without deleting it";
    EXPECT_EQ (graph.getNodes().size(), 1);
    EXPECT_EQ (first->getProcessor()->getName(), "Scripted");

    // The graph refuses itself as a node, and its node count stays at 1.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (&graph)), nullptr);
    EXPECT_EQ (graph.getNodes().size(), 1);
}

TEST (GraphNodes, ConnectionRules)
{
    ProcessorGraph graph;
    const auto stereo = graph.addNode (makeProcessor (2, 2))->nodeID;                  // 1
    const auto mono = graph.addNode (makeProcessor (1, 1))->nodeID;                    // 2
    const auto midiSource = graph.addNode (makeProcessor (0, 0, false, true))->nodeID; // 3
    const auto midiSink = graph.addNode (makeProcessor (0, 0, true, false))->nodeID;   // 4
    constexpr auto midi = ProcessorGraph::midiChannelIndex;

    struct Case
    {
        ProcessorGraph::Connection connection;
        bool allowed;
    };

    // Channels must lie within the source's outputs and the destination's inputs. Both nodes must
    // exist and be different from each other. midiChannelIndex may only join a node that produces
    // MIDI to one that accepts it.
    const Case cases[] = {
        {{{stereo, 0}, {mono, 0}}, true},
        {{{stereo, 1}, {mono, 0}}, true},
        {{{stereo, 2}, {mono, 0}}, false}, // past the source's outputs
        {{{stereo, 0}, {mono, 1}}, false}, // past the destination's inputs
        {{{stereo, -1}, {mono, 0}}, false},
        {{{stereo, 0}, {stereo, 1}}, false}, // a node to itself
        {{{stereo, 0}, {99, 0}}, false},     // no such node
        {{{midiSource, midi}, {midiSink, midi}}, true},
        {{{midiSource, midi}, {mono, 0}}, false},        // MIDI into audio
        {{{stereo, 0}, {midiSink, midi}}, false},        // audio into MIDI
        {{{midiSink, midi}, {midiSource, midi}}, false}, // the source makes no MIDI
        {{{midiSource, midi}, {stereo, midi}}, false},   // the destination takes no MIDI
    };

    for (const auto& c : cases)
        EXPECT_EQ (graph.addConnection (c.connection), c.allowed)
            << c.connection.source.nodeID << ":" << c.connection.source.channelIndex << " -> "
            << c.connection.destination.nodeID << ":" << c.connection.destination.channelIndex;

    // The same connection cannot be added twice. Removing it succeeds once and then reports false.
    EXPECT_FALSE (graph.addConnection ({{stereo, 0}, {mono, 0}})) << "already there";
    EXPECT_TRUE (graph.removeConnection ({{stereo, 0}, {mono, 0}}));
    EXPECT_FALSE (graph.removeConnection ({{stereo, 0}, {mono, 0}}));
}

TEST (GraphNodes, RemovingANodeRemovesItsConnections)
{
    ProcessorGraph graph;
    const auto a = graph.addNode (makeProcessor (2, 2))->nodeID;
    const auto b = graph.addNode (makeProcessor (2, 2))->nodeID;
    const auto c = graph.addNode (makeProcessor (2, 2))->nodeID;
    ASSERT_TRUE (graph.addConnection ({{a, 0}, {b, 0}}));
    ASSERT_TRUE (graph.addConnection ({{b, 0}, {c, 0}}));
    ASSERT_TRUE (graph.addConnection ({{a, 1}, {c, 1}}));

    // Removing b also drops a->b and b->c, leaving only a->c. A second removal of b finds nothing
    // and returns null.
    EXPECT_EQ (graph.removeNode (b)->nodeID, b);
    EXPECT_EQ (graph.removeNode (b), nullptr);

    auto remaining = 0;
    // The table maps each destination to its set of sources, so every source that remains is
    // counted once.
    for (const auto& [destination, sources] : graph.getConnectionTable())
        for (const auto& source : sources)
        {
            EXPECT_NE (source.nodeID, b);
            EXPECT_NE (destination.nodeID, b);
            ++remaining;
        }

    EXPECT_EQ (remaining, 1);
}

TEST (GraphNodes, IOProcessorsDescribeThemselves)
{
    struct Case
    {
        IO::IODeviceType type;
        const char* name;
        bool acceptsMidi, producesMidi;
    };

    const Case cases[] = {
        {IO::audioInputNode, "Audio Input", false, false},
        {IO::audioOutputNode, "Audio Output", false, false},
        {IO::midiInputNode, "MIDI Input", false, true},
        {IO::midiOutputNode, "MIDI Output", true, false},
    };

    for (const auto& c : cases)
    {
        IO io (c.type);
        EXPECT_EQ (io.getName(), c.name);
        EXPECT_EQ (io.acceptsMidi(), c.acceptsMidi) << c.name;
        EXPECT_EQ (io.producesMidi(), c.producesMidi) << c.name;
    }

    // A type outside the four known ones gets an empty name.
    EXPECT_EQ (IO ((IO::IODeviceType) 7).getName(), "");
}

TEST (GraphNodes, IONodesTakeTheGraphsLayout)
{
    ProcessorGraph graph;
    // The graph has 3 inputs and 1 output. The input node outputs the graph's 3 inputs, and the
    // output node takes the graph's 1 output.
    graph.setPlayConfigDetails (3, 1, 44100.0, 64);
    auto input = graph.addNode (std::make_unique<IO> (IO::audioInputNode));
    auto output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode));

    EXPECT_EQ (input->getProcessor()->getTotalNumInputChannels(), 0);
    EXPECT_EQ (input->getProcessor()->getTotalNumOutputChannels(), 3);
    EXPECT_EQ (output->getProcessor()->getTotalNumInputChannels(), 1);
    EXPECT_EQ (output->getProcessor()->getTotalNumOutputChannels(), 0);

    const auto description = static_cast<IO*> (output->getProcessor())->getPluginDescription();
    EXPECT_EQ (description.category, "I/O devices");
    // The unique id is the hash of the node's name.
    EXPECT_EQ (description.uniqueId, juce::String ("Audio Output").hashCode());
}
