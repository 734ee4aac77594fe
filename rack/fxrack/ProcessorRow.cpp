#include "rack/fxrack/ProcessorRow.h"

#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "parameters/managers/ParameterManager.h"
#include "presets/Presets.h"
#include "rack/AudioGraphIOProcessor.h"
#include "rack/fxrack/BusChannels.h"
#include "rack/fxrack/LatencyListener.h"
#include "rack/fxrack/ModuleParameterListener.h"
#include "rack/fxrack/NodeRemover.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowMixParameter.h"
#include "rack/fxrack/RowParameterListener.h"
#include "rack/fxrack/RowRackContext.h"
#include "rack/fxrack/RowStateTree.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
float parallelGainForStageSize (int numRows)
{
    if (numRows < 2)
        return 1.0f;

    const auto decibels = -20.0f * std::log10 ((float) numRows);
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}
} // namespace

ProcessorRow::ProcessorRow (RowFrontContext& frontToUse, RowRackContext* parentRack)
    : front (frontToUse)
    , parent (parentRack)
    , audioPath (*this)
    , nodeRemover (std::make_unique<NodeRemover> (*this))
{
    // Made once the row's weak-reference master exists.
    latencyListener = std::make_unique<LatencyListener> (*this);
    setRebuildSynchronously (true);
    setProcessingPrecision (doublePrecision);
    publishChain();

    if (parent != nullptr)
    {
        addParameter (enabledParameter = new RowEnabledParameter());
        addParameter (mixParameter = new RowMixParameter());
        rowParameterListener = std::make_unique<RowParameterListener> (*this);
    }
}

ProcessorRow::~ProcessorRow()
{
    destroying = true;

    if (bypassParameter != nullptr)
        bypassParameter->removeListener (this);

    for (auto i = chain.size(); --i >= 0;)
        removeFxNode (chain[i], false);

    if (parent != nullptr)
    {
        if (auto* manager = parent->getRackParameterManager())
        {
            for (auto* macro : manager->getMacros())
            {
                macro->removeAssignedParameter (mixParameter, this, true);
                macro->removeAssignedParameter (enabledParameter, this, true);
            }
        }
    }

    destroyRemovedNodes();
    listeners.clear();
    cancelPendingUpdate();
    rowParameterListener.reset();
    moduleParameterListeners.clear();
    nodeRemover.reset();
    latencyListener.reset();
    masterReference.clear();
}

void ProcessorRow::destroyRemovedNodes()
{
    nodeRemover->removeQueuedNodes();
    dropRenderSequences();
}

//==============================================================================
ProcessorRow* ProcessorRow::getParentRow() const noexcept
{
    return parent != nullptr ? &parent->getRackRow() : nullptr;
}

bool ProcessorRow::isLoadingInHierarchy() const noexcept
{
    const auto* parentRow = getParentRow();
    return isLoadingState() || (parentRow != nullptr && parentRow->isLoadingState());
}

bool ProcessorRow::isEnabled() const
{
    return enabledParameter == nullptr || enabledParameter->getValue() > 0.5f;
}

bool ProcessorRow::joinsParallelStage() const
{
    return parent != nullptr && getConnectionFlow() == 1;
}

bool ProcessorRow::isIdleInHierarchy() const
{
    const auto* parentRow = getParentRow();
    return audioPath.isIdle() || (parentRow != nullptr && parentRow->isIdleInHierarchy());
}

bool ProcessorRow::isDisabledInHierarchy() const
{
    const auto* parentRow = getParentRow();
    return !isEnabled() || (parentRow != nullptr && parentRow->isDisabledInHierarchy());
}

juce::Array<FxModuleProcessor*> ProcessorRow::getModuleNodes() const
{
    juce::Array<FxModuleProcessor*> modules;

    for (auto* node : chain)
        if (auto* module = dynamic_cast<FxModuleProcessor*> (node->getProcessor()))
            modules.add (module);

    return modules;
}

std::optional<juce::Array<juce::AudioProcessor*>> ProcessorRow::getNodeProcessorsInRowOrder() const
{
    juce::Array<juce::AudioProcessor*> processors;

    for (auto* node : chain)
        if (auto* processor = node->getProcessor())
            processors.add (processor);

    return processors;
}

//==============================================================================
juce::String ProcessorRow::getStoredName() const
{
    const juce::SpinLock::ScopedLockType sl (nameLock);
    return name;
}

