/*
 * Builds a render sequence from a graph's nodes and connections. The constructor orders the nodes
 * so each comes before its descendants and marks which stage members may run side by side. It then
 * walks that order once, mapping each node's inputs onto channel and MIDI slots and emitting
 * clear, copy and add operations ahead of the node's process operation. The slot tables record
 * which node output each slot holds. A slot is freed once no node at or after the current position
 * reads it, unless it is pinned while a stage is open.
 */
#include "rack/SequenceBuilder.h"

namespace Tessavon
{
template <typename FloatType>
SequenceBuilder<FloatType>::SequenceBuilder (const juce::ReferenceCountedArray<ProcessorGraph::Node>& nodes,
                                             const ProcessorGraph::ConnectionTable& table,
                                             GraphRenderSequence<FloatType>& sequenceToFill,
                                             ProcessorGraph::Pimpl& ownerGraph)
    : connections (table)
    , sequence (sequenceToFill)
    , graph (ownerGraph)
    , orderedNodes (orderNodes (nodes, table))
{
    findNodesThatMayRunInParallel();

    for (auto i = 0; i < (int) orderedNodes.size(); ++i)
    {
        // Slots of a stage's operations stay taken until the stage has finished: they may
        // still be in use on a worker, or by an operation held back to run last.
        const auto concurrent = mayRunConcurrently (i);

        // A node that can't run concurrently closes the previous stage. Its pins are dropped and
        // the slots they kept are checked before this node takes any, so it can reuse them.
        if (!concurrent && !pinnedChannelSlots.empty())
        {
            pinnedChannelSlots.clear();
            pinnedMidiSlots.clear();
            releaseUnusedSlots (channelSlots, i);
            releaseUnusedSlots (midiSlots, i);
        }

        addNodeOps (i, concurrent);
        // isReadLater scans from position i itself, so slots this node reads survive this pass and
        // are freed on the next iteration.
        releaseUnusedSlots (channelSlots, i);
        releaseUnusedSlots (midiSlots, i);
    }

    // takeFreeSlot only appends, so the tables' sizes are the most slots ever used at once.
    sequence.numChannelSlots = (int) channelSlots.size();
    sequence.numMidiSlots = (int) midiSlots.size();
}

template <typename FloatType>
std::vector<ProcessorGraph::Node*>
SequenceBuilder<FloatType>::orderNodes (const juce::ReferenceCountedArray<ProcessorGraph::Node>& nodes,
                                        const ProcessorGraph::ConnectionTable& table)
{
    // Each node goes just before the first placed node that has it as an ancestor, else at the
    // end. Example: A reads from C and the nodes come as A, B, C. A is placed, then B is appended
    // to give [A, B]. C goes before A, since A's ancestors hold C, giving [C, A, B].
    std::vector<ProcessorGraph::Node*> ordered;
    std::map<NodeID, std::set<NodeID>> ancestors;

    for (auto* node : nodes)
    {
        const auto id = node->nodeID;
        const auto descendant = std::find_if (ordered.begin(), ordered.end(),
                                              [&] (ProcessorGraph::Node* placed)
                                              {
                                                  const auto entry = ancestors.find (placed->nodeID);
                                                  return entry != ancestors.end() && entry->second.count (id) > 0;
                                              });

        ordered.insert (descendant, node);

        // The set is cached so later collectAncestors calls merge it instead of walking again.
        std::set<NodeID> nodeAncestors;
        collectAncestors (id, nodeAncestors, ancestors, table);
        ancestors[id] = std::move (nodeAncestors);
    }

    return ordered;
}

template <typename FloatType>
void SequenceBuilder<FloatType>::collectAncestors (NodeID child, std::set<NodeID>& target,
                                                   const std::map<NodeID, std::set<NodeID>>& known,
                                                   const ProcessorGraph::ConnectionTable& table)
{
    // A source already in target is skipped, which ends recursion on cycles. A source with a
    // cached set adds that set whole; any other source has its own sources walked.
    for (const auto source : sourceNodesOf (child, table))
    {
        if (source == child || !target.insert (source).second)
            continue;

        if (const auto entry = known.find (source); entry != known.end())
            target.insert (entry->second.begin(), entry->second.end());
        else
            collectAncestors (source, target, known, table);
    }
}

template <typename FloatType>
std::set<ProcessorGraph::NodeID>
SequenceBuilder<FloatType>::sourceNodesOf (NodeID node, const ProcessorGraph::ConnectionTable& table)
{
    std::set<NodeID> sources;

    // The table is keyed by destination, so entries from {node, 0} on belong to this node until
    // the node id changes.
    for (auto it = table.lower_bound ({node, 0}); it != table.end() && it->first.nodeID == node; ++it)
        for (const auto& source : it->second)
            sources.insert (source.nodeID);

    return sources;
}

template <typename FloatType>
bool SequenceBuilder<FloatType>::joinsParallelStage (int position) const
{
    if (position >= (int) orderedNodes.size())
        return false;

    auto* childGraph = dynamic_cast<ProcessorGraph*> (orderedNodes[(size_t) position]->getProcessor());
    return childGraph != nullptr && childGraph->joinsParallelStage();
}

template <typename FloatType>
bool SequenceBuilder<FloatType>::mayRunConcurrently (int position) const
{
    if (joinsParallelStage (position))
        return true;

    auto* childGraph = dynamic_cast<ProcessorGraph*> (orderedNodes[(size_t) position]->getProcessor());
    // A node just before a stage can be held back to run alongside it, unless it is a child graph
    // that must run on the audio thread.
    const auto canBeHeldBack = childGraph == nullptr || !childGraph->mustRunOnAudioThread();
    return canBeHeldBack && joinsParallelStage (position + 1);
}

template <typename FloatType>
void SequenceBuilder<FloatType>::findNodesThatMayRunInParallel()
{
    // Members of a stage run side by side: one that reads the audio of another node of the
    // same stage (or of the node held back before it) runs in its turn instead.
    std::map<NodeID, int> positions;
    for (auto i = 0; i < (int) orderedNodes.size(); ++i)
        positions[orderedNodes[(size_t) i]->nodeID] = i;

    mayRunInParallel.assign (orderedNodes.size(), false);
    auto stageStart = 0;

    for (auto i = 0; i < (int) orderedNodes.size(); ++i)
    {
        if (!joinsParallelStage (i))
        {
            // Only a node that neither joins nor can be held back moves stageStart, so a held-back
            // node counts as part of the stage after it.
            if (!mayRunConcurrently (i))
                stageStart = i + 1;

            continue;
        }

        auto readsFromStage = false;
        const auto id = orderedNodes[(size_t) i]->nodeID;

        // Only audio inputs are checked, against sources placed from stageStart up to i. Example:
        // held-back node 3 and stage members 4 and 5, with stageStart 3. If node 5 reads node 4,
        // or node 4 reads node 3, that node stays false.
        for (auto it = connections.lower_bound ({id, 0}); it != connections.end() && it->first.nodeID == id; ++it)
            if (!it->first.isMIDI())
                for (const auto& source : it->second)
                    if (const auto found = positions.find (source.nodeID);
                        found != positions.end() && found->second >= stageStart && found->second < i)
                        readsFromStage = true;

        mayRunInParallel[(size_t) i] = !readsFromStage;
    }
}

template <typename FloatType>
void SequenceBuilder<FloatType>::addNodeOps (int position, bool pinSlots)
{
    auto& node = *orderedNodes[(size_t) position];
    auto& processor = *node.getProcessor();
    const auto numIns = processor.getTotalNumInputChannels();
    const auto numOuts = processor.getTotalNumOutputChannels();

    juce::Array<int> slots;

    for (auto c = 0; c < numIns; ++c)
    {
        const auto slot = assignAudioInput (node, c, position, numOuts);
        slots.add (slot);

        // The slot is labeled at once with this node's output, since the node writes it in place.
        // Otherwise the next channel's takeFreeSlot could hand it out again.
        if (c < numOuts)
            channelSlots[(size_t) slot] = {node.nodeID, c};
    }

    for (auto c = numIns; c < numOuts; ++c)
    {
        const auto slot = takeFreeSlot (channelSlots);
        slots.add (slot);
        channelSlots[(size_t) slot] = {node.nodeID, c};
    }

    const auto midiSlot = assignMidiInput (node, position);

    if (processor.producesMidi())
        midiSlots[(size_t) midiSlot] = {node.nodeID, ProcessorGraph::midiChannelIndex};

    if (pinSlots)
    {
        // Slot 0 is pinned too so the pin set is non-empty after any concurrent node, even one
        // without channels; the constructor tests this to find a stage's end.
        pinnedChannelSlots.insert (0);
        pinnedChannelSlots.insert (slots.begin(), slots.end());
        pinnedMidiSlots.insert (midiSlot);
    }

    // slots holds one entry per channel, in channel order, up to the larger of the input and
    // output counts.
    sequence.addProcessOp (&node, slots, juce::jmax (numIns, numOuts), midiSlot, graph,
                           mayRunInParallel[(size_t) position]);
}

template <typename FloatType>
int SequenceBuilder<FloatType>::assignAudioInput (ProcessorGraph::Node& node, int channel, int position, int numOuts)
{
    // When the channel is also an output, the node overwrites the returned slot, so it must not be
    // a slot another reader still needs.
    const auto& sources = sourcesOf ({node.nodeID, channel});
    const auto isOutput = channel < numOuts;

    if (sources.empty())
    {
        // An unconnected input-only channel reads slot 0, which holds silentMarker and is never
        // handed out.
        if (!isOutput)
            return 0;

        const auto slot = takeFreeSlot (channelSlots);
        sequence.addClearChannelOp (slot);
        return slot;
    }

    if (sources.size() == 1)
    {
        const auto& source = *sources.begin();
        const auto slot = findSlotHolding (source);

        // Only a feedback loop leaves a source without a slot: it reads as silence, and a
        // channel that is also written gets a cleared slot of its own.
        if (slot < 0)
        {
            if (!isOutput)
                return 0;

            const auto cleared = takeFreeSlot (channelSlots);
            sequence.addClearChannelOp (cleared);
            return cleared;
        }

        // The current channel is ignored, so a copy is made only when another input of this node
        // or a later node still reads the source.
        if (isOutput && isReadLater (source, position, channel))
        {
            const auto copy = takeFreeSlot (channelSlots);
            sequence.addCopyChannelOp (slot, copy);
            return copy;
        }

        return slot;
    }

    // Summing writes into the chosen slot, so even an input-only channel can sum in place only
    // into a source nobody reads afterwards. Example: A:0 in slot 2, read nowhere else, and B:0 in
    // slot 3 give inputSlot 2 plus one add from slot 3.
    auto inputSlot = -1;
    auto reused = *sources.begin();

    for (const auto& source : sources)
    {
        const auto slot = findSlotHolding (source);

        if (slot >= 0 && !isReadLater (source, position, channel))
        {
            inputSlot = slot;
            reused = source;
            break;
        }
    }

    if (inputSlot < 0)
    {
        inputSlot = takeFreeSlot (channelSlots);
        // The mixMarker label keeps the slot from being taken again for this node's other
        // channels. No source matches it, so a later release frees it unless an output label
        // replaces it.
        channelSlots[(size_t) inputSlot] = {mixMarker, 0};

        if (const auto firstSlot = findSlotHolding (reused); firstSlot >= 0)
            sequence.addCopyChannelOp (firstSlot, inputSlot);
        else
            sequence.addClearChannelOp (inputSlot);
    }

    for (const auto& source : sources)
    {
        if (source == reused)
            continue;

        if (const auto slot = findSlotHolding (source); slot >= 0)
            sequence.addAddChannelOp (slot, inputSlot);
    }

    return inputSlot;
}

template <typename FloatType>
int SequenceBuilder<FloatType>::assignMidiInput (ProcessorGraph::Node& node, int position)
{
    // Unlike audio there is no shared silent slot: each node gets a MIDI slot of its own, which
    // addNodeOps also labels as its MIDI output when it produces MIDI.
    const NodeAndChannel input{node.nodeID, ProcessorGraph::midiChannelIndex};
    const auto& sources = sourcesOf (input);
    auto& processor = *node.getProcessor();
    const auto usesMidi = processor.acceptsMidi() || processor.producesMidi();

    if (sources.empty())
    {
        const auto slot = takeFreeSlot (midiSlots);

        if (usesMidi)
            sequence.addClearMidiBufferOp (slot);

        return slot;
    }

    if (sources.size() == 1)
    {
        const auto& source = *sources.begin();
        const auto slot = findSlotHolding (source);

        if (slot < 0)
        {
            // Feedback only: a fresh slot must not hand on whatever it held before.
            const auto fresh = takeFreeSlot (midiSlots);

            if (usesMidi)
                sequence.addClearMidiBufferOp (fresh);

            return fresh;
        }

        // Unlike the audio path, this copy doesn't depend on whether the node writes MIDI.
        if (isReadLater (source, position, ProcessorGraph::midiChannelIndex))
        {
            const auto copy = takeFreeSlot (midiSlots);
            sequence.addCopyMidiBufferOp (slot, copy);
            return copy;
        }

        return slot;
    }

    auto inputSlot = -1;
    auto reused = *sources.begin();

    for (const auto& source : sources)
    {
        const auto slot = findSlotHolding (source);

        if (slot >= 0 && !isReadLater (source, position, ProcessorGraph::midiChannelIndex))
        {
            inputSlot = slot;
            reused = source;
            break;
        }
    }

    if (inputSlot < 0)
    {
        inputSlot = takeFreeSlot (midiSlots);

        if (const auto firstSlot = findSlotHolding (reused); firstSlot >= 0)
            sequence.addCopyMidiBufferOp (firstSlot, inputSlot);
        else
            sequence.addClearMidiBufferOp (inputSlot);
    }

    for (const auto& source : sources)
    {
        if (source == reused)
            continue;

        if (const auto slot = findSlotHolding (source); slot >= 0)
            sequence.addAddMidiBufferOp (slot, inputSlot);
    }

    return inputSlot;
}

template <typename FloatType>
const std::set<ProcessorGraph::NodeAndChannel>&
SequenceBuilder<FloatType>::sourcesOf (const NodeAndChannel& destination) const
{
    static const std::set<NodeAndChannel> none;
    const auto entry = connections.find (destination);
    return entry != connections.end() ? entry->second : none;
}

template <typename FloatType>
int SequenceBuilder<FloatType>::takeFreeSlot (SlotTable& table)
{
    // Scanning starts at 1 so slot 0 is never returned. The slot still reads freeMarker, so a
    // caller that keeps it must label it before the next call.
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i].nodeID == freeMarker)
            return (int) i;

    table.push_back ({freeMarker, 0});
    return (int) table.size() - 1;
}

