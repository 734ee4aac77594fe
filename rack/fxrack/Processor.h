#pragma once

#include "compat/AudioWorkgroup.h"
#include "compat/ListenerList.h"
#include "modules/dsp/ModuleRecords.h"
#include "modules/host/node/RackContext.h"
#include "parameters/MacroRackContext.h"
#include "parameters/managers/ParameterManager.h"
#include "presets/Presets.h"
#include "rack/fxrack/OfflineLatencySettler.h"
#include "rack/fxrack/ParameterChangeRelay.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowRackContext.h"
#include "rack/fxrack/WrapperRackContext.h"
#include "widgets/audio/MetersProcessor.h"

#include <atomic>
#include <memory>

namespace Tessavon::FxRack
{
class BypassParameter;
class GainReductionParameterManager;
class InOutGainManager;
class OversamplingManager;
class RackFrontContext;
class SendPlotSource;

/** The rack: the row whose nodes are rows. Around its rows it runs the input and output gain
    stages and publishes its input, output and side-chain signals; it wires its rows into serial
    and parallel stages by their connection flows, hands out node ids unique over the whole rack,
    owns its preset manager, the parameter manager with the macros and the design state, and the
    managers of gain reduction and oversampling, and writes and restores its whole state tree.

    Threads: construction, destruction, rows, wiring, listeners, the state tree and the restore
    belong to the message thread (a restore asked for on another thread is posted there).
    prepareToPlay and releaseResources run on the thread that prepares the front while it holds
    processing back; they hold the structure lock, as the restore and the posted updates of the
    rack and its rows do, and prepare builds the whole rack before it returns.
    processBlock runs on the audio thread: it takes no lock, allocates nothing and skips a meter
    whose busy flag is taken; the gain stages' switches it moves are told to their listeners later
    on the message thread. The flags and the block counter are atomics. */
class Processor : public ProcessorRow,
                  public ZibPresetMenu::Presets::Listener,
                  public RowRackContext,
                  public RackContext,
                  public MacroRackContext,
                  public WrapperRackContext
{
public:
    using Listener = RackContext::Listener;

    explicit Processor (RackFrontContext& front);
    ~Processor() override;

    //==============================================================================
    /** Appends or inserts a new empty row and tells the listeners; null when the rack refuses it. */
    Node::Ptr addRow (int index);

    /** Removes every row with its parameter mappings, telling the listeners before each. */
    void removeAllRows();

    /** The rows, in order. */
    juce::Array<ProcessorRow*> getRackRows() const;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using ProcessorRow::processBlock;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processorLayoutsChanged() override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Whether a main input and output set may meet in the rack. */
    static bool isLayoutSupported (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output,
                                   bool hasOutputBus);

    /** The rack's three display sources; each may be null. */
    struct PlotSources
    {
        SendPlotSource* input = nullptr;
        SendPlotSource* output = nullptr;
        SendPlotSource* sidechain = nullptr;
    };

    /** Publishes the input, output and side-chain sources in the design state under
        "RackInputSource", "RackOutputSource" and "RackSidechainSource", named "Main In", "Main Out"
        and "Sidechain". An id the state already holds keeps its object and gives null. */
    static PlotSources createPlotSources (Pellomir::CanvasState& canvasState);

    /** The id after `lastIssued` and every id in use, never the largest uint32. */
    static juce::uint32 nextNodeId (juce::uint32 lastIssued, juce::uint32 largestInUse) noexcept;

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Writes the rack's tree into the given "rackProcessorSaveTree". */
    void getState (juce::ValueTree& tree) override;

    /** Restores the rack from a "rackProcessorSaveTree"; posted to the message thread when called
        elsewhere. A tree that RackStateTree does not accept changes nothing. */
    void setStateInformation (const juce::ValueTree& tree) override;

    //==============================================================================
    std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String& typeId) override;
    bool isEnabled() const override;
    void connectAudioPath() override;
    void connectMidiPath() override;
    bool isRack() const override { return true; }
    NodeID getNextNodeId() override;
    void updateLatency (bool notify) override;
    bool updateTailLength (bool notify) override;

    //==============================================================================
    ZibPresetMenu::Presets& getPresets() noexcept { return rackPresets; }
    ParameterManager& getParameterManager() noexcept { return parameterManager; }
    InOutGainManager* getInOutGainManager() const noexcept { return inOutGainManager.get(); }
    GainReductionParameterManager* getGainReductionParameterManager() const noexcept
    {
        return gainReductionParameterManager.get();
    }
    SendPlotSource* getInputPlotSource() const noexcept { return inputPlotSource; }
    SendPlotSource* getOutputPlotSource() const noexcept { return outputPlotSource; }
    SendPlotSource* getSidechainPlotSource() const noexcept { return sidechainPlotSource; }
    QZ::Meters::Processor& getInputMeter() noexcept { return inputMeter; }
    QZ::Meters::Processor& getOutputMeter() noexcept { return outputMeter; }
    juce::CriticalSection& getRackLock() noexcept { return rackLock; }
    compat::AudioWorkgroup& getAudioWorkgroup() noexcept { return audioWorkgroup; }

