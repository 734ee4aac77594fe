#pragma once

#include "compat/ListenerList.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/ModuleRowContext.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/node/RealtimeListenerArray.h"
#include "parameters/RealtimeReadGate.h"
#include "rack/ProcessorGraph.h"
#include "rack/RowNodeOperations.h"
#include "rack/fxrack/RowAudioPath.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ZibPresetMenu
{
class Presets;
}

namespace Tessavon::FxRack
{
class LatencyListener;
class ModuleParameterListener;
class NodeRemover;
class RowEnabledParameter;
class RowFrontContext;
class RowMixParameter;
class RowParameterListener;
class RowRackContext;

/** One row of the rack: a chain of module nodes rendered in series by the row's own graph, with
    an on/off switch and a dry/wet mix of its own around the chain, a gain that normalises rows
    running side by side while the rack is bypassed, its latency and tail reported upward, node
    insertion and deferred removal, and its part of the rack's saved tree. The rack is itself a
    row whose module nodes are rows; a row without a parent is the rack.

    Threads: construction, destruction, the chain, wiring, latency and tail updates, listeners,
    callbacks and the saved tree belong to the message thread; prepareToPlay runs on the thread
    that prepares the plug-in while the front holds processing back. A block is rendered on the
    audio thread, or on a worker thread when the row runs in a parallel stage, without the
    callback lock: what that thread reads of the chain is an immutable snapshot replaced when the
    chain changes (and freed on the message thread), the latency reaches it through an atomic, and
    the parameters, the parallel-gain target and the flags are atomics. */
class ProcessorRow : public ProcessorGraph,
                     public juce::AsyncUpdater,
                     public juce::AudioProcessorParameter::Listener,
                     public ModuleRowContext,
                     public RackRowContext
{
public:
    using Module = FxModuleProcessor;
    using Listener = RackRowContext::Listener;
    using Operations = RowNodeOperations<ProcessorRow>;

    using NodesChangedCallback = std::function<void (const juce::ReferenceCountedArray<Node>&)>;
    using ConnectionsRebuiltCallback = std::function<void (juce::WeakReference<ProcessorRow>)>;
    using LatencyCallback = std::function<void (const ProcessorRow&, int)>;
    using TailCallback = std::function<void (const ProcessorRow&, double)>;

    /** Pending-update bits read by handleAsyncUpdate. */
    enum PendingUpdate : unsigned int
    {
        nodesChangedUpdate = 2,
        rebuildWithLatencyUpdate = 4,
        latencyChangedUpdate = 8,
        tailChangedUpdate = 16,
        rackLatencyUpdate = 32
    };

    /** A row with a parent gets its "rowEnabled" and "rowMix" parameters; the rack has none. */
    ProcessorRow (RowFrontContext& front, RowRackContext* parent);
    ~ProcessorRow() override;

    //==============================================================================
    /** Writes the row into its "RackNode". */
    virtual void getState (juce::ValueTree& rowNode);

    /** Restores the row from its "RackNode": settings, then a new chain with the module states. */
    virtual void setStateInformation (const juce::ValueTree& rowNode);
    using ProcessorGraph::setStateInformation;

    /** The processor of a new node: a module node for a known "vx_cppfx_" type id, else null. */
    virtual std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String& typeId);

    /** True without an enabled parameter, else while it is above 0.5. Any thread. */
    virtual bool isEnabled() const;

    /** Wires audio input → modules in series → audio output, channel by channel. */
    virtual void connectAudioPath();

    /** Wires MIDI input → modules in series → MIDI output. */
    virtual void connectMidiPath();

    virtual bool isRack() const { return false; }

    /** A row asks its rack, so that ids are unique over the whole rack. */
    virtual NodeID getNextNodeId();

    /** Calls the nodes-changed callbacks with a copy of the chain. Message thread. */
    virtual void notifyNodesChanged();
    virtual void notifyLatencyChanged();
    virtual void notifyTailChanged();

