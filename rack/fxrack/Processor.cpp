/*
 * Runs the whole rack as a ProcessorRow whose chain holds further ProcessorRow nodes made by
 * createFxNode. It also owns the rack-wide pieces: presets, the parameter manager, the in/out gain
 * stages, the gain-reduction and oversampling managers, and the canvas plot sources. Structural
 * work such as prepare, wiring and latency alignment runs under the structure lock. The rows'
 * latency and tail callbacks lead back into updateLatency and updateTailLength, which group rows
 * into stages, align each stage and report the summed latency to the front. processBlock wraps the
 * rows' rendering with gain stages, meters and plot feeds, and state is restored through
 * RackStateTree on the message thread.
 */
#include "rack/fxrack/Processor.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/RackVocabulary.h"
#include "common/StoredValue.h"
#include "modules/host/gainreduction/AggregateGainReductionParameter.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"
#include "modules/host/node/TransportInfoReader.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "parameters/BypassParameter.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/managers/InOutGainManager.h"
#include "parameters/managers/ParameterMappings.h"
#include "rack/RackStageWiring.h"
#include "rack/fxrack/BusChannels.h"
#include "rack/fxrack/GainReductionHostParameter.h"
#include "rack/fxrack/LatencyAlignment.h"
#include "rack/fxrack/RackFrontContext.h"
#include "rack/fxrack/RackPresetFilter.h"
#include "rack/fxrack/RackStateTree.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"

