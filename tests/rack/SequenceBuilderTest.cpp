/*
 * Drives the graph's sequence builder directly with hand-made nodes and connections, then checks
 * the operations it emits, the channel and MIDI slots each node processes in, and the node order.
 * The fixture collects nodes and a connection table keyed by destination. build makes a fresh
 * sequence, lets the builder fill it, prepares its buffers and reads back a description of each
 * operation. Tests compare the operation kinds in order, then match slot numbers across process,
 * copy, add and clear operations to show which buffers are shared, copied, summed or silenced.
 */
#include "rack/SequenceBuilder.h"
#include "GraphTestProcessors.h"
#include "rack/ProcessorGraphPimpl.h"

#include <gtest/gtest.h>

using KestraTest::ScriptedProcessor;
using Tessavon::ProcessorGraph;
using Sequence = Tessavon::GraphRenderSequence<float>;
using Kind = Sequence::OpInfo::Kind;

namespace
{
/** Nodes and connections handed straight to the builder, with the operations it produced. */
class BuilderFixture : public ::testing::Test
{
protected:
    // Creates a node whose scripted processor has the given audio input and output counts, the
    // MIDI flags and an empty script, so it only occupies channels. It returns the id so calls can
    // be written inline.
    ProcessorGraph::NodeID add (ProcessorGraph::NodeID id, int ins, int outs, bool midiIn = false, bool midiOut = false)
    {
        nodes.add (new ProcessorGraph::Node (
            id, std::make_unique<ScriptedProcessor> (ins, outs, ScriptedProcessor::Script{}, midiIn, midiOut)));
        return id;
    }

    void connect (ProcessorGraph::NodeID from, int fromChannel, ProcessorGraph::NodeID to, int toChannel)
    {
        // The table is keyed by destination node and channel, and each key holds a set of sources.
        // Repeating a connection therefore adds nothing, and several sources on one input mark a
        // sum.
        connections[{to, toChannel}].insert ({from, fromChannel});
    }

    std::vector<Sequence::OpInfo> build()
    {
        // A new sequence on each call lets one test clear its nodes and build again.
        sequence = std::make_unique<Sequence>();
        // The builder fills the sequence while it is being constructed; the buffers are prepared
        // before the operations are read back.
        const Tessavon::SequenceBuilder<float> builder (nodes, connections, *sequence, pimpl);
        sequence->prepareBuffers (64, 44100.0);
        return sequence->describeOps();
    }

    static std::vector<Kind> kinds (const std::vector<Sequence::OpInfo>& ops)
    {
        std::vector<Kind> result;
        for (const auto& op : ops)
            result.push_back (op.kind);
        return result;
    }

    static const Sequence::OpInfo& processOf (const std::vector<Sequence::OpInfo>& ops, ProcessorGraph::NodeID id)
    {
        for (const auto& op : ops)
            if (op.kind == Kind::process && op.nodeID == id)
                return op;

        // On a miss the test is marked failed but keeps running, so the function returns a
        // reference to a static empty operation rather than to a temporary.
        static const Sequence::OpInfo none;
        ADD_FAILURE() << "no process operation for node " << id;
        return none;
    }

    ProcessorGraph graph;
    ProcessorGraph::Pimpl pimpl{graph};
    juce::ReferenceCountedArray<ProcessorGraph::Node> nodes;
    ProcessorGraph::ConnectionTable connections;
    std::unique_ptr<Sequence> sequence;
};
} // namespace

// Four one-channel nodes in a line each read their only input in the slot the previous node wrote.
// No copy or add is needed, and all four process operations use the source's slot.
TEST_F (BuilderFixture, SerialChainRendersInPlaceWithoutCopies)
{
    const auto input = add (1, 0, 1);
    const auto a = add (2, 1, 1);
    const auto b = add (3, 1, 1);
    const auto output = add (4, 1, 0);
    connect (input, 0, a, 0);
    connect (a, 0, b, 0);
    connect (b, 0, output, 0);

    const auto ops = build();
    EXPECT_EQ (kinds (ops), (std::vector<Kind>{Kind::process, Kind::process, Kind::process, Kind::process}));

    const auto slot = processOf (ops, input).channelSlots[0];
    for (const auto id : {a, b, output})
        EXPECT_EQ (processOf (ops, id).channelSlots[0], slot) << "node " << id;
}