    /** Sums the modules' latencies and publishes the result; the rendering thread applies it to
        the mixer and the dry path at its next block. */
    virtual void updateLatency (bool notify);

    /** The modules' tails: the largest with connection flow 1, else their sum; 0 while idle.
        True when it moved by more than 1e-9 s. Any thread: it reads the chain's snapshot and
        walks the tail callbacks' snapshot; listeners hear of it on the message thread. */
    virtual bool updateTailLength (bool notify);

    void handleAsyncUpdate() override;

    /** The rack's "bypass" changed: applies the parallel gain for the stage size cached at the
        last rebuild. Any thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    using ProcessorGraph::processBlock;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}
    using ProcessorGraph::processBlockBypassed;
    double getTailLengthSeconds() const override { return tailSeconds.load(); }

    bool joinsParallelStage() const override;
    bool mustRunOnAudioThread() const override { return holdsSendModule.load(); }

    //==============================================================================
    /** Creates a node of the type and puts it into the chain at the index; null on failure. */
    Node::Ptr insertFxNode (const juce::String& typeId, int index);

    /** Takes the node out of the chain; the node remover takes it off the graph later. */
    void removeFxNode (const Node::Ptr& node, bool rebuildNow);

    /** Reconnects the row and refreshes what depends on its topology; nothing while loading. */
    void rebuild (bool alsoUpdateLatency);

    /** Held by whoever changes the rack's structure (the rack's prepare and release, its restore,
        and the posted updates of the rack and its rows), so that none of them sees another's
        half-done work: the rack's rebuild lock. Taken before any row's own lock. */
    const juce::CriticalSection& getStructureLock() const noexcept;

    /** Runs the pending updates on the message thread later. Any thread. */
    void postUpdate (PendingUpdate update);

    /** Counts the rows of this row's stage in the rack and sets the parallel-gain target. */
    void updateParallelGain();

    /** True while this row restores its state. Any thread. */
    bool isLoadingState() const noexcept { return loading.load(); }

    /** True while this row or its rack restores a state. Any thread. */
    bool isLoadingInHierarchy() const noexcept;

    /** 0 serial, 1 parallel; other values belong to no stage. Any thread. */
    int getConnectionFlow() const noexcept { return connectionFlow.load(); }

    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;
    void addListener (Listener* listener) override;
    void removeListener (Listener* listener) override;

    void addNodesChangedCallback (NodesChangedCallback callback);
    void addConnectionsRebuiltCallback (ConnectionsRebuiltCallback callback);
    void addLatencyCallback (LatencyCallback callback);
    void addTailCallback (TailCallback callback);

    /** The listener the row registers on each of its module nodes. */
    LatencyListener& getLatencyListener() const noexcept { return *latencyListener; }

    //==============================================================================
    bool isIdleInHierarchy() const override;
    bool isDisabledInHierarchy() const override;
    bool isMonoInStereoOut() const override { return monoToStereo.load(); }
    bool isMonoInAndOut() const noexcept { return mono.load(); }

    /** The module nodes of the chain, in order (message thread). */
    juce::Array<FxModuleProcessor*> getModuleNodes() const override;

    //==============================================================================
    /** The sum over the chain of each node's settle length: a module's latency or tail, a
        nested row's total, another processor's latency; each at least 0. Any thread. */
    int getTotalLatency() const;

    /** Marks every module (nested rows' too) suspended by the row, their sends silent with it,
        or releases them. The rendering thread, between blocks of the chain. */
    void markModulesSuspended (bool shouldBeSuspended);

    /** The modules that stay active are readied to render at once. The rendering thread, when
        the row settles into bypass or leaves it; it walks the chain's snapshot and waits for
        nothing. */
    void wakeActiveModules();

    //==============================================================================
    RowFrontContext& getFront() const noexcept { return front; }
    RowRackContext* getParent() const noexcept { return parent; }

