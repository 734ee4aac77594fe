/*
 * Runs one row of the rack as a processing graph over an ordered chain of nodes. The same class
 * also serves as the base of the rack itself, which is the row with no parent. After each chain
 * edit it publishes an immutable snapshot of the chain for readers and derives the row's latency
 * and tail length from it. Wiring and prepare, chain edits, chain walks, notifications and the
 * state tree are delegated to helper units that take the row. A row inside a rack owns an enabled
 * parameter and a mix parameter. Posted updates are merged into flags and run later under the
 * structure lock, which is the parent's rebuild lock when there is a parent.
 */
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
#include "rack/fxrack/RowChainEdits.h"
#include "rack/fxrack/RowChainWalks.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowMixParameter.h"
#include "rack/fxrack/RowNotifications.h"
#include "rack/fxrack/RowParameterListener.h"
#include "rack/fxrack/RowRackContext.h"
#include "rack/fxrack/RowStateTree.h"
#include "rack/fxrack/RowWiring.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
// Gives each of n summed rows a gain of 1/n so the stage keeps unity level. For 4 rows,
// -20·log10(4) ≈ -12.04 dB, which maps back to 0.25. Fewer than 2 rows get 1. The result is 0 only
// from -100 dB down, which takes 100000 rows.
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
    // Rebuilds run synchronously.
    setRebuildSynchronously (true);
    // Double precision matches the double-buffer processBlock.
    setProcessingPrecision (doublePrecision);
    // Publishes the empty chain, so a snapshot exists before the first edit.
    publishChain();

    // Only a row with a parent gets the enabled and mix parameters; the rack has neither, so
    // isEnabled is always true for it.
    if (parent != nullptr)
    {
        addParameter (enabledParameter = new RowEnabledParameter());
        addParameter (mixParameter = new RowMixParameter());
        rowParameterListener = std::make_unique<RowParameterListener> (*this);
    }
}

ProcessorRow::~ProcessorRow()
{
    // Set first so that publishChain, reached through the node removals below, does not call back
    // into the parent.
    destroying = true;

    if (bypassParameter != nullptr)
        bypassParameter->removeListener (this);

    // Removes from the back without rebuilding after each node.
    for (auto i = chain.size(); --i >= 0;)
        removeFxNode (chain[i], false);

    if (parent != nullptr)
    {
        // Drops this row's mix and enabled assignments from every macro, so no macro keeps a
        // parameter that is about to be destroyed.
        if (auto* manager = parent->getRackParameterManager())
        {
            for (auto* macro : manager->getMacros())
            {
                macro->removeAssignedParameter (mixParameter, this, true);
                macro->removeAssignedParameter (enabledParameter, this, true);
            }
        }
    }

    // Queued nodes are destroyed before listeners and helpers go. The weak-reference master is
    // cleared last.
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
    // Looks only one level up: this row or its direct parent. The idle and disabled checks below,
    // by contrast, recurse to the top.
    return isLoadingState() || (parentRow != nullptr && parentRow->isLoadingState());
}

bool ProcessorRow::isEnabled() const
{
    // Enabled above 0.5. With no parameter the row counts as enabled.
    return enabledParameter == nullptr || enabledParameter->getValue() > 0.5f;
}

bool ProcessorRow::joinsParallelStage() const
{
    // Flow value 1 is the parallel flow, the same test that updateTailLength uses.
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

// Always holds a value, never nullopt. Nodes without a processor are skipped.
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
    // The name is read and written under nameLock.
    const juce::SpinLock::ScopedLockType sl (nameLock);
    return name;
}

void ProcessorRow::setRowName (const juce::String& newName)
{
    {
        const juce::SpinLock::ScopedLockType sl (nameLock);

        // An unchanged name returns before any notification. Listeners are called after the lock
        // is released.
        if (name == newName)
            return;

        name = newName;
    }

    listeners.call ([this] (Listener& l) { l.nameChanged (*this); });
}

const juce::String ProcessorRow::getName() const
{
    // An empty stored name falls back to a 1-based position: the third entry gives "Row 3". A row
    // not found, or one with no parent, gets -1 and so "Row 0".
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
            // Counts every entry the parent's walk visits; the first match wins.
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
    // Each callback is owned through unique_ptr, so the raw pointer stored in tailCallbacks stays
    // valid when the vector grows.
    ownedTailCallbacks.push_back (std::make_unique<TailCallback> (std::move (callback)));
    tailCallbacks.add (ownedTailCallbacks.back().get());
}

void ProcessorRow::callConnectionsRebuiltCallbacks()
{
    RowNotifications::callConnectionsRebuiltCallbacks (*this);
}

//==============================================================================
void ProcessorRow::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    RowWiring::prepare (*this, sampleRate, maximumExpectedSamplesPerBlock);
}

