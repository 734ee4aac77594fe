#pragma once

#include "rack/ProcessorGraph.h"

#include <deque>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** Takes nodes that have left a row's chain off the row's graph later, on the message thread,
    so that a render sequence still in use never refers to a deleted processor. A queued node
    (and so its processor) stays alive until the remover has taken it off the graph. Message
    thread, or a thread that holds the rack's structure lock. */
class NodeRemover : private juce::AsyncUpdater
{
public:
    explicit NodeRemover (ProcessorRow& owner);

    /** Releases every queued node at once and cancels a pending update. */
    ~NodeRemover() override;

    /** Queues the node and triggers the update. */
    void queue (ProcessorGraph::Node::Ptr node);

    /** Rewires the row around the queued nodes, takes them off its graph first in, first out,
        and rebuilds the row; the rebuild runs also when nothing was queued. */
    void removeQueuedNodes();

    int getNumQueued() const noexcept { return (int) nodes.size(); }

private:
    void handleAsyncUpdate() override;

    ProcessorRow& row;
    std::deque<ProcessorGraph::Node::Ptr> nodes;

    JUCE_DECLARE_NON_COPYABLE (NodeRemover)
};
} // namespace Tessavon::FxRack
