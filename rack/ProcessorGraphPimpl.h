#pragma once

#include "rack/BackgroundAudioThread.h"
#include "rack/PrepareSettings.h"
#include "rack/RenderSequenceExchange.h"

#include <mutex>
#include <optional>

namespace Tessavon
{
/** The nodes, connections, settings, sequence exchange and worker pool of a ProcessorGraph. */
class ProcessorGraph::Pimpl : public juce::AsyncUpdater
{
public:
    explicit Pimpl (ProcessorGraph& ownerGraph);
    ~Pimpl() override;

    Node::Ptr addNode (std::unique_ptr<juce::AudioProcessor> processor, NodeID id);
    Node::Ptr removeNode (NodeID id);
    bool addConnection (const Connection& connection);
    bool removeConnection (const Connection& connection);
    bool isConnectionLegal (const Connection& connection) const;
    Node::Ptr getNodeForId (NodeID id) const;

    void topologyChanged();

    /** Builds at once or later on the message thread, as topologyChanged does, without the
        change message. */
    void rebuild();
    void prepareToPlay (double sampleRate, int blockSize);
    void releaseResources();

    template <typename FloatType>
    void processBlock (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

    /** Builds a render sequence for the requested settings and hands it to the audio thread. */
    void handleAsyncUpdate() override;

    /** Builds at once on the calling thread, in place of any build still pending. */
    void buildNow();

    /** Audio thread: a started worker that is free, or null; never waits. */
    BackgroundAudioThread* findFreeWorker();

    void joinWorkgroup (compat::AudioWorkgroup::WorkgroupToken& token);
    void rejoinWorkgroupIfChanged (compat::AudioWorkgroup::WorkgroupToken& token);
    void setWorkgroup (const compat::AudioWorkgroup& newWorkgroup);

    void noteParallelOverrun() noexcept { ++parallelOverruns; }

    ProcessorGraph& getOwner() noexcept { return *owner; }
    RenderSequenceExchange& getExchange() noexcept { return renderSequenceExchange; }

    std::atomic<bool> rebuildSynchronously{false};
    int rebuildHolds = 0;         // under rebuildLock
    bool rebuildHeldBack = false; // under rebuildLock
    std::atomic<int> maxParallelOps{0};
    ProcessorGraph* const owner;
    juce::ReferenceCountedArray<Node> nodes;
    ConnectionTable connections;

    struct NodeStates
    {
        std::mutex mutex;
        std::set<NodeID> preparedNodes;
        std::optional<PrepareSettings> current, next;
    };

    NodeStates nodeStates;

    /** Advanced whenever the requested settings change, so that the audio thread can tell
        without waiting whether a sequence was built for the settings requested now. */
    std::atomic<juce::uint64> requestVersion{0};

    RenderSequenceExchange renderSequenceExchange;
    NodeID lastNodeID = 0;
    juce::CriticalSection workgroupLock;
    compat::AudioWorkgroup workgroup;
    std::atomic<bool> workgroupChanged{false};
    std::atomic<int> maxWorkers;
    std::atomic<bool> stagesAlwaysUseWorkers{false};
    RealtimeStartFunction realtimeStart;
    juce::CriticalSection poolLock;
    juce::OwnedArray<BackgroundAudioThread> workers;
    Pimpl* const pool;
    std::atomic<int> parallelOverruns{0};
    juce::CriticalSection rebuildLock;

private:
    void startWorkers();
    void stopWorkers();
    bool hasRequestedSettings();
    bool isBuiltForRequestedSettings (const RenderSequence& sequence) const noexcept;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Pimpl)
    JUCE_DECLARE_NON_COPYABLE (Pimpl)
};
} // namespace Tessavon