    /** The rack as a row, or null for the rack itself. */
    ProcessorRow* getParentRow() const noexcept;

    RowEnabledParameter* getEnabledParameter() const noexcept { return enabledParameter; }
    RowMixParameter* getMixParameter() const noexcept { return mixParameter; }
    bool isPrepared() const noexcept { return prepared.load(); }
    bool isDestroying() const noexcept { return destroying; }

    /** The name as stored (empty when unnamed). Any thread. */
    juce::String getStoredName() const;

    /** The display name (getName): what the row's modules show as their row. */
    juce::String getRowName() const override { return getName(); }

    ProcessorGraph* getRowGraph() override { return this; }

    /** The processors of the chain, in row order. Message thread. */
    std::optional<juce::Array<juce::AudioProcessor*>> getNodeProcessorsInRowOrder() const override;
    ProcessorGraph* getParentGraph() const override { return getParentRow(); }

    /** Stores the name and tells the listeners when it changed. */
    void setRowName (const juce::String& newName);

    /** The chain and its type ids (message thread). */
    juce::ReferenceCountedArray<Node> getChain() const { return chain; }
    const juce::StringArray& getChainTypeIds() const noexcept { return moduleTypeIds; }

    const juce::Array<Connection>& getAudioConnections() const noexcept { return audioConnections; }
    const juce::Array<Connection>& getMidiConnections() const noexcept { return midiConnections; }

    RowAudioPath& getAudioPath() noexcept { return audioPath; }

    /** The latency the row last published to its dry path, which its rack adds up. Any thread. */
    int getReportedLatency() const noexcept { return audioPath.getPublishedLatency(); }

    /** A chain node's latency as its module or row last reported it. Any thread: the processor's
        own latency field is written by whichever thread reports and is not read here. */
    static int getNodeLatency (const Node& node);
    NodeRemover& getNodeRemover() noexcept { return *nodeRemover; }

    /** The stage size cached at the last parallel-gain update. */
    int getStageSize() const noexcept { return stageSize.load(); }

    /** Counts replacements of the chain. Any thread. */
    juce::uint32 getChainVersion() const noexcept { return chainVersion.load(); }

protected:
    /** Takes the chain out of the row for a restore: the list and the type ids become empty and
        each node leaves the graph; the caller holds the nodes until it is done. */
    juce::ReferenceCountedArray<Node> takeChain();

    /** Takes the nodes waiting in the node remover off the graph and deletes every render
        sequence, so that nodes no longer in the chain are freed now. For a destructor: the rack
        calls it once it has removed its rows, while its own members still exist. */
    void destroyRemovedNodes();

    /** Calls the latency callbacks with the row and the latency. Message thread. */
    void callLatencyCallbacks (int latency);

    void setConnectionFlow (int newFlow) noexcept { connectionFlow = newFlow; }
    void setLoading (bool isLoading) noexcept { loading = isLoading; }
    void setPrepared (bool isPrepared) noexcept { prepared = isPrepared; }

    // The row's four input/output nodes (made by the first prepareToPlay with channels) and the
    // connections that the path operations made; the rack rewires its rows through them.
    Node::Ptr audioInputNode, audioOutputNode, midiInputNode, midiOutputNode;
    juce::Array<Connection> audioConnections, midiConnections;

private:
    friend struct RowNodeOperations<ProcessorRow>;
    friend class RowAudioPath;
    friend class RowChainEdits;
    friend class RowChainWalks;
    friend class RowNotifications;
    friend class RowStateTree;
    friend class RowWiring;

    /** What the rendering thread reads of the chain: replaced as a whole, never changed. */
    struct ChainSnapshot
    {
        juce::ReferenceCountedArray<Node> nodes;
        std::vector<juce::AudioProcessor*> processors;
        std::vector<FxModuleProcessor*> modules; // null where the node holds no module
        std::vector<ProcessorRow*> rows;         // null where the node holds no row
    };

