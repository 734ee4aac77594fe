#pragma once

#include "rack/GraphRenderSequence.h"

#include <map>
#include <set>
#include <vector>

namespace Tessavon
{
/** One pass that turns a graph's nodes and connections into render operations over shared
    slots: nodes in dependency order, in-place processing wherever a source is not read
    again, copies and sums only where needed, and slots reused as soon as they are free. */
template <typename FloatType>
class SequenceBuilder
{
public:
    SequenceBuilder (const juce::ReferenceCountedArray<ProcessorGraph::Node>& nodes,
                     const ProcessorGraph::ConnectionTable& connections, GraphRenderSequence<FloatType>& sequence,
                     ProcessorGraph::Pimpl& graph);

    /** Nodes placed before every node that descends from them, others in ascending id. */
    static std::vector<ProcessorGraph::Node*>
    orderNodes (const juce::ReferenceCountedArray<ProcessorGraph::Node>& nodes,
                const ProcessorGraph::ConnectionTable& connections);

private:
    using NodeID = ProcessorGraph::NodeID;
    using NodeAndChannel = ProcessorGraph::NodeAndChannel;
    using SlotTable = std::vector<NodeAndChannel>;

    static constexpr NodeID mixMarker = 2147483645;
    static constexpr NodeID silentMarker = 2147483646;
    static constexpr NodeID freeMarker = 2147483647;

    static void collectAncestors (NodeID child, std::set<NodeID>& target,
                                  const std::map<NodeID, std::set<NodeID>>& known,
                                  const ProcessorGraph::ConnectionTable& connections);
    static std::set<NodeID> sourceNodesOf (NodeID node, const ProcessorGraph::ConnectionTable& connections);

    bool joinsParallelStage (int position) const;
    bool mayRunConcurrently (int position) const;
    void findNodesThatMayRunInParallel();
    void addNodeOps (int position, bool pinSlots);
    int assignAudioInput (ProcessorGraph::Node& node, int channel, int position, int numOuts);
    int assignMidiInput (ProcessorGraph::Node& node, int position);
    const std::set<NodeAndChannel>& sourcesOf (const NodeAndChannel& destination) const;
    static int takeFreeSlot (SlotTable& table);
    int findSlotHolding (const NodeAndChannel& output) const;
    bool isReadLater (const NodeAndChannel& output, int position, int ignoredInput) const;
    void releaseUnusedSlots (SlotTable& table, int position);

    const ProcessorGraph::ConnectionTable& connections;
    GraphRenderSequence<FloatType>& sequence;
    ProcessorGraph::Pimpl& graph;
    std::vector<ProcessorGraph::Node*> orderedNodes;
    SlotTable channelSlots{{silentMarker, 0}};
    SlotTable midiSlots{{silentMarker, 0}};
    std::set<int> pinnedChannelSlots, pinnedMidiSlots;
    std::vector<bool> mayRunInParallel;
};
} // namespace Tessavon