namespace Tessavon::FxRack
{
namespace
{
// Canvas ids of the three plot sources the rack creates, and removes again in the destructor.
const juce::Identifier inputSourceId{"RackInputSource"};
const juce::Identifier outputSourceId{"RackOutputSource"};
const juce::Identifier sidechainSourceId{"RackSidechainSource"};

ZibPresetMenu::Config makePresetsConfig()
{
    ZibPresetMenu::Config config;
    config.enabled = true;
    config.keepXmlPresets = false;
    return config;
}

// Layout of the processor's first bus in the given direction, or disabled when that bus does not
// exist. The gain stages are given the rack's main layouts this way.
juce::AudioChannelSet busLayout (const juce::AudioProcessor& processor, bool isInput)
{
    const auto* bus = processor.getBus (isInput, 0);
    return bus != nullptr ? bus->getCurrentLayout() : juce::AudioChannelSet::disabled();
}
} // namespace

//==============================================================================
Processor::Processor (RackFrontContext& frontToUse)
    : ProcessorRow (frontToUse, nullptr)
    , front (frontToUse)
    , rackPresets (*this, "Tessavon", "Quenbry", makePresetsConfig(), {})
    , parameterManager (frontToUse.getFrontProcessor(), *this)
{
    // Made here, so that weak references taken on other threads only copy it.
    const juce::WeakReference<Processor> firstReference (this);

    // Rows rebuild at once; the rack builds at once only on the message thread or offline.
    setRebuildSynchronously (false);
    rackPresets.loadAfterSave = false;
    // Only trees that RackStateTree accepts are taken as rack presets; setStateInformation applies
    // the same test.
    rackPresets.acceptsState = [] (const juce::ValueTree& tree) { return RackStateTree::accepts (tree); };

    // The front takes the bypass parameter. The rack keeps only a raw pointer for isEnabled and
    // getRackBypassParameter.
    auto bypass = std::make_unique<BypassParameter>();
    bypassParameter = bypass.get();
    front.adoptBypassParameter (std::move (bypass));

    inOutGainManager = std::make_unique<InOutGainManager> (front.getFrontProcessor(), *this, this);

    // Both gain stages' enabled parameters go into the relay so that runGainStage can flip them
    // from the audio thread. A missing stage, node or parameter is skipped.
    for (auto* stage : {inOutGainManager->getInputGainNode(), inOutGainManager->getOutputGainNode()})
        if (auto* node = stage != nullptr ? stage->getNode() : nullptr)
            if (auto* enabled = node->getEnabledParameter())
                gainStageChanges.add (*enabled);

    // The manager hears of later rows through rowAdded from addRow. Rows already present are
    // announced here by hand.
    gainReductionParameterManager = std::make_unique<GainReductionParameterManager> (*this);
    addListener (static_cast<Listener*> (gainReductionParameterManager.get()));

    for (auto* row : getRows())
        gainReductionParameterManager->rowAdded (*this, *row);

    oversamplingManager = std::make_unique<OversamplingManager> (*this);
    // The parameter is added to the rack before the manager is attached to it.
    auto* rackOversampling = new OversamplingParameter (*oversamplingManager);
    addParameter (rackOversampling);
    oversamplingManager->attach (rackOversampling);

    // Each rack starts with one row, appended at the end of the chain.
    addRow (getChain().size());

    auto& canvasState = parameterManager.getCanvasState();
    // create returns null for a source it could not place, for example when the id is taken. Every
    // use of a source checks for null.
    const auto sources = createPlotSources (canvasState);
    inputPlotSource = sources.input;
    outputPlotSource = sources.output;
    sidechainPlotSource = sources.sidechain;
    // The sources exist by now, so their channel counts are set from the current layouts at once.
    processorLayoutsChanged();

    if (auto* creatorPresets = front.getCreatorPresets())
        canvasState.setCreatorPresets (creatorPresets);

    // Added last, so presetLoaded never reaches a rack whose managers are still being built.
    rackPresets.addListener (this);
}

Processor::~Processor()
{
    // Set first so that updateLatency and updateTailLength ignore the rows removed below.
    isBeingDestroyed = true;
    // The relay forgets the gain stages' parameters before the manager holding those stages is
    // reset.
    gainStageChanges.clear();
    removeAllRows();
    rackPresets.removeListener (this);
    // Clearing the master reference nulls every weak reference to the rack, so row callbacks and
    // posted restores that run later do nothing.
    masterReference.clear();

    // The managers go only after the rows have been removed and announced to the listeners.
    inOutGainManager.reset();
    oversamplingManager.reset();
    gainReductionParameterManager.reset();
    listeners.clear();

    // The rows go now, while the managers they reach through the rack still exist.
    destroyRemovedNodes();

    // Only the sources the rack made; an object that held an id before stays.
    auto& canvasState = parameterManager.getCanvasState();
    const std::pair<SendPlotSource*, juce::Identifier> made[] = {{inputPlotSource, inputSourceId},
                                                                 {outputPlotSource, outputSourceId},
                                                                 {sidechainPlotSource, sidechainSourceId}};

    for (const auto& [source, id] : made)
        if (source != nullptr)
            canvasState.removeObject (id);
}

// Each source is emplaced under its fixed id and given its display name. A member stays null when
// its id could not be filled.
Processor::PlotSources Processor::createPlotSources (Pellomir::CanvasState& canvasState)
{
    const auto create = [&canvasState] (const juce::Identifier& id, const char* name)
    {
        auto* source = canvasState.emplaceObject<SendPlotSource> (id);

        if (source != nullptr)
            source->setName (name);

        return source;
    };

    PlotSources sources;
    sources.input = create (inputSourceId, "Main In");
    sources.output = create (outputSourceId, "Main Out");
    sources.sidechain = create (sidechainSourceId, "Sidechain");
    return sources;
}

//==============================================================================
ProcessorGraph::Node::Ptr Processor::addRow (int index)
{
    // The name is left empty: createFxNode ignores it and makes a ProcessorRow every time.
    auto node = insertFxNode ({}, index);

    if (node == nullptr)
        return nullptr;

    // Listeners hear only of nodes whose processor is a ProcessorRow.
    if (auto* row = dynamic_cast<ProcessorRow*> (node->getProcessor()))
        listeners.call ([this, row] (Listener& l) { l.rowAdded (*this, *row); });

    return node;
}

void Processor::removeAllRows()
{
    // isClearing silences latency and tail updates during the loop. Both run once after the chain
    // is empty.
    isClearing = true;
    const auto chain = getChain();

    // Walks from the back: with 3 rows, i takes the values 2, 1 and 0. Each row's mix, enabled and
    // module parameter mappings are dropped and rowRemoved is sent before its node leaves.
    for (auto i = chain.size(); --i >= 0;)
    {
        const auto node = chain[i];
        auto* row = dynamic_cast<ProcessorRow*> (node->getProcessor());

        if (row != nullptr)
        {
            parameterManager.removeParameterMappings (row->getMixParameter(), row);
            parameterManager.removeParameterMappings (row->getEnabledParameter(), row);

            for (auto* module : row->getModuleNodes())
                parameterManager.removeModuleParameterMappings (*module);

            listeners.call ([this, row] (Listener& l) { l.rowRemoved (*this, *row); });
        }

        removeFxNode (node, true);
    }

    isClearing = false;
    updateLatency (true);
    updateTailLength (true);
}

juce::Array<ProcessorRow*> Processor::getRackRows() const
{
    juce::Array<ProcessorRow*> rows;

    // Chain order, skipping nodes that are not rows.
    for (auto* node : getChain())
        if (auto* row = dynamic_cast<ProcessorRow*> (node->getProcessor()))
            rows.add (row);

    return rows;
}

//==============================================================================
std::unique_ptr<juce::AudioProcessor> Processor::createFxNode (const juce::String&)
{
    // The row's latency and tail changes go up to the rack through a weak reference, so a call
    // made after the rack is gone does nothing.
    auto row = std::make_unique<ProcessorRow> (front, this);
    const juce::WeakReference<Processor> weakRack (this);

    row->addLatencyCallback (
        [weakRack] (const ProcessorRow&, int)
        {
            if (auto* rack = weakRack.get())
                rack->updateLatency (true);
        });

    row->addTailCallback (
        [weakRack] (const ProcessorRow&, double)
        {
            if (auto* rack = weakRack.get())
                rack->updateTailLength (true);
        });

    return row;
}

// A bypass value above one half means disabled. Without a bypass parameter the rack counts as
// enabled.
bool Processor::isEnabled() const
{
    return bypassParameter == nullptr || bypassParameter->getValue() <= 0.5f;
}

ProcessorGraph::NodeID Processor::getNextNodeId()
{
    // The rack's own nodes and every row's nodes are scanned, so ids stay unique across the whole
    // rack and not only within one graph.
    auto largest = lastNodeId;

    for (auto* node : getNodes())
        largest = juce::jmax (largest, node->nodeID);

    for (auto* row : getRackRows())
        for (auto* node : row->getNodes())
            largest = juce::jmax (largest, node->nodeID);

    lastNodeId = nextNodeId (lastNodeId, largest);
    return lastNodeId;
}

// The next id is one past the larger of the last issued id and the largest id in use. For example,
// lastIssued 5 and largest 9 give 10. A result equal to the uint32 maximum is skipped and wraps to
// 0.
juce::uint32 Processor::nextNodeId (juce::uint32 lastIssued, juce::uint32 largestInUse) noexcept
{
    const auto current = juce::jmax (lastIssued, largestInUse);
    const auto next = current + 1;
    return next == std::numeric_limits<juce::uint32>::max() ? next + 1 : next;
}

//==============================================================================
void Processor::connectAudioPath()
{
    // Before prepare, or without both IO nodes, nothing is wired and the existing connections are
    // kept.
    if (!isPrepared() || audioInputNode == nullptr || audioOutputNode == nullptr)
        return;

    const auto channels = busChannels (*this, false);

    // Only the connections this method made earlier are removed before the new links go in.
    for (const auto& connection : audioConnections)
        removeConnection (connection);

    audioConnections.clearQuick();

    const auto rows = getChain();
    std::vector<int> flows;

    // flows has one entry per chain node, in the same order; a node that is not a row gets flow 0.
    for (auto* node : rows)
    {
        auto* row = dynamic_cast<ProcessorRow*> (node->getProcessor());
        flows.push_back (row != nullptr ? row->getConnectionFlow() : 0);
    }

    const auto links = RackStageWiring::computeLinks (flows);

    // A negative link end stands for the rack's own input node when it is a source, or its output
    // node when it is a destination.
    const auto nodeIdOf = [&] (int index, bool isSource)
    {
        if (index >= 0)
            return rows[index]->nodeID;

        return isSource ? audioInputNode->nodeID : audioOutputNode->nodeID;
    };

    // Each link is made once per output channel, from channel c to channel c. A connection the
    // graph refuses is not recorded.
    for (int c = 0; c < channels; ++c)
    {
        for (const auto& link : links)
        {
            const Connection connection{{nodeIdOf (link.source, true), c}, {nodeIdOf (link.destination, false), c}};

            if (addConnection (connection))
                audioConnections.add (connection);
        }
    }
}

void Processor::connectMidiPath()
{
    // Unlike the audio path, the old MIDI connections are removed before the IO nodes are checked.
    // The new links use the MIDI channel index, one connection per link.
    for (const auto& connection : midiConnections)
        removeConnection (connection);

    midiConnections.clearQuick();

    if (midiInputNode == nullptr || midiOutputNode == nullptr)
        return;

    const auto rows = getChain();
    std::vector<int> flows;

    for (auto* node : rows)
    {
        auto* row = dynamic_cast<ProcessorRow*> (node->getProcessor());
        flows.push_back (row != nullptr ? row->getConnectionFlow() : 0);
    }

    for (const auto& link : RackStageWiring::computeLinks (flows))
    {
        const auto source = link.source >= 0 ? rows[link.source]->nodeID : midiInputNode->nodeID;
        const auto destination = link.destination >= 0 ? rows[link.destination]->nodeID : midiOutputNode->nodeID;
        const Connection connection{{source, midiChannelIndex}, {destination, midiChannelIndex}};

        if (addConnection (connection))
            midiConnections.add (connection);
    }
}

//==============================================================================
void Processor::updateLatency (bool)
{
    // Nothing is reported while rows come and go or a state is restored; the restore's closing
    // rebuild reports once.
    if (isBeingDestroyed || isClearing || isLoadingState() || !isPrepared())
        return;

    // Offline the paths and the host's latency change between blocks only, so that a render
    // repeats; prepare runs between blocks by itself.
    if (front.isFrontRenderingOffline() && !front.isFrontPreparing())
        offlineLatency.runBetweenBlocks ([this] { return alignAndReportLatency (false); });
    else
        alignAndReportLatency (true);
}

// Returns false only when the structure lock is busy. With postWhenBusy the update is posted;
// offline, the settler keeps it pending instead.
bool Processor::alignAndReportLatency (bool postWhenBusy)
{
    // Another thread prepares or restructures the rack: the update runs once it is done (offline,
    // before the next block). Never waited for here, as a row's own lock may be held.
    const juce::ScopedTryLock structure (getStructureLock());

    if (!structure.isLocked())
    {
        if (postWhenBusy)
            postUpdate (rackLatencyUpdate);

        return false;
    }

    const auto stages = groupRowsIntoStages();

    for (const auto& stage : stages)
    {
        // A stage of a single row is aligned with target 0.
        if (stage.size() == 1)
        {
            alignRowLatency (*stage.getFirst(), 0);
            continue;
        }

        // Every row of a larger stage is aligned to the largest alignment latency in it: rows
        // needing 64 and 128 samples both get 128.
        auto target = 0;

        for (auto* row : stage)
            target = juce::jmax (target, getAlignmentLatency (*row));

        for (auto* row : stage)
            alignRowLatency (*row, target);
    }

    // Sidechain delays are refreshed once all rows have been aligned.
    for (auto* row : getRackRows())
        for (auto* module : row->getModuleNodes())
            if (auto* input = module->getSidechainInput())
                input->updateSidechainDelay();

    // Rows in one stage are aligned alike, so each stage adds its first row's reported latency.
    // Stages reporting 128 and 32 give a total of 160.
    auto total = 0;

    for (const auto& stage : stages)
    {
        if (auto* first = stage.getFirst())
        {
            first->updateLatency (false);
            total += first->getReportedLatency();
        }
    }

    // The audio path gets the total every time; the rack's latency, the front and the callbacks
    // change only when the total differs.
    getAudioPath().publishLatency (total);

    if (total == getLatencySamples())
        return true;

    setLatencySamples (total);
    front.rackLatencyChanged();
    callLatencyCallbacks (total);
    return true;
}

juce::Array<juce::Array<ProcessorRow*>> Processor::groupRowsIntoStages() const
{
    // In chain order, as the rows are wired: the graph lists its nodes by id, which differs once
    // a row has been inserted before others.
    juce::Array<juce::Array<ProcessorRow*>> stages;

    for (auto* row : getRackRows())
    {
        const auto flow = row->getConnectionFlow();

        // Flow 0 starts a stage and flow 1 joins the last one, or starts the first. Any other flow
        // leaves the row out of every stage. Flows 0,1,0,1,1 give two stages, of 2 and 3 rows.
        if (flow == 0 || (flow == 1 && stages.isEmpty()))
            stages.add ({row});
        else if (flow == 1)
            stages.getReference (stages.size() - 1).add (row);
    }

    return stages;
}

// The front hears of a tail change only when the row-level update reports one.
bool Processor::updateTailLength (bool notify)
{
    if (isBeingDestroyed || isClearing || isLoadingState())
        return false;

    const auto changed = ProcessorRow::updateTailLength (notify);

    if (changed)
        front.rackTailChanged();

    return changed;
}

//==============================================================================
void Processor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The rack is complete when this returns, whichever thread calls it: the rows are prepared
    // and wired and the sequence is built here, and the rack's and rows' posted work waits.
    const juce::ScopedLock structure (getStructureLock());
    // The guard turns synchronous rebuilding off again however this scope is left.
    setRebuildSynchronously (true);
    const juce::ScopeGuard buildLaterAgain{[this] { setRebuildSynchronously (false); }};