void ProcessorRow::setRowName (const juce::String& newName)
{
    {
        const juce::SpinLock::ScopedLockType sl (nameLock);

        if (name == newName)
            return;

        name = newName;
    }

    listeners.call ([this] (Listener& l) { l.nameChanged (*this); });
}

const juce::String ProcessorRow::getName() const
{
    if (const auto stored = getStoredName(); stored.isNotEmpty())
        return stored;

    return "Row " + juce::String (indexInParent() + 1);
}

int ProcessorRow::indexInParent() const
{
    const auto* parentRow = getParentRow();

    if (parentRow == nullptr)
        return -1;

    auto index = 0, found = -1;

    parentRow->forEachChainEntry (
        [&] (juce::AudioProcessor* processor, FxModuleProcessor*, ProcessorRow*)
        {
            if (found < 0 && processor == this)
                found = index;

            ++index;
        });

    return found;
}

//==============================================================================
void ProcessorRow::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ProcessorRow::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ProcessorRow::addNodesChangedCallback (NodesChangedCallback callback)
{
    nodesChangedCallbacks.push_back (std::move (callback));
}

void ProcessorRow::addConnectionsRebuiltCallback (ConnectionsRebuiltCallback callback)
{
    connectionsRebuiltCallbacks.push_back (std::move (callback));
}

void ProcessorRow::addLatencyCallback (LatencyCallback callback)
{
    latencyCallbacks.push_back (std::move (callback));
}

void ProcessorRow::addTailCallback (TailCallback callback)
{
    ownedTailCallbacks.push_back (std::make_unique<TailCallback> (std::move (callback)));
    tailCallbacks.add (ownedTailCallbacks.back().get());
}

void ProcessorRow::callConnectionsRebuiltCallbacks()
{
    const juce::WeakReference<ProcessorRow> self (this);

    for (const auto& callback : connectionsRebuiltCallbacks)
        if (callback != nullptr)
            callback (self);
}

//==============================================================================
void ProcessorRow::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepared = false;

    auto& frontProcessor = front.getFrontProcessor();
    const auto inputChannels = busChannels (frontProcessor, true);
    const auto channels = juce::jmax (inputChannels, busChannels (frontProcessor, false));

    audioPath.prepareMixer (sampleRate, maximumExpectedSamplesPerBlock, channels);

    setPlayHead (nullptr);

    for (auto* node : ioNodes)
        node->getProcessor()->setPlayHead (nullptr);

    for (auto* node : chain)
        node->getProcessor()->setPlayHead (nullptr);

    mono = inputChannels == 1 && channels == 1;
    monoToStereo = inputChannels == 1 && channels == 2;

    for (const auto isInput : {true, false})
    {
        for (int i = 0; i < getBusCount (isInput); ++i)
        {
            auto* bus = getBus (isInput, i);

            if (channels > 0)
                bus->setCurrentLayout (juce::AudioChannelSet::canonicalChannelSet (channels));
            else
                bus->enable (false);
        }
    }

    ProcessorGraph::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    if (channels < 1)
        return;

    if (ioNodes.isEmpty())
    {
        using IO = AudioGraphIOProcessor;

        for (const auto type : {IO::audioInputNode, IO::audioOutputNode, IO::midiInputNode, IO::midiOutputNode})
        {
            auto node = addNode (std::make_unique<IO> (type), getNextNodeId());
            ioNodes.add (node);

            switch (type)
            {
                case IO::audioInputNode:
                    audioInputNode = node;
                    break;
                case IO::audioOutputNode:
                    audioOutputNode = node;
                    break;
                case IO::midiInputNode:
                    midiInputNode = node;
                    break;
                case IO::midiOutputNode:
                    midiOutputNode = node;
                    break;
            }
        }
    }

    enableAllBuses();
    audioPath.prepareDryPath (sampleRate, maximumExpectedSamplesPerBlock, channels);

    connectAudioPath();
    connectMidiPath();
    topologyChanged();
    callConnectionsRebuiltCallbacks();

    updateLatency (true);
    updateTailLength (true);

    if (bypassParameter == nullptr && parent != nullptr)
    {
        bypassParameter = parent->getRackBypassParameter();

        if (bypassParameter != nullptr)
            bypassParameter->addListener (this);
    }

    audioPath.resetParallelGain (sampleRate);
    updateParallelGain();
    audioPath.settleMixer();
    prepared = true;
}

