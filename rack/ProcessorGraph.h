#pragma once

#include "compat/AudioWorkgroup.h"
#include "compat/RealtimeOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace Tessavon
{
/** An audio-processor graph: processors held in nodes, wired by channel connections, and
    rendered by a sequence that is built off the audio thread and handed over without blocking.
    Nodes whose processor is a graph that joins a parallel stage run on realtime worker threads
    while the audio thread goes on with the rest of the sequence. Each other node renders under
    its processor's callback lock; a child graph or IO node renders without it, so it is
    suspended or resumed only while the graph does not render. */
class ProcessorGraph : public juce::AudioProcessor, public juce::ChangeBroadcaster
{
public:
    using NodeID = juce::uint32;

    /** The channel index that stands for a node's MIDI stream. */
    static constexpr int midiChannelIndex = 0x1000;

    struct NodeAndChannel
    {
        NodeID nodeID = 0;
        int channelIndex = 0;

        bool isMIDI() const noexcept { return channelIndex == midiChannelIndex; }
        auto tie() const noexcept { return std::tie (nodeID, channelIndex); }
        bool operator== (const NodeAndChannel& other) const noexcept { return tie() == other.tie(); }
        bool operator!= (const NodeAndChannel& other) const noexcept { return tie() != other.tie(); }
        bool operator<(const NodeAndChannel& other) const noexcept { return tie() < other.tie(); }
    };

    struct Connection
    {
        NodeAndChannel source, destination;

        bool operator== (const Connection& other) const noexcept
        {
            return source == other.source && destination == other.destination;
        }
    };

    /** Each destination with the ordered set of its sources. */
    using ConnectionTable = std::map<NodeAndChannel, std::set<NodeAndChannel>>;

    class Node : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Node>;

        Node (NodeID id, std::unique_ptr<juce::AudioProcessor> p) noexcept
            : nodeID (id)
            , processor (std::move (p))
        {
        }

        juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

        /** When set and the processor has no bypass parameter, it is rendered bypassed. */
        bool isBypassed() const noexcept { return bypassed.load(); }
        void setBypassed (bool shouldBeBypassed) noexcept { bypassed.store (shouldBeBypassed); }

        const NodeID nodeID;
        juce::NamedValueSet properties;

    private:
        std::unique_ptr<juce::AudioProcessor> processor;
        std::atomic<bool> bypassed{false};

        JUCE_DECLARE_NON_COPYABLE (Node)
    };

    class AudioGraphIOProcessor;
    class Pimpl;

    /** Starts a worker thread with realtime options; returns false when the system refuses. */
    using RealtimeStartFunction = std::function<bool (juce::Thread&, const compat::RealtimeOptions&)>;

    ProcessorGraph();
    ~ProcessorGraph() override;

    //==============================================================================
    /** Adds a node for the processor; id 0 picks the next free id. Null when refused: the
        graph itself, a processor already added, a null processor or a taken id (the last
        two delete the processor). */
    Node::Ptr addNode (std::unique_ptr<juce::AudioProcessor> processor, NodeID id = 0);

    /** Removes the node and every connection to or from it; null when there was none. */
    Node::Ptr removeNode (NodeID id);

    /** Adds the connection when the rules allow it; sends a change message when added.
        Neither connection operation rebuilds: call topologyChanged after rewiring. */
    bool addConnection (const Connection& connection);
    bool removeConnection (const Connection& connection);
    bool isConnectionLegal (const Connection& connection) const;

    Node::Ptr getNodeForId (NodeID id) const;
    juce::ReferenceCountedArray<Node> getNodes() const;
    ConnectionTable getConnectionTable() const;

    /** Announces a change of nodes or connections and rebuilds the render sequence, at once
        or later on the message thread. */
    void topologyChanged();

    /** When true every topology change rebuilds at once on the calling thread. */
    void setRebuildSynchronously (bool shouldRebuildSynchronously) noexcept;

    /** While held, topology changes still send their change messages but build nothing; the
        release that ends the last hold rebuilds once when any change came meanwhile. Holds and
        releases pair up on the thread that changes the graph. */
    void holdRebuilds();
    void releaseRebuilds();

    /** Deletes every render sequence, releasing the nodes they hold; for an owner's destructor,
        once no thread renders the graph. The next build makes a new one. */
    void dropRenderSequences();

    /** Held while nodes, connections or the render sequence change. */
    const juce::CriticalSection& getRebuildLock() const noexcept;

    //==============================================================================
    /** How a parent graph's render sequence runs a node whose processor is this graph: true
        for a member of a parallel stage after its first, which may run on a worker thread. */
    virtual bool joinsParallelStage() const { return false; }

    /** True when this graph must stay on the audio thread even as a parallel-stage member. */
    virtual bool mustRunOnAudioThread() const { return false; }

    //==============================================================================
    /** The longest run of parallel operations in the last built sequence. */
    int getMaxParallelOps() const noexcept;

    /** Whether every parallel stage hands its jobs to the workers, also where rendering it on the
        audio thread is measured to end the block sooner (off by default). */
    void setStagesAlwaysUseWorkers (bool shouldAlwaysUseWorkers) noexcept;

    /** Cap of the worker pool; the number of physical cores by default, at least 1. */
    void setMaxWorkerThreads (int maxThreads) noexcept;

    /** Replaces how workers are given realtime priority; when it refuses, they start at the
        highest normal priority. */
    void setRealtimeStartFunction (RealtimeStartFunction function);

    /** The workgroup the worker threads join. */
    void setAudioWorkgroup (const compat::AudioWorkgroup& workgroup);

    /** The worker threads that run parallel operations. */
    juce::Array<juce::Thread*> getWorkerThreads() const;

    /** How often the audio thread waited past a parallel operation's time budget. */
    int getNumParallelOverruns() const noexcept;

    //==============================================================================
    const juce::String getName() const override { return "Audio Graph"; }
    /** Prepares the nodes and builds the sequence on the calling thread before returning, as
        does releaseResources with its release. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    void reset() override;
    void setNonRealtime (bool isProcessingNonRealtime) noexcept override;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    friend class AudioGraphIOProcessor;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorGraph)
};
} // namespace Tessavon