    // Prepared stays false through the base prepare and the gain stages, so wiring and latency
    // updates do nothing until all is ready. It is cleared again after the base call in case that
    // call set it.
    setPrepared (false);
    ProcessorRow::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    setPrepared (false);

    loadMeasurer.reset (sampleRate, maximumExpectedSamplesPerBlock);

    // The input meter counts the front processor's input channels; the output meter counts the
    // rack's output channels.
    inputMeter.setNumChannels (busChannels (front.getFrontProcessor(), true));
    outputMeter.setNumChannels (busChannels (*this, false));

    // The gain stages get the rack's own main input and output layouts before they are prepared.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (busLayout (*this, true));
    layout.outputBuses.add (busLayout (*this, false));

    for (auto* stage : {inOutGainManager->getInputGainNode(), inOutGainManager->getOutputGainNode()})
    {
        if (stage == nullptr)
            continue;

        if (auto* node = stage->getNode())
            node->getAudioProcessor().setBusesLayout (layout);

        stage->prepare (sampleRate, maximumExpectedSamplesPerBlock);
    }

    parameterManager.getCanvasState().prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    // Only once prepared are the paths wired, the topology rebuilt and latency and tail reported
    // once.
    setPrepared (true);
    connectAudioPath();
    connectMidiPath();
    topologyChanged();
    updateLatency (true);
    updateTailLength (true);
}