void ProcessorRow::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    if (front.isFrontPreparing())
        return;

    audioPath.process (buffer, midi);
}

void ProcessorRow::renderChain (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    ProcessorGraph::processBlock (buffer, midi);
}

//==============================================================================
void ProcessorRow::connectAudioPath()
{
    if (isLoadingInHierarchy() || audioInputNode == nullptr || audioOutputNode == nullptr)
        return;

    const auto channels = mainBusChannels (false);

    for (const auto& connection : audioConnections)
        removeConnection (connection);

    audioConnections.clearQuick();

    auto connect = [this] (NodeID source, NodeID destination, int channel)
    {
        const Connection connection{{source, channel}, {destination, channel}};

        if (addConnection (connection))
            audioConnections.add (connection);
    };

    for (int c = 0; c < channels; ++c)
    {
        auto source = audioInputNode->nodeID;

        for (auto* node : chain)
        {
            connect (source, node->nodeID, c);
            source = node->nodeID;
        }

        connect (source, audioOutputNode->nodeID, c);
    }
}

void ProcessorRow::connectMidiPath()
{
    for (const auto& connection : midiConnections)
        removeConnection (connection);

    midiConnections.clearQuick();

    if (midiInputNode == nullptr || midiOutputNode == nullptr)
        return;

    auto connect = [this] (NodeID source, NodeID destination)
    {
        const Connection connection{{source, midiChannelIndex}, {destination, midiChannelIndex}};

        if (addConnection (connection))
            midiConnections.add (connection);
    };

    auto source = midiInputNode->nodeID;

    for (auto* node : chain)
    {
        connect (source, node->nodeID);
        source = node->nodeID;
    }

    connect (source, midiOutputNode->nodeID);
}

void ProcessorRow::rebuild (bool alsoUpdateLatency)
{
    if (isLoadingInHierarchy())
        return;

    connectAudioPath();
    connectMidiPath();
    topologyChanged();
    callConnectionsRebuiltCallbacks();

    if (alsoUpdateLatency)
        updateLatency (true);

    updateTailLength (true);

    for (auto* node : chain)
        if (auto* nested = dynamic_cast<ProcessorRow*> (node->getProcessor()))
            nested->updateParallelGain();

    if (!front.isFrontPreparing())
        refreshSidechainInputs();
}

int ProcessorRow::mainBusChannels (bool isInput) const
{
    return busChannels (*this, isInput);
}

//==============================================================================
ProcessorGraph::NodeID ProcessorRow::getNextNodeId()
{
    if (auto* parentRow = getParentRow())
        return parentRow->getNextNodeId();

    return 0;
}

void ProcessorRow::updateLatency (bool notify)
{
    auto latency = 0;

    for (auto* node : chain)
        latency += node->getProcessor()->getLatencySamples();

    audioPath.publishLatency (latency);

    if (getLatencySamples() != latency)
    {
        setLatencySamples (latency);

        if (notify)
            notifyLatencyChanged();
    }
}

bool ProcessorRow::updateTailLength (bool notify)
{
    auto tail = 0.0;

    if (!isIdleInHierarchy())
    {
        const auto parallel = getConnectionFlow() == 1;

        forEachChainEntry (
            [&tail, parallel] (juce::AudioProcessor* processor, FxModuleProcessor*, ProcessorRow*)
            {
                const auto seconds = processor->getTailLengthSeconds();
                const auto counted = std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;
                tail = parallel ? juce::jmax (tail, counted) : tail + counted;
            });
    }

    if (std::abs (tailSeconds.exchange (tail) - tail) <= 1.0e-9)
        return false;

    if (notify)
        notifyTailChanged();

    return true;
}

void ProcessorRow::notifyLatencyChanged()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // Callbacks and listeners live on the message thread.
        postUpdate (latencyChangedUpdate);
        return;
    }

    const auto latency = getLatencySamples();
    callLatencyCallbacks (latency);
    listeners.call ([&] (Listener& l) { l.latencyChanged (*this, latency); });
}

void ProcessorRow::callLatencyCallbacks (int latency)
{
    for (const auto& callback : latencyCallbacks)
        if (callback != nullptr)
            callback (*this, latency);
}

