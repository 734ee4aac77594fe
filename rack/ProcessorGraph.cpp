/*
 * Forwards each public operation to the Pimpl, which owns the nodes, the connections, the
 * render-sequence exchange and the worker pool. Methods that read or change that shared state
 * (getNodes, getConnectionTable, rebuild holds, dropping sequences, reset, setNonRealtime) take
 * the Pimpl's rebuild lock. Connection edits send a change message only when they changed
 * something, and they leave rebuilding to topologyChanged. Worker settings go to the pool, and
 * processBlock hands the host's play head on to the Pimpl's rendering.
 */
#include "rack/ProcessorGraph.h"

#include "rack/ProcessorGraphPimpl.h"

#include <utility>

namespace Tessavon
{
// The Pimpl keeps a reference back to this graph, so it is built in the initializer list.
ProcessorGraph::ProcessorGraph()
    : pimpl (std::make_unique<Pimpl> (*this))
{
}

ProcessorGraph::~ProcessorGraph()
{
    pimpl.reset();
}

ProcessorGraph::Node::Ptr ProcessorGraph::addNode (std::unique_ptr<juce::AudioProcessor> processor, NodeID id)
{
    return pimpl->addNode (std::move (processor), id);
}

ProcessorGraph::Node::Ptr ProcessorGraph::removeNode (NodeID id)
{
    return pimpl->removeNode (id);
}

bool ProcessorGraph::addConnection (const Connection& connection)
{
    // No rebuild happens here; a refused connection sends no change message.
    const auto added = pimpl->addConnection (connection);

    if (added)
        sendChangeMessage();

    return added;
}

bool ProcessorGraph::removeConnection (const Connection& connection)
{
    const auto removed = pimpl->removeConnection (connection);

    if (removed)
        sendChangeMessage();

    return removed;
}

bool ProcessorGraph::isConnectionLegal (const Connection& connection) const
{
    // Under the lock, the connection is checked against tables that a rebuild cannot be changing
    // at that moment.
    const juce::ScopedLock sl (pimpl->rebuildLock);
    return pimpl->isConnectionLegal (connection);
}

ProcessorGraph::Node::Ptr ProcessorGraph::getNodeForId (NodeID id) const
{
    return pimpl->getNodeForId (id);
}

juce::ReferenceCountedArray<ProcessorGraph::Node> ProcessorGraph::getNodes() const
{
    const juce::ScopedLock sl (pimpl->rebuildLock);
    // Returns a copy of the node list taken under the lock, so the caller can iterate it after the
    // lock is released.
    return pimpl->nodes;
}

ProcessorGraph::ConnectionTable ProcessorGraph::getConnectionTable() const
{
    const juce::ScopedLock sl (pimpl->rebuildLock);
    return pimpl->connections;
}

void ProcessorGraph::topologyChanged()
{
    pimpl->topologyChanged();
}

void ProcessorGraph::setRebuildSynchronously (bool shouldRebuildSynchronously) noexcept
{
    pimpl->rebuildSynchronously = shouldRebuildSynchronously;
}

void ProcessorGraph::holdRebuilds()
{
    const juce::ScopedLock sl (pimpl->rebuildLock);
    // Holds nest as a count, so each hold needs its own release.
    ++pimpl->rebuildHolds;
}

void ProcessorGraph::releaseRebuilds()
{
    const juce::ScopedLock sl (pimpl->rebuildLock);
    jassert (pimpl->rebuildHolds > 0);

    // With two holds and one change between them, the first release leaves the count at 1 and the
    // flag untouched. The second release reaches 0, and the exchange clears the flag and rebuilds
    // once. With no change in between, nothing is built.
    if (--pimpl->rebuildHolds == 0 && std::exchange (pimpl->rebuildHeldBack, false))
        pimpl->rebuild();
}

void ProcessorGraph::dropRenderSequences()
{
    const juce::ScopedLock sl (pimpl->rebuildLock);
    pimpl->renderSequenceExchange.clear();
}

const juce::CriticalSection& ProcessorGraph::getRebuildLock() const noexcept
{
    return pimpl->rebuildLock;
}

int ProcessorGraph::getMaxParallelOps() const noexcept
{
    return pimpl->maxParallelOps.load();
}

void ProcessorGraph::setStagesAlwaysUseWorkers (bool shouldAlwaysUseWorkers) noexcept
{
    pimpl->pool->stagesAlwaysUseWorkers = shouldAlwaysUseWorkers;
}

void ProcessorGraph::setMaxWorkerThreads (int maxThreads) noexcept
{
    // A cap of 0 or a negative one becomes 1.
    pimpl->pool->maxWorkers = juce::jmax (1, maxThreads);
}

void ProcessorGraph::setRealtimeStartFunction (RealtimeStartFunction function)
{
    // The pool lock also guards the worker list that getWorkerThreads copies.
    const juce::ScopedLock sl (pimpl->pool->poolLock);
    pimpl->pool->realtimeStart = std::move (function);
}

void ProcessorGraph::setAudioWorkgroup (const compat::AudioWorkgroup& workgroup)
{
    pimpl->pool->setWorkgroup (workgroup);
}

juce::Array<juce::Thread*> ProcessorGraph::getWorkerThreads() const
{
    const juce::ScopedLock sl (pimpl->pool->poolLock);
    juce::Array<juce::Thread*> threads;

    for (auto* worker : pimpl->pool->workers)
        threads.add (worker);

    return threads;
}

int ProcessorGraph::getNumParallelOverruns() const noexcept
{
    return pimpl->parallelOverruns.load();
}

void ProcessorGraph::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    pimpl->prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void ProcessorGraph::releaseResources()
{
    pimpl->releaseResources();
}

void ProcessorGraph::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The play head is this graph's own, as the host set it.
    pimpl->processBlock (buffer, midi, getPlayHead());
}

void ProcessorGraph::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    pimpl->processBlock (buffer, midi, getPlayHead());
}

void ProcessorGraph::reset()
{
    const juce::ScopedLock sl (pimpl->rebuildLock);

    // The lock keeps the node list from changing while each processor is reset.
    for (auto* node : pimpl->nodes)
        node->getProcessor()->reset();
}

void ProcessorGraph::setNonRealtime (bool isProcessingNonRealtime) noexcept
{
    // The graph's own flag is set before the lock is taken and the nodes are updated.
    juce::AudioProcessor::setNonRealtime (isProcessingNonRealtime);

    const juce::ScopedLock sl (pimpl->rebuildLock);

    for (auto* node : pimpl->nodes)
        node->getProcessor()->setNonRealtime (isProcessingNonRealtime);
}
} // namespace Tessavon