void Processor::releaseResources()
{
    const juce::ScopedLock structure (getStructureLock());
    ProcessorRow::releaseResources();
}

void Processor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // Counted even for blocks skipped while the front prepares.
    ++processedBlockCount;

    // While the front prepares, the buffer passes through untouched: no gain stage, meter, plot or
    // row runs.
    if (front.isFrontPreparing())
        return;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    runGainStage (true, buffer, midi);

    // A view of at most the first two channels feeds the input plot and meter. It shares the
    // buffer's memory, so the output plot and meter later see the processed samples.
    juce::AudioBuffer<double> mainView (buffer.getArrayOfWritePointers(), juce::jmin (2, numChannels), numSamples);

    if (inputPlotSource != nullptr)
        inputPlotSource->pushBlock (mainView);

    pushToMeter (inputMeter, inputMeterBusy, mainView);

    // For mono in and stereo out, channel 0 is copied into channel 1 before the rows run.
    if (numChannels > 1 && isMonoInStereoOut())
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // With at least four channels, channels 2 and 3 feed the sidechain plot as a pair.
    if (numChannels > 3 && sidechainPlotSource != nullptr)
    {
        const juce::AudioBuffer<double> sidechainView (buffer.getArrayOfWritePointers() + 2, 2, numSamples);
        sidechainPlotSource->pushBlock (sidechainView);
    }

    // Each block takes the front processor's play head, which the rows then read through
    // getPlayHead.
    setPlayHead (front.getFrontProcessor().getPlayHead());

    // The host's transport holds still through the block: read once, not by every module.
    auto* playHead = getPlayHead();
    // The transport is read once into blockTransport and the play head is published.
    // getBlockTransport hands it out only for that same play head, and only while the rows
    // process.
    TransportInfoReader::read (blockTransport, playHead);
    blockTransportPlayHead.store (playHead, std::memory_order_release);
    ProcessorRow::processBlock (buffer, midi);
    blockTransportPlayHead.store (nullptr, std::memory_order_relaxed);

    runGainStage (false, buffer, midi);

    if (outputPlotSource != nullptr)
        outputPlotSource->pushBlock (mainView);

    pushToMeter (outputMeter, outputMeterBusy, mainView);
}

