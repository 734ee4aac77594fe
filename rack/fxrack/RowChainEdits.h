#pragma once

#include "rack/ProcessorGraph.h"

#include <memory>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** Creating, removing and taking out the module nodes of a row's chain, with the listeners,
    mappings and notifications each change brings. Message thread. */
class RowChainEdits
{
public:
    using Node = ProcessorGraph::Node;

    /** The processor of a new node: a module node for a known "vx_cppfx_" type id, else null. */
    static std::unique_ptr<juce::AudioProcessor> createFxNode (ProcessorRow& row, const juce::String& typeId);

    /** Takes the node out of the chain; the row's node remover takes it off the graph later. */
    static void removeFxNode (ProcessorRow& row, const Node::Ptr& node, bool rebuildNow);

    /** Empties the chain and its type ids and takes each node off the graph; returns the nodes. */
    static juce::ReferenceCountedArray<Node> takeChain (ProcessorRow& row);
};
} // namespace Tessavon::FxRack