void ProcessorRow::notifyTailChanged()
{
    const auto tail = getTailLengthSeconds();

    tailCallbacks.call (
        [this, tail] (const TailCallback& callback)
        {
            if (callback != nullptr)
                callback (*this, tail);
        });

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        notifyTailListeners();
        return;
    }

    // Listeners live on the message thread.
    postUpdate (tailChangedUpdate);
}

void ProcessorRow::notifyTailListeners()
{
    const auto tail = getTailLengthSeconds();
    listeners.call ([&] (Listener& l) { l.tailLengthChanged (*this, tail); });
}

void ProcessorRow::notifyNodesChanged()
{
    const auto copy = chain;

    for (const auto& callback : nodesChangedCallbacks)
        if (callback != nullptr)
            callback (copy);
}

const juce::CriticalSection& ProcessorRow::getStructureLock() const noexcept
{
    if (const auto* parentRow = getParentRow())
        return parentRow->getRebuildLock();

    return getRebuildLock();
}

void ProcessorRow::postUpdate (PendingUpdate update)
{
    pendingNotifications |= update;
    triggerAsyncUpdate();
}

void ProcessorRow::handleAsyncUpdate()
{
    const juce::ScopedLock structure (getStructureLock());
    runPendingUpdates();
}

void ProcessorRow::runPendingUpdates()
{
    const auto pending = pendingNotifications.exchange (0);

    if ((pending & nodesChangedUpdate) != 0)
        notifyNodesChanged();

    if ((pending & rebuildWithLatencyUpdate) != 0)
        rebuild (true);

    if ((pending & latencyChangedUpdate) != 0)
        notifyLatencyChanged();

    if ((pending & tailChangedUpdate) != 0)
        notifyTailListeners();

    if ((pending & rackLatencyUpdate) != 0)
        updateLatency (true);
}

//==============================================================================
void ProcessorRow::updateParallelGain()
{
    auto* parentRow = getParentRow();
    stageSize = bypassParameter != nullptr && parentRow != nullptr ? countRowsInStage (*parentRow) : 1;
    applyParallelGainTarget();
}

int ProcessorRow::countRowsInStage (const ProcessorRow& rack) const
{
    // A row of flow 0 starts a stage, one of flow 1 joins the current one (or starts the first),
    // rows of other flows belong to none.
    auto current = 0, mine = 0;
    auto inMine = false, found = false;

    rack.forEachChainEntry (
        [&] (juce::AudioProcessor*, FxModuleProcessor*, ProcessorRow* row)
        {
            if (row == nullptr || found)
                return;

            const auto flow = row->getConnectionFlow();

            if (flow == 0 || (flow == 1 && current == 0))
            {
                if (inMine)
                {
                    found = true;
                    return;
                }

                current = 1;
            }
            else if (flow == 1)
            {
                ++current;
            }
            else
            {
                if (row == this)
                    found = true;

                return;
            }

            if (row == this)
                inMine = true;

            if (inMine)
                mine = current;
        });

    return juce::jmax (1, mine);
}

void ProcessorRow::applyParallelGainTarget()
{
    const auto numRows = stageSize.load();
    const auto bypassed = bypassParameter != nullptr && bypassParameter->getValue() > 0.5f;
    audioPath.setParallelGainTarget (bypassed && numRows >= 2 ? parallelGainForStageSize (numRows) : 1.0f);
}

void ProcessorRow::parameterValueChanged (int, float)
{
    applyParallelGainTarget();
}

//==============================================================================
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

void ProcessorRow::publishChain()
{
    auto next = std::make_shared<ChainSnapshot>();
    next->nodes = chain;

    for (auto* node : chain)
    {
        auto* processor = node->getProcessor();
        next->processors.push_back (processor);
        next->modules.push_back (dynamic_cast<FxModuleProcessor*> (processor));
        next->rows.push_back (dynamic_cast<ProcessorRow*> (processor));
    }

    auto previous = std::exchange (currentChain, std::shared_ptr<const ChainSnapshot> (std::move (next)));
    chainSnapshot.store (currentChain.get());
    ++chainVersion;
    chainGate.retire (std::move (previous));

    // A row holding a send renders on the audio thread, before the rows that may read the send:
    // the parent's sequence is built anew when that changes.
    const auto holdsSend = Operations::holdsSend (*this);

    if (holdsSendModule.exchange (holdsSend) != holdsSend && !destroying)
        if (auto* parentRow = getParentRow())
            parentRow->topologyChanged();
}