const CppFx::TransportInfo* Processor::getBlockTransport (const juce::AudioPlayHead* playHead) const noexcept
{
    return playHead != nullptr && playHead == blockTransportPlayHead.load (std::memory_order_acquire) ? &blockTransport
                                                                                                      : nullptr;
}

void Processor::runGainStage (bool input, juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    auto* stage = input ? inOutGainManager->getInputGainNode() : inOutGainManager->getOutputGainNode();

    if (stage == nullptr)
        return;

    if (auto* node = stage->getNode())
    {
        if (auto* enabled = node->getEnabledParameter())
        {
            // The stage follows the hierarchy: the target is 0 when disabled and 1 otherwise. Only
            // a change is sent, through the relay.
            const auto target = isDisabledInHierarchy() ? 0.0f : 1.0f;

            // The listeners hear of it on the message thread.
            if (enabled->getValue() != target)
                gainStageChanges.setValue (*enabled, target);
        }
    }

    stage->processBlock (buffer, midi);
}

// If another call is already pushing to this meter, the block is dropped rather than waited for.
// The busy flag is claimed by compare-exchange and released afterwards.
void Processor::pushToMeter (QZ::Meters::Processor& meter, std::atomic<bool>& busy,
                             const juce::AudioBuffer<double>& block) noexcept
{
    auto expected = false;

    if (!busy.compare_exchange_strong (expected, true, std::memory_order_acquire))
        return;

    meter.pushBlockToListeners (block);
    busy.store (false, std::memory_order_release);
}