// One output is read by two nodes. The first reader gets a copy of it in a new slot (operation 1),
// while the last reader takes the source's slot itself.
TEST_F (BuilderFixture, FanOutCopiesForTheFirstReaderOnly)
{
    const auto source = add (1, 0, 1);
    const auto first = add (2, 1, 1);
    const auto last = add (3, 1, 1);
    connect (source, 0, first, 0);
    connect (source, 0, last, 0);

    const auto ops = build();
    ASSERT_EQ (kinds (ops), (std::vector<Kind>{Kind::process, Kind::copyChannel, Kind::process, Kind::process}));

    const auto sourceSlot = processOf (ops, source).channelSlots[0];
    EXPECT_EQ (ops[1].from, sourceSlot);
    EXPECT_EQ (processOf (ops, first).channelSlots[0], ops[1].to);
    EXPECT_NE (ops[1].to, sourceSlot);
    EXPECT_EQ (processOf (ops, last).channelSlots[0], sourceSlot);
}

TEST_F (BuilderFixture, TwoSourcesSumInPlaceOrIntoAMixSlot)
{
    // Neither source is read later: the second is added into the first one's slot.
    {
        const auto a = add (1, 0, 1);
        const auto b = add (2, 0, 1);
        const auto sum = add (3, 1, 1);
        connect (a, 0, sum, 0);
        connect (b, 0, sum, 0);

        // The expected order is a, then b, then b's slot added into a's slot, then sum processed
        // in a's slot.
        const auto ops = build();
        ASSERT_EQ (kinds (ops), (std::vector<Kind>{Kind::process, Kind::process, Kind::addChannel, Kind::process}));
        EXPECT_EQ (ops[2].from, processOf (ops, b).channelSlots[0]);
        EXPECT_EQ (ops[2].to, processOf (ops, a).channelSlots[0]);
        EXPECT_EQ (processOf (ops, sum).channelSlots[0], ops[2].to);
    }

    // Both read later: a fresh slot gets a copy of the first and the sum of the second.
    nodes.clear();
    // The fixture is reset by hand for the second scenario; build then replaces the sequence.
    connections.clear();
    {
        const auto a = add (1, 0, 1);
        const auto b = add (2, 0, 1);
        const auto sum = add (3, 1, 0); // reads the mix, writes nothing back
        const auto laterA = add (4, 1, 1);
        const auto laterB = add (5, 1, 1);
        connect (a, 0, sum, 0);
        connect (b, 0, sum, 0);
        connect (a, 0, laterA, 0);
        connect (b, 0, laterB, 0);

        // Here a and b must stay intact for laterA and laterB. So a is copied into a new mix slot
        // (operation 2), b is added into it (operation 3), and sum reads the mix, while each later
        // reader gets its source's own slot.
        const auto ops = build();
        ASSERT_EQ (kinds (ops), (std::vector<Kind>{Kind::process, Kind::process, Kind::copyChannel, Kind::addChannel,
                                                   Kind::process, Kind::process, Kind::process}));
        const auto mix = ops[2].to;
        EXPECT_EQ (ops[2].from, processOf (ops, a).channelSlots[0]);
        EXPECT_EQ (ops[3].from, processOf (ops, b).channelSlots[0]);
        EXPECT_EQ (ops[3].to, mix);
        EXPECT_EQ (processOf (ops, sum).channelSlots[0], mix);
        EXPECT_EQ (processOf (ops, laterA).channelSlots[0], ops[2].from);
        EXPECT_EQ (processOf (ops, laterB).channelSlots[0], ops[3].from);
    }
}

TEST_F (BuilderFixture, UnconnectedInputsAreClearedOrShareTheSilentSlot)
{
    // Nothing is connected here. Input 0 shares its channel with the output, so it gets a real
    // slot that is cleared first. Input 1 is only read, so it points at slot 0, which the test
    // treats as the shared silent slot and which gets no operation.
    const auto node = add (1, 2, 1); // input 0 is also an output, input 1 is not
    const auto ops = build();

    ASSERT_EQ (kinds (ops), (std::vector<Kind>{Kind::clearChannel, Kind::process}));
    const auto& slots = processOf (ops, node).channelSlots;
    EXPECT_EQ (slots[0], ops[0].to);
    EXPECT_NE (slots[0], 0);
    EXPECT_EQ (slots[1], 0) << "the shared silent slot, with no operation";
}

TEST_F (BuilderFixture, OutputsBeyondInputsTakeSlotsWithoutClearing)
{
    const auto source = add (1, 0, 1);
    const auto widen = add (2, 1, 3);
    connect (source, 0, widen, 0);

    // Channels 1 and 2 exist only as outputs; the test expects them to get slots with no clear
    // operation before the process.
    const auto ops = build();
    EXPECT_EQ (kinds (ops), (std::vector<Kind>{Kind::process, Kind::process}));

    const auto& slots = processOf (ops, widen).channelSlots;
    ASSERT_EQ (slots.size(), 3);
    // A set size of 3 proves that no two of the three channels share a buffer, and the next check
    // rules out the silent slot.
    EXPECT_EQ (std::set<int> (slots.begin(), slots.end()).size(), 3u);
    EXPECT_FALSE (slots.contains (0));
}