void ProcessorRow::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // While the front prepares, the buffer is left untouched.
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
    RowWiring::connectAudioPath (*this);
}

void ProcessorRow::connectMidiPath()
{
    RowWiring::connectMidiPath (*this);
}

void ProcessorRow::rebuild (bool alsoUpdateLatency)
{
    // Skipped while this row or its parent is loading state.
    if (isLoadingInHierarchy())
        return;

    connectAudioPath();
    connectMidiPath();
    // Wiring comes first, then the topology update, then the rebuilt callbacks, then latency and
    // tail length.
    topologyChanged();
    callConnectionsRebuiltCallbacks();

    if (alsoUpdateLatency)
        updateLatency (true);

    updateTailLength (true);

    // Nested rows recount their parallel stage, because wiring may have changed stage sizes.
    for (auto* node : chain)
        if (auto* nested = dynamic_cast<ProcessorRow*> (node->getProcessor()))
            nested->updateParallelGain();

    // The side-chain refresh is skipped while the front prepares.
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
    // Node ids come from the parent row. A row with no parent gives 0 here.
    if (auto* parentRow = getParentRow())
        return parentRow->getNextNodeId();

    return 0;
}

void ProcessorRow::updateLatency (bool notify)
{
    // Chain nodes are summed as in series: nodes of 64 and 128 samples give 192.
    auto latency = 0;

    for (auto* node : chain)
        latency += getNodeLatency (*node);

    // The total is always published to the audio path. The processor's latency is set, and
    // listeners told, only when the value changes.
    audioPath.publishLatency (latency);

    if (getLatencySamples() != latency)
    {
        setLatencySamples (latency);

        if (notify)
            notifyLatencyChanged();
    }
}

int ProcessorRow::getNodeLatency (const Node& node)
{
    const auto* processor = node.getProcessor();

    // Modules and rows give their reported latency; any other processor gives getLatencySamples,
    // and a null processor gives 0.
    if (const auto* module = dynamic_cast<const FxModuleProcessor*> (processor))
        return module->getReportedLatency();

    if (const auto* row = dynamic_cast<const ProcessorRow*> (processor))
        return row->getReportedLatency();

    return processor != nullptr ? processor->getLatencySamples() : 0;
}

bool ProcessorRow::updateTailLength (bool notify)
{
    auto tail = 0.0;

    // An idle row, or one under an idle parent, reports a tail of 0.
    if (!isIdleInHierarchy())
    {
        const auto parallel = getConnectionFlow() == 1;

        forEachChainEntry (
            [&tail, parallel] (juce::AudioProcessor* processor, FxModuleProcessor*, ProcessorRow*)
            {
                const auto seconds = processor->getTailLengthSeconds();
                // A tail that is not finite, or is not positive, counts as 0.
                const auto counted = std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;
                // Tails of 1.5 s and 0.5 s sum to 2.0 s in series; in parallel the longest, 1.5 s,
                // is taken.
                tail = parallel ? juce::jmax (tail, counted) : tail + counted;
            });
    }

    // exchange stores the new tail and returns the old one. A change of at most 1e-9 s returns
    // false without notifying.
    if (std::abs (tailSeconds.exchange (tail) - tail) <= 1.0e-9)
        return false;

    if (notify)
        notifyTailChanged();

    return true;
}

void ProcessorRow::notifyLatencyChanged()
{
    RowNotifications::notifyLatencyChanged (*this);
}

void ProcessorRow::callLatencyCallbacks (int latency)
{
    RowNotifications::callLatencyCallbacks (*this, latency);
}

void ProcessorRow::notifyTailChanged()
{
    RowNotifications::notifyTailChanged (*this);
}

void ProcessorRow::notifyTailListeners()
{
    RowNotifications::notifyTailListeners (*this);
}

void ProcessorRow::notifyNodesChanged()
{
    RowNotifications::notifyNodesChanged (*this);
}

const juce::CriticalSection& ProcessorRow::getStructureLock() const noexcept
{
    // Rows share their parent's rebuild lock, so the rack and its rows edit structure under one
    // lock.
    if (const auto* parentRow = getParentRow())
        return parentRow->getRebuildLock();

    return getRebuildLock();
}

void ProcessorRow::postUpdate (PendingUpdate update)
{
    // Flags are OR'd, so several posts before the async callback run as one pass.
    pendingNotifications |= update;
    triggerAsyncUpdate();
}

void ProcessorRow::handleAsyncUpdate()
{
    // Posted updates run under the structure lock.
    const juce::ScopedLock structure (getStructureLock());
    runPendingUpdates();
}

void ProcessorRow::runPendingUpdates()
{
    RowNotifications::runPendingUpdates (*this);
}