void Processor::processorLayoutsChanged()
{
    const auto inputChannels = busChannels (*this, true);

    if (inputPlotSource != nullptr)
        inputPlotSource->setNumChannels (inputChannels);

    if (outputPlotSource != nullptr)
        outputPlotSource->setNumChannels (busChannels (*this, false));

    // The sidechain plot takes the input channel count.
    if (sidechainPlotSource != nullptr)
        sidechainPlotSource->setNumChannels (inputChannels);
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return isLayoutSupported (layout.getMainInputChannelSet(), layout.getMainOutputChannelSet(),
                              !layout.outputBuses.isEmpty());
}

// Matching layouts pass unless an output bus has 3 or more channels; apart from that only mono in
// with stereo out passes. Stereo/stereo passes, 5.1/5.1 with an output bus fails, mono/stereo
// passes.
bool Processor::isLayoutSupported (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output,
                                   bool hasOutputBus)
{
    if (input == output && (!hasOutputBus || output.size() < 3))
        return true;

    return input == juce::AudioChannelSet::mono() && output == juce::AudioChannelSet::stereo();
}

//==============================================================================
ZibPresetMenu::Presets* Processor::getRackPresets() const
{
    return const_cast<ZibPresetMenu::Presets*> (&rackPresets);
}

ParameterManager* Processor::getRackParameterManager() const
{
    return const_cast<ParameterManager*> (&parameterManager);
}