    //==============================================================================
    // What the node operations ask of the row.
    juce::ReferenceCountedArray<Node>& getModuleNodeList() noexcept { return chain; }
    juce::StringArray& getModuleTypeIds() noexcept { return moduleTypeIds; }
    void chainChanged();
    void sendFxNodeAdded (FxModuleProcessor& module);
    void sendPositionChanged (FxModuleProcessor& module);
    void announceAddedModule (FxModuleProcessor& module);
    juce::String getModuleTypeId (const FxModuleProcessor& module) const { return module.getTypeId(); }
    juce::String getModuleName (const FxModuleProcessor& module) const;
    juce::String getTypeIdForProcessorName (const juce::String& name) const;
    bool needsSidechainRefresh (FxModuleProcessor& module) const;
    void refreshSidechainInputs();
    void notifyNodesChangedNow();
    void runPendingUpdates();
    void notifyTailListeners();
    void markPresetModifiedAfterChange();
    bool isParentUnprepared() const noexcept;
    bool isHostNonRealtime() const;

    //==============================================================================
    /** The graph renders the chain in place. */
    void renderChain (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    void callConnectionsRebuiltCallbacks();
    int countRowsInStage (const ProcessorRow& rack) const;
    void applyParallelGainTarget();
    void publishChain();
    int indexInParent() const;
    int mainBusChannels (bool isInput) const;

    /** The rack to mark modified after a change, or null when nothing may be marked. */
    ZibPresetMenu::Presets* presetsToMarkModified();

    template <typename Function>
    void forEachChainEntry (Function&& function) const;

    //==============================================================================
    RowFrontContext& front;
    RowRackContext* const parent;

    std::vector<NodesChangedCallback> nodesChangedCallbacks;
    std::vector<ConnectionsRebuiltCallback> connectionsRebuiltCallbacks;
    std::vector<LatencyCallback> latencyCallbacks;
    std::vector<std::unique_ptr<TailCallback>> ownedTailCallbacks;
    RealtimeListenerArray<TailCallback> tailCallbacks;

    std::atomic<bool> prepared{false}, mono{false}, monoToStereo{false};
    std::atomic<double> tailSeconds{0.0};
    bool destroying = false;
    std::atomic<bool> loading{false};
    std::atomic<int> connectionFlow{0};

    RowEnabledParameter* enabledParameter = nullptr;
    RowMixParameter* mixParameter = nullptr;

    RowAudioPath audioPath;

    juce::ReferenceCountedArray<Node> ioNodes;
    juce::ReferenceCountedArray<Node> chain;
    juce::StringArray moduleTypeIds;
    std::atomic<unsigned int> pendingNotifications{0};

    juce::OwnedArray<ModuleParameterListener> moduleParameterListeners;
    std::unique_ptr<RowParameterListener> rowParameterListener;
    std::unique_ptr<LatencyListener> latencyListener;
    std::unique_ptr<NodeRemover> nodeRemover;
    compat::ListenerList<Listener> listeners;

    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::atomic<int> stageSize{1};

    mutable juce::SpinLock nameLock;
    juce::String name;

    std::shared_ptr<const ChainSnapshot> currentChain;
    std::atomic<const ChainSnapshot*> chainSnapshot{nullptr};
    mutable RealtimeReadGate chainGate;
    std::atomic<juce::uint32> chainVersion{0};
    std::atomic<bool> holdsSendModule{false};

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProcessorRow)
    JUCE_DECLARE_NON_COPYABLE (ProcessorRow)
};

template <typename Function>
void ProcessorRow::forEachChainEntry (Function&& function) const
{
    const RealtimeReadGate::ReadScope scope (chainGate);
    const auto* snapshot = chainSnapshot.load();

    if (snapshot == nullptr)
        return;

    for (size_t i = 0; i < snapshot->processors.size(); ++i)
        function (snapshot->processors[i], snapshot->modules[i], snapshot->rows[i]);
}
} // namespace Tessavon::FxRack
