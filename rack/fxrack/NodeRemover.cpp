#include "rack/fxrack/NodeRemover.h"

#include "rack/fxrack/ProcessorRow.h"

namespace Tessavon::FxRack
{
NodeRemover::NodeRemover (ProcessorRow& owner)
    : row (owner)
{
}

NodeRemover::~NodeRemover()
{
    cancelPendingUpdate();
    nodes.clear();
}

void NodeRemover::queue (ProcessorGraph::Node::Ptr node)
{
    nodes.push_back (std::move (node));
    triggerAsyncUpdate();
}

void NodeRemover::handleAsyncUpdate()
{
    const juce::ScopedLock structure (row.getStructureLock());
    removeQueuedNodes();
}

void NodeRemover::removeQueuedNodes()
{
    cancelPendingUpdate();

    // The chain no longer lists the queued nodes: wiring it first means that no sequence built
    // while they leave the graph has a gap where they stood.
    if (!nodes.empty() && !row.isLoadingInHierarchy())
    {
        row.connectAudioPath();
        row.connectMidiPath();
    }

    while (!nodes.empty())
    {
        const auto node = nodes.front();
        nodes.pop_front();
        row.removeNode (node->nodeID);
    }

    row.rebuild (false);
}
} // namespace Tessavon::FxRack