    //==============================================================================
    // The rows' view of their rack.
    ProcessorRow& getRackRow() noexcept override { return *this; }
    ZibPresetMenu::Presets* getRackPresets() const override;
    ParameterManager* getRackParameterManager() const override;
    Pellomir::CanvasState* getRackCanvasState() const override;
    juce::AudioProcessorParameter* getRackBypassParameter() const override;
    void moduleLatencyChangedOffline() override { offlineLatency.moduleLatencyChanged(); }

    // The module managers' view.
    juce::Array<RackRowContext*> getRows() const override;
    using ProcessorRow::addListener;
    using ProcessorRow::removeListener;
    void addListener (Listener* listener) override;
    void removeListener (Listener* listener) override;
    bool isRestoringState() const override { return ProcessorRow::isLoadingState(); }
    bool isPrepared() const override { return ProcessorRow::isPrepared(); }
    void markCurrentPresetModified() override;
    ProcessorGraph* getRackGraph() override { return this; }
    Pellomir::CanvasState* getCanvasState() const override { return getRackCanvasState(); }
    QZ::SidechainInputBuffer* getHostSidechainBuffer() const override;
    bool isFrontPreparing() const override;
    bool isFrontRenderingOffline() const override { return front.isFrontRenderingOffline(); }
    OversamplingManager* getOversamplingManager() const override { return oversamplingManager.get(); }
    const CppFx::TransportInfo* getBlockTransport (const juce::AudioPlayHead* playHead) const noexcept override;

    // The macros' view.
    juce::ValueTree findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const override;
    juce::Value getDesignPropertyAsValue (const juce::String& path) override;
    void refreshDesignParameterList() override;
    const juce::Array<MacroParameter*>& getMacros() const override { return parameterManager.getMacros(); }
    juce::AudioProcessor& getRackProcessor() override { return *this; }
    bool isLoadingState() const override { return ProcessorRow::isLoadingState(); }
    bool isFrontRestoringState() const override;
    bool isMonoInAndOut() const override { return ProcessorRow::isMonoInAndOut(); }
    bool isMonoInStereoOut() const override { return ProcessorRow::isMonoInStereoOut(); }
    juce::uint64 getProcessedBlockCount() const override { return processedBlockCount.load(); }
    bool hasActiveEditor() const override;

    // The plug-in front's view.
    void storeAudioWorkgroup (const compat::AudioWorkgroup& workgroup) override;
    const juce::AudioProcessorParameter* getAggregateGainReductionParameter() const override;
    int getRackLatency() override { return getReportedLatency(); }
    void settlePendingLatency() override { offlineLatency.settle(); }

    //==============================================================================
    void presetLoaded (const juce::File& file) override;
    void onBeforePresetSave (const juce::File& file, juce::ValueTree& state) override;

private:
    void pushToMeter (QZ::Meters::Processor& meter, std::atomic<bool>& busy,
                      const juce::AudioBuffer<double>& block) noexcept;
    void runGainStage (bool input, juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    /** False when another thread held the structure lock: nothing was done, and the update was
        posted when asked to. */
    bool alignAndReportLatency (bool postWhenBusy);

    /** The rows in their stages, in rack order; rows of other flows are in none. */
    juce::Array<juce::Array<ProcessorRow*>> groupRowsIntoStages() const;
    friend class RackStateTree;
    void setRestoring (bool isRestoring) noexcept { setLoading (isRestoring); }

    juce::CriticalSection rackLock;
    compat::AudioWorkgroup audioWorkgroup;
    std::atomic<juce::uint64> processedBlockCount{0};
    juce::uint32 lastNodeId = 0;
    std::atomic<bool> isBeingDestroyed{false};
    RackFrontContext& front;
    ZibPresetMenu::Presets rackPresets;
    ParameterManager parameterManager;
    BypassParameter* bypassParameter = nullptr;
    SendPlotSource* inputPlotSource = nullptr;
    SendPlotSource* outputPlotSource = nullptr;
    SendPlotSource* sidechainPlotSource = nullptr;
    QZ::Meters::Processor inputMeter, outputMeter;
    std::atomic<bool> inputMeterBusy{false}, outputMeterBusy{false};
    compat::ListenerList<Listener, juce::CriticalSection> listeners;
    std::unique_ptr<GainReductionParameterManager> gainReductionParameterManager;
    std::unique_ptr<OversamplingManager> oversamplingManager;
    juce::AudioProcessLoadMeasurer loadMeasurer;
    std::unique_ptr<InOutGainManager> inOutGainManager;
    ParameterChangeRelay gainStageChanges;
    std::atomic<bool> isClearing{false};
    OfflineLatencySettler offlineLatency{*this, front};

    // The host's transport, read once per block for every module; the play head it was read
    // from while the block renders, else null.
    CppFx::TransportInfo blockTransport;
    std::atomic<const juce::AudioPlayHead*> blockTransportPlayHead{nullptr};

    JUCE_DECLARE_WEAK_REFERENCEABLE (Processor)
    JUCE_DECLARE_NON_COPYABLE (Processor)
};
} // namespace Tessavon::FxRack