Pellomir::CanvasState* Processor::getRackCanvasState() const
{
    return &getRackParameterManager()->getCanvasState();
}

juce::AudioProcessorParameter* Processor::getRackBypassParameter() const
{
    return bypassParameter;
}

juce::Array<RackRowContext*> Processor::getRows() const
{
    juce::Array<RackRowContext*> rows;

    for (auto* row : getRackRows())
        rows.add (row);

    return rows;
}

void Processor::addListener (Listener* listener)
{
    listeners.add (listener);
}

void Processor::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void Processor::markCurrentPresetModified()
{
    rackPresets.setCurrentPresetWasModified (true);
}

QZ::SidechainInputBuffer* Processor::getHostSidechainBuffer() const
{
    return front.getHostSidechainBuffer();
}

bool Processor::isFrontPreparing() const
{
    return front.isFrontPreparing();
}

juce::ValueTree Processor::findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const
{
    return getRackCanvasState()->findNodeWithProperty (property, value);
}

juce::Value Processor::getDesignPropertyAsValue (const juce::String& path)
{
    return parameterManager.getCanvasState().getPropertyAsValue (path, true);
}

void Processor::refreshDesignParameterList()
{
    parameterManager.getCanvasState().updateParameterMap();
}

bool Processor::isFrontRestoringState() const
{
    return front.isFrontRestoringState();
}

bool Processor::hasActiveEditor() const
{
    return front.hasActiveEditor();
}

void Processor::storeAudioWorkgroup (const compat::AudioWorkgroup& workgroup)
{
    // rackLock guards the stored workgroup.
    const juce::ScopedLock lock (rackLock);
    audioWorkgroup = workgroup;
}

const juce::AudioProcessorParameter* Processor::getAggregateGainReductionParameter() const
{
    if (gainReductionParameterManager == nullptr)
        return nullptr;

    return gainReductionParameterManager->getAggregateParameter();
}

//==============================================================================
void Processor::presetLoaded (const juce::File&)
{
    // A preset loaded before prepare reports nothing; prepareToPlay reports latency and tail
    // itself.
    if (!isPrepared())
        return;

    updateLatency (true);
    updateTailLength (true);
}

void Processor::onBeforePresetSave (const juce::File&, juce::ValueTree& state)
{
    // The rack's rows filter the tree before it is saved as a preset.
    filterRackPresetTree (getRackRows(), state);
}

//==============================================================================
void Processor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::ValueTree tree (RackIds::rackProcessorSaveTree);
    getState (tree);

    destination.reset();
    juce::MemoryOutputStream stream (destination, false);
    // The tree goes out in ValueTree's binary form, through StoredValue's finite-numbers-only
    // view.
    StoredValue::withFiniteNumbersOnly (tree).writeToStream (stream);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    // Null or empty data leaves the current state as it is.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Damaged or crafted bytes restore nothing.
    setStateInformation (BinaryValueTreeGuard::read (data, (size_t) sizeInBytes));
}

void Processor::getState (juce::ValueTree& tree)
{
    RackStateTree::write (*this, tree);
}

void Processor::setStateInformation (const juce::ValueTree& tree)
{
    if (!RackStateTree::accepts (tree))
        return;

    // Off the message thread the restore is posted with the tree and a weak rack reference.
    // Nothing is posted when no message manager exists or it is stopping.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
            return;

        juce::MessageManager::callAsync (
            [weakRack = juce::WeakReference<Processor> (this), tree]
            {
                if (auto* rack = weakRack.get())
                    rack->setStateInformation (tree);
            });
        return;
    }

    // On the message thread the restore runs at once.
    RackStateTree::restore (*this, tree);
}
} // namespace Tessavon::FxRack