TEST_F (BuilderFixture, MidiSlotsAreClearedOnlyForNodesThatUseMidi)
{
    const auto plain = add (1, 1, 1);
    const auto listener = add (2, 1, 1, true, false);
    const auto ops = build();

    // Both unconnected inputs are cleared, but only the node with MIDI input gets a clearMidi
    // before its process. Both nodes still carry a positive MIDI slot.
    EXPECT_EQ (kinds (ops), (std::vector<Kind>{Kind::clearChannel, Kind::process, Kind::clearChannel, Kind::clearMidi,
                                               Kind::process}));
    EXPECT_GT (processOf (ops, plain).midiSlot, 0);
    EXPECT_GT (processOf (ops, listener).midiSlot, 0);
}

TEST_F (BuilderFixture, NodesRenderAfterTheirSourcesElseInIdOrder)
{
    add (1, 1, 1);
    add (2, 0, 1);
    add (3, 1, 1);
    add (5, 0, 1);
    // Node 1 has the lowest id but is fed by node 5, so 5 is placed just before it. Nodes 2 and 3
    // then follow by id, giving 5, 1, 2, 3.
    connect (5, 0, 1, 0); // node 1 is fed by node 5

    std::vector<ProcessorGraph::NodeID> order;
    // orderNodes is called statically, without building a sequence.
    for (auto* node : Tessavon::SequenceBuilder<float>::orderNodes (nodes, connections))
        order.push_back (node->nodeID);

    EXPECT_EQ (order, (std::vector<ProcessorGraph::NodeID>{5, 1, 2, 3}));
}

namespace
{
// A graph used as a node's processor, with one input and one output, whose only role here is to
// answer whether it joins a parallel stage.
class StageMember : public ProcessorGraph
{
public:
    explicit StageMember (bool joins)
        : joins (joins)
    {
        setPlayConfigDetails (1, 1, 44100.0, 64);
    }
    bool joinsParallelStage() const override { return joins; }

private:
    const bool joins;
};
} // namespace

TEST_F (BuilderFixture, SlotsOfAParallelStageStayTakenUntilTheStageEnds)
{
    // Nodes 1 and 2 are unconnected stage members; 2 joins the stage and 1 does not. The two
    // members must not share slots during the stage, and node 3, which takes MIDI input, is
    // expected to reuse node 1's channel and MIDI slots once the stage ends.
    nodes.add (new ProcessorGraph::Node (1, std::make_unique<StageMember> (false))); // held back
    nodes.add (new ProcessorGraph::Node (2, std::make_unique<StageMember> (true)));  // on a worker
    const auto after = add (3, 1, 1, true, false);

    const auto ops = build();
    const auto& heldBack = processOf (ops, 1);
    const auto& parallel = processOf (ops, 2);

    EXPECT_TRUE (parallel.parallel);
    EXPECT_NE (heldBack.channelSlots[0], parallel.channelSlots[0]);
    EXPECT_NE (heldBack.midiSlot, parallel.midiSlot);
    EXPECT_EQ (processOf (ops, after).channelSlots[0], heldBack.channelSlots[0]) << "free again after the stage";
    EXPECT_EQ (processOf (ops, after).midiSlot, heldBack.midiSlot);
}

TEST_F (BuilderFixture, AStageMemberReadingAnotherMembersAudioRunsInItsTurn)
{
    const auto input = add (1, 0, 1);
    nodes.add (new ProcessorGraph::Node (2, std::make_unique<StageMember> (false)));
    nodes.add (new ProcessorGraph::Node (3, std::make_unique<StageMember> (true)));
    nodes.add (new ProcessorGraph::Node (4, std::make_unique<StageMember> (true)));
    const auto output = add (5, 1, 0);
    connect (input, 0, 2, 0);
    connect (2, 0, 3, 0);     // chained to the held-back member
    connect (input, 0, 4, 0); // side by side
    connect (3, 0, output, 0);
    connect (4, 0, output, 0);

    // Node 3 joins the stage but reads node 2, which is held back, so it is expected not to run in
    // parallel. Node 4 reads only the input and stays parallel.
    const auto ops = build();
    EXPECT_FALSE (processOf (ops, 3).parallel);
    EXPECT_TRUE (processOf (ops, 4).parallel);
}