template <typename FloatType>
int SequenceBuilder<FloatType>::findSlotHolding (const NodeAndChannel& output) const
{
    const auto& table = output.isMIDI() ? midiSlots : channelSlots;

    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == output)
            return (int) i;

    return -1;
}

template <typename FloatType>
bool SequenceBuilder<FloatType>::isReadLater (const NodeAndChannel& output, int position, int ignoredInput) const
{
    // The scan starts at position itself, so the current node's other inputs count; ignoredInput
    // skips only one input of that node.
    for (auto q = position; q < (int) orderedNodes.size(); ++q)
    {
        const auto id = orderedNodes[(size_t) q]->nodeID;

        if (output.isMIDI())
        {
            if (q == position && ignoredInput == ProcessorGraph::midiChannelIndex)
                continue;

            if (sourcesOf ({id, ProcessorGraph::midiChannelIndex}).count (output) > 0)
                return true;

            continue;
        }

        const auto numIns = orderedNodes[(size_t) q]->getProcessor()->getTotalNumInputChannels();

        for (auto j = 0; j < numIns; ++j)
        {
            if (q == position && j == ignoredInput)
                continue;

            if (sourcesOf ({id, j}).count (output) > 0)
                return true;
        }
    }

    return false;
}

template <typename FloatType>
void SequenceBuilder<FloatType>::releaseUnusedSlots (SlotTable& table, int position)
{
    const auto& pinned = &table == &channelSlots ? pinnedChannelSlots : pinnedMidiSlots;

    for (size_t i = 0; i < table.size(); ++i)
    {
        auto& entry = table[i];

        // Marker, free and pinned entries stay. Any other entry, a mixMarker one included, is
        // freed once no node from position on reads it.
        if (entry.nodeID == silentMarker || entry.nodeID == freeMarker || pinned.count ((int) i) > 0)
            continue;

        if (!isReadLater (entry, position, -1))
            entry = {freeMarker, 0};
    }
}

template class SequenceBuilder<float>;
template class SequenceBuilder<double>;
} // namespace Tessavon