int ProcessorRow::getTotalLatency() const
{
    auto total = 0;

    forEachChainEntry (
        [&total] (juce::AudioProcessor* processor, FxModuleProcessor* module, ProcessorRow* nested)
        {
            const auto length = nested != nullptr   ? nested->getTotalLatency()
                                : module != nullptr ? module->getTailSamples()
                                                    : processor->getLatencySamples();
            total += juce::jmax (0, length);
        });

    return total;
}

void ProcessorRow::markModulesSuspended (bool shouldBeSuspended)
{
    forEachChainEntry (
        [shouldBeSuspended] (juce::AudioProcessor*, FxModuleProcessor* module, ProcessorRow* nested)
        {
            if (nested != nullptr)
            {
                nested->markModulesSuspended (shouldBeSuspended);
                return;
            }

            if (module == nullptr)
                return;

            module->setRowBypassed (shouldBeSuspended);

            if (auto* send = module->getSend())
                send->setInactive (shouldBeSuspended || module->getBypassMixer().isFullyBypassed());
        });
}

void ProcessorRow::wakeActiveModules()
{
    const auto* parentRow = getParentRow();
    const auto rackIsMono = parentRow != nullptr && parentRow->isMonoInAndOut();
    const auto idle = isIdleInHierarchy();

    forEachChainEntry (
        [&] (juce::AudioProcessor*, FxModuleProcessor* module, ProcessorRow* nested)
        {
            if (nested != nullptr)
            {
                nested->wakeActiveModules();
                return;
            }

            if (module == nullptr)
                return;

            const auto* enabled = module->getEnabledParameter();
            const auto moduleBypassed = enabled != nullptr && !(enabled->getValue() > 0.5f);

            if (!(idle || moduleBypassed || rackIsMono))
                module->resetBypassToActive();
        });
}

//==============================================================================
ProcessorRow::Node::Ptr ProcessorRow::insertFxNode (const juce::String& typeId, int index)
{
    return Operations::insertFxNode (*this, typeId, index);
}

std::unique_ptr<juce::AudioProcessor> ProcessorRow::createFxNode (const juce::String& typeId)
{
    const auto known =
        typeId.startsWith (ModuleTypes::typeIdPrefix) && CppFx::findModuleEntry (typeId.toRawUTF8()) != nullptr;

    auto* rack = parent;
    FxModuleProcessor::ModuleHostCallbacks callbacks;
    callbacks.getCanvasState = [rack] { return rack != nullptr ? rack->getRackCanvasState() : nullptr; };
    callbacks.isMono = [rack] { return rack != nullptr && rack->getRackRow().isMonoInAndOut(); };

    if (!known)
        return nullptr;

    auto processor =
        std::make_unique<CppFxModuleProcessor> (typeId, dynamic_cast<RackContext*> (parent), this, callbacks);
    FxModuleProcessor& module = *processor;

    moduleParameterListeners.add (
        new ModuleParameterListener (module, parent != nullptr ? parent->getRackPresets() : nullptr,
                                     parent != nullptr ? parent->getRackParameterManager() : nullptr));

    if (module.getSend() != nullptr)
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
            messageManager != nullptr && !messageManager->hasStopMessageBeenSent())
            juce::MessageManager::callAsync (
                [self = juce::WeakReference<ProcessorRow> (this)]
                {
                    if (auto* row = self.get())
                        row->refreshSidechainInputs();
                });

    return processor;
}

