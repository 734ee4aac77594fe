/*
 * Keeps a processor graph's nodes, connections and requested play settings, and turns them into
 * render sequences for the audio thread. Edits take rebuildLock and end in topologyChanged, which
 * rebuilds either at once or later on the message thread. handleAsyncUpdate prepares each node
 * once per settings and builds a RenderSequence stamped with requestVersion. processBlock renders
 * that sequence only while its stamp still matches the latest request, and renders silence
 * otherwise. prepareToPlay starts background workers sized to the graph's parallelism, and
 * releaseResources stops them.
 */
#include "rack/ProcessorGraphPimpl.h"

#include "rack/AudioGraphIOProcessor.h"

#include <thread>

namespace Tessavon
{
ProcessorGraph::Pimpl::Pimpl (ProcessorGraph& ownerGraph)
    : owner (&ownerGraph)
    , maxWorkers (juce::jmax (1, juce::SystemStats::getNumPhysicalCpus()))
    , pool (this)
{
}

ProcessorGraph::Pimpl::~Pimpl()
{
    // Drops a queued build so that it cannot run on a half-destroyed graph.
    cancelPendingUpdate();

    if (!nodes.isEmpty())
    {
        {
            const juce::ScopedLock sl (rebuildLock);

            // Removes the nodes from the back so that the remaining indices stay valid while each
            // node is dropped.
            for (auto i = nodes.size(); --i >= 0;)
                nodes.remove (i);

            connections = {};
        }

        // Rebuilds with no nodes so that the sequence in use stops referring to them; that rebuild
        // may queue another update, which the next line cancels.
        topologyChanged();
        cancelPendingUpdate();
    }

    // Invalidates weak references before the workers stop, so nothing can reach this object
    // through them during teardown.
    masterReference.clear();
    stopWorkers();
}

//==============================================================================
ProcessorGraph::Node::Ptr ProcessorGraph::Pimpl::addNode (std::unique_ptr<juce::AudioProcessor> processor, NodeID id)
{
    if (processor.get() == owner)
    {
        // Gives up ownership so that returning does not delete the graph itself.
        processor.release();
        return nullptr;
    }

    const juce::ScopedLock sl (rebuildLock);

    // An id of 0 asks for the next free id after the highest one used.
    if (id == 0)
        id = ++lastNodeID;

    if (processor == nullptr)
        return nullptr;

    for (auto* node : nodes)
    {
        // A processor that a node already owns must not be deleted a second time.
        if (node->getProcessor() == processor.get())
        {
            processor.release();
            return nullptr;
        }

        // A duplicate id rejects the node, and the unique_ptr then deletes the processor.
        if (node->nodeID == id)
            return nullptr;
    }

    Node::Ptr node (new Node (id, std::move (processor)));

    // Keeps nodes sorted by id: with ids 1, 3 and 7, a node with id 5 goes in at index 2.
    auto index = 0;
    while (index < nodes.size() && nodes.getUnchecked (index)->nodeID < id)
        ++index;

    nodes.insert (index, node);
    lastNodeID = juce::jmax (lastNodeID, id);

    if (auto* io = dynamic_cast<AudioGraphIOProcessor*> (node->getProcessor()))
        io->attachTo (owner);

    topologyChanged();
    return node;
}

ProcessorGraph::Node::Ptr ProcessorGraph::Pimpl::removeNode (NodeID id)
{
    const juce::ScopedLock sl (rebuildLock);

    // The table maps each destination to its set of sources, so the node has to be removed both as
    // a destination and from every source set.
    for (auto it = connections.begin(); it != connections.end();)
        it = it->first.nodeID == id ? connections.erase (it) : std::next (it);

    for (auto& [destination, sources] : connections)
        for (auto it = sources.begin(); it != sources.end();)
            it = it->nodeID == id ? sources.erase (it) : std::next (it);

    Node::Ptr removed;

    for (auto i = 0; i < nodes.size(); ++i)
    {
        if (nodes.getUnchecked (i)->nodeID == id)
        {
            removed = nodes.getUnchecked (i);
            nodes.remove (i);
            break;
        }
    }

    // A later node given the same id holds another processor, which must be prepared.
    nodeStates.preparedNodes.erase (id);

    topologyChanged();
    return removed;
}

ProcessorGraph::Node::Ptr ProcessorGraph::Pimpl::getNodeForId (NodeID id) const
{
    const juce::ScopedLock sl (rebuildLock);

    for (auto* node : nodes)
        if (node->nodeID == id)
            return node;

    return nullptr;
}

bool ProcessorGraph::Pimpl::isConnectionLegal (const Connection& c) const
{
    const auto& [source, destination] = c;

    if (source.channelIndex < 0 || destination.channelIndex < 0 || source.nodeID == destination.nodeID)
        return false;

    if (source.isMIDI() != destination.isMIDI())
        return false;

    const auto sourceNode = getNodeForId (source.nodeID);
    const auto destinationNode = getNodeForId (destination.nodeID);

    if (sourceNode == nullptr || destinationNode == nullptr)
        return false;

    auto* sourceProcessor = sourceNode->getProcessor();
    auto* destinationProcessor = destinationNode->getProcessor();

    if (source.isMIDI())
    {
        if (!sourceProcessor->producesMidi() || !destinationProcessor->acceptsMidi())
            return false;
    }
    else if (source.channelIndex >= sourceProcessor->getTotalNumOutputChannels()
             || destination.channelIndex >= destinationProcessor->getTotalNumInputChannels())
    {
        return false;
    }

    const auto entry = connections.find (destination);
    return entry == connections.end() || entry->second.count (source) == 0;
}

bool ProcessorGraph::Pimpl::addConnection (const Connection& c)
{
    const juce::ScopedLock sl (rebuildLock);

    if (!isConnectionLegal (c))
        return false;

    connections[c.destination].insert (c.source);
    return true;
}

bool ProcessorGraph::Pimpl::removeConnection (const Connection& c)
{
    const juce::ScopedLock sl (rebuildLock);
    const auto entry = connections.find (c.destination);
    return entry != connections.end() && entry->second.erase (c.source) > 0;
}

//==============================================================================
void ProcessorGraph::Pimpl::topologyChanged()
{
    owner->sendChangeMessage();
    rebuild();
}

void ProcessorGraph::Pimpl::rebuild()
{
    const juce::ScopedLock sl (rebuildLock);

    // While holds are active, the build is only recorded in rebuildHeldBack, so that a batch of
    // edits leads to one build.
    if (rebuildHolds > 0)
    {
        rebuildHeldBack = true;
        return;
    }

    // Off the message thread in realtime mode, a build is queued rather than run on a thread that
    // may be rendering; offline rendering or an explicit request builds here.
    if (!rebuildSynchronously.load() && !owner->isNonRealtime() && !juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
    else
        handleAsyncUpdate();
}

void ProcessorGraph::Pimpl::buildNow()
{
    owner->sendChangeMessage();

    // A build still pending covers nothing that this one misses.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

void ProcessorGraph::Pimpl::handleAsyncUpdate()
{
    const juce::ScopedLock sl (rebuildLock);

    bool changed = false;
    std::optional<PrepareSettings> settings;
    juce::uint64 version = 0;

    {
        const std::lock_guard<std::mutex> lock (nodeStates.mutex);
        // Compares and copies under the mutex, so the settings and the version read belong to the
        // same request.
        changed = nodeStates.current != nodeStates.next;
        nodeStates.current = nodeStates.next;
        settings = nodeStates.current;
        version = requestVersion.load();
    }

    // New settings invalidate every preparation, so all processors are released and each node is
    // prepared again below.
    if (changed)
    {
        for (auto* node : nodes)
            node->getProcessor()->releaseResources();

        nodeStates.preparedNodes.clear();
    }

    if (!settings.has_value())
    {
        // With no settings requested, the audio thread is given no sequence and renders silence.
        renderSequenceExchange.set (nullptr);
        return;
    }

    for (auto* node : nodes)
    {
        // insert fails for nodes that are already prepared, so each node is prepared only once per
        // settings.
        if (!nodeStates.preparedNodes.insert (node->nodeID).second)
            continue;

        auto* processor = node->getProcessor();
        // Double precision is used only by processors that support it; the others stay in single
        // precision.
        processor->setProcessingPrecision (processor->supportsDoublePrecisionProcessing()
                                               ? settings->precision
                                               : juce::AudioProcessor::singlePrecision);
        processor->setRateAndBufferSizeDetails (settings->sampleRate, settings->blockSize);
        processor->prepareToPlay (settings->sampleRate, settings->blockSize);
    }

    for (auto* node : nodes)
        if (auto* io = dynamic_cast<AudioGraphIOProcessor*> (node->getProcessor()))
            io->attachTo (owner);

    auto sequence = std::make_unique<RenderSequence> (*settings, version, nodes, connections, *this);
    // Stored for startWorkers, which creates no more workers than the sequence can run in
    // parallel.
    maxParallelOps = sequence->floatSequence.maxParallelOps;
    renderSequenceExchange.set (std::move (sequence));
}

//==============================================================================
void ProcessorGraph::Pimpl::prepareToPlay (double sampleRate, int blockSize)
{
    owner->setRateAndBufferSizeDetails (sampleRate, blockSize);

    {
        const std::lock_guard<std::mutex> lock (nodeStates.mutex);
        const PrepareSettings requested{owner->getProcessingPrecision(), sampleRate, blockSize, owner->isNonRealtime()};

        // The version moves only on a real change, so a repeated prepare with the same settings
        // keeps the current sequence valid.
        if (nodeStates.next != requested)
            ++requestVersion;

        nodeStates.next = requested;
    }

    // The graph is complete when prepare returns, whichever thread prepares it: nodes are prepared
    // and the sequence built here, not left to the message thread.
    buildNow();

    // Offline rendering runs on the calling thread, and findFreeWorker returns null for it.
    if (!owner->isNonRealtime())
        startWorkers();
}

void ProcessorGraph::Pimpl::releaseResources()
{
    {
        const std::lock_guard<std::mutex> lock (nodeStates.mutex);

        // The version is bumped so that a sequence built for the old settings fails
        // isBuiltForRequestedSettings.
        if (nodeStates.next.has_value())
            ++requestVersion;

        nodeStates.next.reset();
    }

    buildNow();

    // pool points to this object, so this is the same lock that stopWorkers takes.
    const juce::ScopedLock sl (pool->poolLock);
    pool->stopWorkers();
}

void ProcessorGraph::Pimpl::startWorkers()
{
    const auto sampleRate = owner->getSampleRate();
    const auto blockSize = owner->getBlockSize();
    // Example: with 3 parallel ops and 8 workers allowed, 3 workers are started. Workers are only
    // added here, never removed.
    const auto wanted = juce::jmin (maxParallelOps.load(), pool->maxWorkers.load());
    // Uses 44100 Hz as the rate when none has been set yet.
    const auto options = compat::RealtimeOptions{}.withPriority (9).withApproximateAudioProcessingTime (
        blockSize, sampleRate > 0.0 ? sampleRate : 44100.0);

    const juce::ScopedLock sl (pool->poolLock);

    while (pool->workers.size() < wanted)
    {
        auto* worker = pool->workers.add (new BackgroundAudioThread (*pool));
        worker->start (options, pool->realtimeStart);
    }
}

void ProcessorGraph::Pimpl::stopWorkers()
{
    const juce::ScopedLock sl (poolLock);

    for (auto i = workers.size(); --i >= 0;)
        workers.remove (i);
}

BackgroundAudioThread* ProcessorGraph::Pimpl::findFreeWorker()
{
    if (owner->isNonRealtime())
        return nullptr;

    // A try-lock, because the audio thread must never block on pool changes.
    const juce::ScopedTryLock sl (pool->poolLock);

    if (!sl.isLocked())
        return nullptr;

    for (auto* worker : pool->workers)
        if (worker != nullptr && worker->isFree())
            return worker;

    return nullptr;
}

//==============================================================================
void ProcessorGraph::Pimpl::joinWorkgroup (compat::AudioWorkgroup::WorkgroupToken& token)
{
    const juce::ScopedLock sl (workgroupLock);
    workgroup.join (token);
    // Cleared under the same lock that setWorkgroup sets it under, so a newer workgroup is not
    // lost.
    workgroupChanged = false;
}

void ProcessorGraph::Pimpl::rejoinWorkgroupIfChanged (compat::AudioWorkgroup::WorkgroupToken& token)
{
    if (workgroupChanged.load())
        joinWorkgroup (token);
}

void ProcessorGraph::Pimpl::setWorkgroup (const compat::AudioWorkgroup& newWorkgroup)
{
    const juce::ScopedLock sl (workgroupLock);
    workgroup = newWorkgroup;
    workgroupChanged = true;
}

//==============================================================================
bool ProcessorGraph::Pimpl::hasRequestedSettings()
{
    const std::lock_guard<std::mutex> lock (nodeStates.mutex);
    return nodeStates.next.has_value();
}

bool ProcessorGraph::Pimpl::isBuiltForRequestedSettings (const RenderSequence& sequence) const noexcept
{
    // No other settings were requested since the build copied them; a NaN rate never matches.
    return sequence.requestVersion == requestVersion.load() && sequence.settings == sequence.settings;
}

template <typename FloatType>
void ProcessorGraph::Pimpl::processBlock (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                          juce::AudioPlayHead* playHead)
{
    const juce::ScopedNoDenormals noDenormals;

    renderSequenceExchange.updateAudioThreadState();

    // On the message thread, a missing sequence is built here instead of waiting for a queued
    // update.
    if (renderSequenceExchange.getAudioThreadState() == nullptr && juce::MessageManager::existsAndIsCurrentThread())
        handleAsyncUpdate();

    // Offline rendering waits for its sequence, but only while one is on its way.
    if (owner->isNonRealtime())
    {
        while (renderSequenceExchange.getAudioThreadState() == nullptr && hasRequestedSettings())
        {
            juce::Thread::sleep (1);
            renderSequenceExchange.updateAudioThreadState();
        }
    }

    auto* sequence = renderSequenceExchange.getAudioThreadState();

    // A sequence built for older settings is not rendered; the block is cleared instead.
    if (sequence != nullptr && isBuiltForRequestedSettings (*sequence))
    {
        sequence->getSequence<FloatType>().perform (buffer, midi, playHead,
                                                    pool->stagesAlwaysUseWorkers.load (std::memory_order_relaxed));
        return;
    }

    buffer.clear();
    midi.clear();
}

template void ProcessorGraph::Pimpl::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, juce::AudioPlayHead*);
template void ProcessorGraph::Pimpl::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, juce::AudioPlayHead*);
} // namespace Tessavon