//==============================================================================
void ProcessorRow::updateParallelGain()
{
    auto* parentRow = getParentRow();
    // The stage is counted only for a row with a bypass parameter and a parent; any other row
    // counts 1.
    stageSize = bypassParameter != nullptr && parentRow != nullptr ? countRowsInStage (*parentRow) : 1;
    applyParallelGainTarget();
}

int ProcessorRow::countRowsInStage (const ProcessorRow& rack) const
{
    return RowChainWalks::countRowsInStage (*this, rack);
}

void ProcessorRow::applyParallelGainTarget()
{
    const auto numRows = stageSize.load();
    const auto bypassed = bypassParameter != nullptr && bypassParameter->getValue() > 0.5f;
    // The 1/n gain applies only while bypassed in a stage of 2 or more rows: bypassed in a stage
    // of 3, the gain is about 0.333.
    audioPath.setParallelGainTarget (bypassed && numRows >= 2 ? parallelGainForStageSize (numRows) : 1.0f);
}

void ProcessorRow::parameterValueChanged (int, float)
{
    // Called for any change of the bypass parameter this row listens to; the target is recomputed
    // from the stored stage size.
    applyParallelGainTarget();
}

//==============================================================================

void ProcessorRow::publishChain()
{
    auto next = std::make_shared<ChainSnapshot>();
    // The snapshot keeps parallel arrays of each node's processor, module cast and row cast. A
    // cast that fails stores null.
    next->nodes = chain;

    for (auto* node : chain)
    {
        auto* processor = node->getProcessor();
        next->processors.push_back (processor);
        next->modules.push_back (dynamic_cast<FxModuleProcessor*> (processor));
        next->rows.push_back (dynamic_cast<ProcessorRow*> (processor));
    }

    // The old snapshot goes to chainGate.retire rather than being freed here. A raw pointer is
    // stored atomically for readers, and the version is bumped.
    auto previous = std::exchange (currentChain, std::shared_ptr<const ChainSnapshot> (std::move (next)));
    chainSnapshot.store (currentChain.get());
    ++chainVersion;
    chainGate.retire (std::move (previous));

    // A row holding a send renders on the audio thread, before the rows that may read the send:
    // the parent's sequence is built anew when that changes.
    const auto holdsSend = Operations::holdsSend (*this);

    // The parent rebuilds its sequence only when holding a send changes, and never while this row
    // is being destroyed.
    if (holdsSendModule.exchange (holdsSend) != holdsSend && !destroying)
        if (auto* parentRow = getParentRow())
            parentRow->topologyChanged();
}

int ProcessorRow::getTotalLatency() const
{
    return RowChainWalks::getTotalLatency (*this);
}

void ProcessorRow::markModulesSuspended (bool shouldBeSuspended)
{
    RowChainWalks::markModulesSuspended (*this, shouldBeSuspended);
}

void ProcessorRow::wakeActiveModules()
{
    RowChainWalks::wakeActiveModules (*this);
}

//==============================================================================
ProcessorRow::Node::Ptr ProcessorRow::insertFxNode (const juce::String& typeId, int index)
{
    return Operations::insertFxNode (*this, typeId, index);
}

std::unique_ptr<juce::AudioProcessor> ProcessorRow::createFxNode (const juce::String& typeId)
{
    return RowChainEdits::createFxNode (*this, typeId);
}

void ProcessorRow::removeFxNode (const Node::Ptr& node, bool rebuildNow)
{
    RowChainEdits::removeFxNode (*this, node, rebuildNow);
}

juce::ReferenceCountedArray<ProcessorGraph::Node> ProcessorRow::takeChain()
{
    return RowChainEdits::takeChain (*this);
}

//==============================================================================
void ProcessorRow::chainChanged()
{
    publishChain();
}

void ProcessorRow::sendFxNodeAdded (FxModuleProcessor& module)
{
    // The latency listener is attached before row listeners hear of the module.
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
    // A refresh is needed when the module has a send or a side-chain input.
    return module.getSend() != nullptr || module.getSidechainInput() != nullptr;
}

void ProcessorRow::refreshSidechainInputs()
{
    RowChainWalks::refreshSidechainInputs (*this);
}

void ProcessorRow::notifyNodesChangedNow()
{
    // Runs the nodes-changed update now instead of posting it.
    pendingNotifications |= nodesChangedUpdate;
    runPendingUpdates();
}

void ProcessorRow::markPresetModifiedAfterChange()
{
    // Nothing is marked while the row or its parent is loading, or while the row is unprepared.
    if (isLoadingInHierarchy() || !isPrepared())
        return;

    if (auto* presets = presetsToMarkModified())
        presets->setCurrentPresetWasModified (true);
}

ZibPresetMenu::Presets* ProcessorRow::presetsToMarkModified()
{
    // The rack is the parent, or this row when it is the rack. There is no preset to mark when
    // that rack is unprepared or the front is preparing.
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