void ProcessorRow::removeFxNode (const Node::Ptr& node, bool rebuildNow)
{
    const auto index = node != nullptr ? chain.indexOf (node.get()) : -1;

    if (index < 0)
        return;

    const Node::Ptr removed (node);
    auto* processor = removed->getProcessor();
    auto* module = dynamic_cast<FxModuleProcessor*> (processor);
    auto* nested = dynamic_cast<ProcessorRow*> (processor);

    if (module != nullptr)
        module->removeListener (latencyListener.get());

    if (module != nullptr && parent != nullptr)
        if (auto* manager = parent->getRackParameterManager())
            manager->removeModuleParameterMappings (*module);

    chain.remove (index);
    moduleTypeIds.remove (index);
    publishChain();

    for (auto i = index; i < chain.size(); ++i)
        if (auto* moved = dynamic_cast<FxModuleProcessor*> (chain.getUnchecked (i)->getProcessor()))
            sendPositionChanged (*moved);

    Operations::notifyRowModulesFrom (*this, index);

    if (rebuildNow)
        notifyNodesChanged();

    if (!destroying)
    {
        updateLatency (true);
        updateTailLength (true);
    }

    if (module != nullptr && needsSidechainRefresh (*module))
        refreshSidechainInputs();

    if (nested != nullptr)
        for (auto i = nested->chain.size(); --i >= 0;)
            nested->removeFxNode (nested->chain[i], false);

    if (module != nullptr)
    {
        listeners.call ([&] (Listener& l) { l.fxNodeRemoved (*this, *module); });
        module->unregisterPlotSources();

        for (auto i = moduleParameterListeners.size(); --i >= 0;)
            if (moduleParameterListeners.getUnchecked (i)->getModule() == module)
                moduleParameterListeners.remove (i);
    }

    if (rebuildNow && !isLoadingInHierarchy() && isPrepared())
        if (auto* presets = presetsToMarkModified())
            presets->setCurrentPresetWasModified (true);

    nodeRemover->queue (removed);
}

juce::ReferenceCountedArray<ProcessorGraph::Node> ProcessorRow::takeChain()
{
    auto taken = chain;
    chain.clear();
    moduleTypeIds.clear();
    publishChain();

    for (auto* node : taken)
    {
        if (auto* module = dynamic_cast<FxModuleProcessor*> (node->getProcessor()))
            module->removeListener (latencyListener.get());

        removeNode (node->nodeID);
    }

    return taken;
}

//==============================================================================
void ProcessorRow::chainChanged()
{
    publishChain();
}

void ProcessorRow::sendFxNodeAdded (FxModuleProcessor& module)
{
    module.addListener (latencyListener.get());
    listeners.call ([&] (Listener& l) { l.fxNodeAdded (*this, module); });
}

void ProcessorRow::sendPositionChanged (FxModuleProcessor& module)
{
    module.notifyPositionChanged();
}

void ProcessorRow::announceAddedModule (FxModuleProcessor& module)
{
    module.applyLatencyChange();
    module.refreshTailLength();
}

juce::String ProcessorRow::getModuleName (const FxModuleProcessor& module) const
{
    return module.getAudioProcessor().getName();
}

juce::String ProcessorRow::getTypeIdForProcessorName (const juce::String& processorName) const
{
    return CppFx::typeIdForModuleName (processorName);
}

bool ProcessorRow::needsSidechainRefresh (FxModuleProcessor& module) const
{
    return module.getSend() != nullptr || module.getSidechainInput() != nullptr;
}

void ProcessorRow::refreshSidechainInputs()
{
    const auto* rack = getParentRow();

    if (rack == nullptr)
        return;

    rack->forEachChainEntry (
        [] (juce::AudioProcessor*, FxModuleProcessor*, ProcessorRow* row)
        {
            if (row == nullptr)
                return;

            for (auto* module : row->getModuleNodes())
                if (auto* input = module->getSidechainInput())
                    input->rebuildSourceMap();
        });
}

void ProcessorRow::notifyNodesChangedNow()
{
    pendingNotifications |= nodesChangedUpdate;
    runPendingUpdates();
}

void ProcessorRow::markPresetModifiedAfterChange()
{
    if (isLoadingInHierarchy() || !isPrepared())
        return;

    if (auto* presets = presetsToMarkModified())
        presets->setCurrentPresetWasModified (true);
}

ZibPresetMenu::Presets* ProcessorRow::presetsToMarkModified()
{
    auto* rack = parent != nullptr ? parent : (isRack() ? dynamic_cast<RowRackContext*> (this) : nullptr);

    if (rack == nullptr || !rack->getRackRow().isPrepared() || front.isFrontPreparing())
        return nullptr;

    return rack->getRackPresets();
}

bool ProcessorRow::isParentUnprepared() const noexcept
{
    const auto* parentRow = getParentRow();
    return parentRow != nullptr && !parentRow->isPrepared();
}

bool ProcessorRow::isHostNonRealtime() const
{
    return front.getFrontProcessor().isNonRealtime();
}

//==============================================================================
void ProcessorRow::getState (juce::ValueTree& rowNode)
{
    RowStateTree::write (*this, rowNode);
}

void ProcessorRow::setStateInformation (const juce::ValueTree& rowNode)
{
    RowStateTree::restore (*this, rowNode);
}
} // namespace Tessavon::FxRack
