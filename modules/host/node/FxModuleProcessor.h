#pragma once

#include "moduleeditor/state/SavedStateUiComponent.h"
#include "modules/host/node/BypassMixer.h"
#include "modules/host/node/ModuleRowContext.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/node/RealtimeListenerArray.h"
#include "modules/host/sidechain/extdsp_Send.h"
#include "modules/host/state/ModuleUiDescription.h"
#include "parameters/ModuleEditorMarks.h"
#include "widgets/audio/MetersProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace Tessavon::Pellomir
{
class CanvasState;
class QuenbryPlotSource;
} // namespace Tessavon::Pellomir

namespace Tessavon::FxRack
{
class ModuleEnableOversamplingParameter;
class MultibandGrMeterProcessor;
class SidechainInput;
} // namespace Tessavon::FxRack

namespace QZ
{
class OversamplingParameter;
}

namespace Tessavon::FxRack
{

/** The rack node that hosts one effect module: on/off and dry/wet mixing around the module with a
    latency-aligned dry path, side-chain and send feeds, level displays, and latency and tail
    reporting. Rows, the module editor and the parameter code hold nodes through this class;
    CppFxModuleProcessor is the implementation for built-in modules.

    Construction, destruction, listener registration, state work and the send's plot source run on
    the message thread; processBlock runs on the thread that renders the node. Latency and tail
    notifications run on whichever thread refreshed them. */
class FxModuleProcessor : public juce::AudioProcessorParameter::Listener, public extdsp_Send::Listener
{
public:
    /** Optional functions the owner of a node hands in; each may be empty. */
    struct ModuleHostCallbacks
    {
        /** Extra test for a switched-off node. */
        std::function<bool()> isDisabled;
        /** Extra test for an idle node; an idle node reports a tail of 0. */
        std::function<bool()> isIdle;
        /** Told the latency whenever it is refreshed, before the listeners. */
        std::function<void (int)> latencyChanged;
        /** Told a new tail length, before the listeners. */
        std::function<void (double)> tailLengthChanged;
        /** The design state that plot sources are published in; the rack's when empty. */
        std::function<Pellomir::CanvasState*()> getCanvasState;
        /** Whether the node runs mono; when empty, mono means one-channel main buses. */
        std::function<bool()> isMono;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onLatencyChanged (FxModuleProcessor&, int latencySamples) {}
        virtual void onTailLengthChanged (FxModuleProcessor&, double tailSeconds) {}
        virtual void onPrepared (FxModuleProcessor&, int blockSize, double sampleRate) {}
        virtual void onUuidChanged (FxModuleProcessor&, const juce::Uuid& previous, const juce::Uuid& current) {}
        virtual void onPositionChanged (FxModuleProcessor&) {}
        virtual void onStateRestored (const juce::ValueTree& state) {}
    };

    /** Bypass bookkeeping of the block path. */
    struct BypassStates
    {
        std::atomic<bool> rowBypassed{false};
        bool bypassCompleted = false;
        bool bypassPending = false;
        bool lastBypassed = false;
    };

    FxModuleProcessor (juce::String typeId, RackContext* rack, ModuleRowContext* row, ModuleHostCallbacks callbacks);
    ~FxModuleProcessor() override;

    FxModuleProcessor (const FxModuleProcessor&) = delete;
    FxModuleProcessor& operator= (const FxModuleProcessor&) = delete;

    //==============================================================================
    /** Re-reads the tail length and reports it when it moved. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override {}

    virtual juce::AudioProcessor& getAudioProcessor() noexcept = 0;
    virtual const juce::AudioProcessor& getAudioProcessor() const noexcept = 0;
    virtual bool isCppModule() const { return false; }

    /** The tail in samples for the bypass mixer's warm-up: the processor's latency. */
    virtual int getTailSamples() const;

    /** The wet path of the bypass mixer. */
    virtual void processModuleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    virtual void processBackendBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void prepareBackend (double sampleRate, int maximumBlockSize) = 0;

    /** Called with the block before the side-chain input writes it. */
    virtual void beforeBackendBlock (juce::AudioBuffer<double>& buffer) {}
    virtual void processAfterBackend (juce::AudioBuffer<double>& buffer) {}

    /** Recomputes the reported latency and sets it on the processor when it changed. */
    virtual void updateLatency();

    /** The tail in seconds to report: 0 while idle, else the processor's tail. (Named apart from
        juce::AudioProcessor::getTailLengthSeconds, which answers the last reported value.) */
    virtual double computeTailLengthSeconds() const;

    /** The idle work of a node settled into bypass: feeds a copy of the dry block to the
        node's displays and send; the buffer is not changed. */
    virtual void flushWithSilence (juce::AudioBuffer<double>& buffer);

    virtual juce::RangedAudioParameter* getLatencyParameter() { return nullptr; }
    virtual const juce::RangedAudioParameter* getLatencyParameter() const { return nullptr; }

    /** 0 without a latency parameter, 2 (samples) for "Delay Samples" or an id ending in
        "delaySamples", else 1 (milliseconds). */
    virtual int getLatencyParameterUnit() const;

    /** False for the node's own "oversampling" and "gainReduction" parameters. */
    virtual bool isPresetParameter (const juce::String& parameterId) const;

    /** Takes out of the node's saved state what a preset does not keep: custom state nodes, and
        parameters that are not preset parameters unless a macro or an automation slot holds
        them, in which case only their position, name and value go. */
    void applyPresetStateInformationFilter (juce::ValueTree& state) const;

    /** Stores the identity; when it changed, republishes the band sources under it and tells the
        listeners. */
    virtual void setUuid (const juce::Uuid& newUuid);

    /** Publishes the send's level plot source under the identity's 32 hexadecimal digits in the
        design state and attaches the send; an identifier already taken is left as it is. */
    virtual void registerSendPlotSource (const juce::Uuid& sendId);

    /** Withdraws the send plot source this node published under the identity. */
    virtual void unregisterSendPlotSource (const juce::Uuid& sendId);

    /** Withdraws the plot source of the node's send, when it has one. */
    void unregisterPlotSources();

    /** The design state that plot sources are published in: the callback's, else the rack's. */
    Pellomir::CanvasState* getDesignState() const;

    /** The node's state tree: identity, oversampling filter type and preset parameter values. */
    virtual juce::ValueTree writeState();

    /** Applies a state tree of the node's type; any other tree only refreshes latency and tail. */
    virtual void readState (const juce::ValueTree& state);

    //==============================================================================
    /** The whole block path: the on/off request and the bypass mixer around the wet path. */
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    /** Recomputes the latency, makes room for it in the dry delay and tells the callback and
        every listener, also when nothing changed. Not on the thread that renders the node. */
    void applyLatencyChange();

    /** Off the rendering thread: makes room in the dry delay for the reported latency, for a
        latency that changed while the node rendered. */
    void reserveBypassDelay();

    /** Re-reads the tail in seconds and tells everybody when it moved by more than 1e-9 s. */
    void refreshTailLength();

    /** Adds a listener once and tells it the current latency and tail at once. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Tells every listener that the node's position in its row may have changed. */
    void notifyPositionChanged();

    /** Puts the node's bypass mixer straight into its un-bypassed state, with no warm-up or
        crossfade pending; for a row that wakes the node. Any thread: the node counts as not
        settled in bypass at once, and its next block applies the reset before it renders, under
        the callback lock that also guards the mixer's latency changes. */
    void resetBypassToActive() noexcept;

    /** The row orders the stages of one change: while a stage after this node is still coming
        in, the node's switch, turned on, waits; while a stage before it is still going out, its
        switch, turned off, waits. So a gain is never heard crossing in or out through a stage that
        is crossing too. Rendering thread, before the node's block. */
    void holdSwitch (bool whileLaterStagesComeIn, bool whileEarlierStagesGoOut) noexcept
    {
        switchOnHeld = whileLaterStagesComeIn;
        switchOffHeld = whileEarlierStagesGoOut;
    }

    /** The switch is on and the node has not settled there yet (warming up, crossfading or held).
        Any thread, as of the last block. */
    bool isComingIn() const noexcept;

    /** The switch is off and the node has not settled in bypass yet. Any thread, as of the last
        block. */
    bool isGoingOut() const noexcept;

    /** Set while the node runs its prepareToPlay. Any thread. */
    bool isPreparing() const noexcept { return preparingFlag.load(); }

    /** The row has marked the node suspended (setRowBypassed). Any thread. */
    bool isRowBypassed() const noexcept { return bypassStates.rowBypassed.load(); }

    /** The row, the callback or a bypass that has settled says the node is idle. */
    bool isIdle() const;

    /** The row, the callback or the "device/enabled" parameter at 0.5 or below. */
    bool isDisabled() const;

    /** Written by the row when it has settled into bypass or woken. */
    void setRowBypassed (bool isBypassed) noexcept { bypassStates.rowBypassed = isBypassed; }

    //==============================================================================
    const juce::String& getTypeId() const noexcept { return typeId; }
    bool isSampleDelayModule() const noexcept { return isSampleDelay; }

    /** The registry offers a newer version of this module. */
    bool hasNewerVersion() const noexcept { return newerVersion; }
    RackContext* getRack() const noexcept { return rack; }
    ModuleRowContext* getRow() const noexcept { return row; }
    const ModuleUiDescription& getUiDescription() const noexcept { return uiDescription; }
    const juce::Uuid& getUuid() const noexcept { return uuid; }

    /** The node's own random generator, seeded from the system when the node is made; only the
        module editor's randomiser draws from it. Message thread. */
    juce::Random& getRandom() noexcept { return random; }

    /** UI values kept with the node's state; the module editor attaches its controls to them. */
    juce::OwnedArray<SavedStateUiComponent>& getSavedUiComponents() noexcept { return savedUiComponents; }
    bool isMonoNode() const noexcept { return monoFlag; }
    int getReportedLatency() const noexcept { return reportedLatency; }
    double getReportedTailSeconds() const noexcept { return tailSeconds; }
    juce::RangedAudioParameter* getEnabledParameter() const noexcept { return enabledParameter; }
    juce::RangedAudioParameter* getMixParameter() const noexcept { return mixParameter; }
    const BypassMixer& getBypassMixer() const noexcept { return bypassMixer; }
    extdsp_Send* getSend() const noexcept { return send; }
    SidechainInput* getSidechainInput() const noexcept { return sidechainInput.get(); }
    MultibandGrMeterProcessor* getMultibandGrMeter() const noexcept { return multibandGrMeter.get(); }
    QZ::Meters::Processor& getLevelMeter() noexcept { return levelMeter; }
    QZ::Meters::Processor* getStepSequencerMeter() const noexcept { return stepSequencerMeter.get(); }
    bool isRestoring() const noexcept { return restoringFlag; }
    const juce::ValueTree& getPendingState() const noexcept { return pendingState; }

    /** The node's oversampling on/off, or null when its module cannot be oversampled. */
    virtual ModuleEnableOversamplingParameter* getOversamplingEnableParameter() const noexcept { return nullptr; }

    /** The node's oversampling factor choice, or null. */
    virtual QZ::OversamplingParameter* getOversamplingParameter() const noexcept { return nullptr; }

    /** A weak reference to the node, made at construction so that other threads only copy it. */
    const juce::WeakReference<FxModuleProcessor>& getWeakReference() const noexcept { return selfReference; }

    /** One of the node's host parameters by id, or null. */
    juce::AudioProcessorParameter* getParameterById (const juce::String& parameterId) const;

    /** The node's open editor as the mapping code reaches it; null while none is open. The editor
        sets itself here when it opens (message thread). */
    ModuleEditorMarks* getEditorMarks() const noexcept { return editorMarks.get(); }
    void setEditorMarks (ModuleEditorMarks* editor) noexcept { editorMarks = editor; }

protected:
    /** The module's latency, with the oversampler when there is one. */
    int getBackendLatency() const noexcept { return backendLatency; }
    void setBackendLatency (int samples) noexcept { backendLatency = samples; }

    /** Pushes the block to the level meter and the step-sequencer meter, then refreshes the tail. */
    void finishModuleBlock (juce::AudioBuffer<double>& buffer);

    /** applyLatencyChange for the rendering thread, and for any thread that may be it: takes no
        lock and allocates nothing. The dry delay is not grown there, and stays limited to what it
        holds until reserveBypassDelay or the next prepare. */
    void applyLatencyChangeWhileRendering();

    /** Prepares the mixer, side-chain input and backend and republishes latency and tail; the
        processor's rate and block size must already be set. */
    void prepareNode (double sampleRate, int maximumBlockSize);

    void setEnabledParameter (juce::RangedAudioParameter* parameter) noexcept { enabledParameter = parameter; }
    void setMixParameter (juce::RangedAudioParameter* parameter) noexcept { mixParameter = parameter; }
    /** Replaces the node's send with a new one that the node listens to. */
    void createSend();

    /** The send's listener side: its plot source follows its identity. */
    void sendIdChanged (const juce::Uuid& newId) override { registerSendPlotSource (newId); }
    void sendIdWillChange (const juce::Uuid& currentId) override { unregisterSendPlotSource (currentId); }

    void setUiDescription (ModuleUiDescription description) { uiDescription = std::move (description); }

    /** The oversampling filter type to save, when the node oversamples. */
    virtual std::optional<int> getOversamplingFilterType() const { return std::nullopt; }
    virtual void setOversamplingFilterType (int filterType) {}

    const juce::String typeId;
    const bool isSampleDelay;
    const bool newerVersion;
    RackContext* const rack;
    ModuleRowContext* const row;
    ModuleUiDescription uiDescription;
    std::atomic<bool> monoFlag{false}, preparingFlag{false}, restoringFlag{false};
    std::map<juce::String, juce::AudioProcessorParameter*> parametersById;
    std::unique_ptr<QZ::Meters::Processor> stepSequencerMeter;
    std::unique_ptr<SidechainInput> sidechainInput;
    std::unique_ptr<MultibandGrMeterProcessor> multibandGrMeter;
    BypassMixer bypassMixer;
    QZ::Meters::Processor levelMeter;
    extdsp_Send* send = nullptr;
    std::unique_ptr<extdsp_Send> ownedSend;
    juce::ValueTree pendingState;
    BypassStates bypassStates;

    /** The mixer's settled bypass as of the last block, for readers on other threads. */
    std::atomic<bool> mixerSettledInBypass{false}, mixerSettledOn{true}, switchOnHeld{false}, switchOffHeld{false};
    std::atomic<bool> bypassResetPending{false};

    /** Set by a prepare: the module's next block takes the values set since without ramps. */
    std::atomic<bool> settleRequested{false};
    const ModuleHostCallbacks callbacks;
    juce::AudioBuffer<double> scratchBuffer;
    juce::Random random;
    juce::Uuid uuid;
    juce::OwnedArray<SavedStateUiComponent> savedUiComponents;

private:
    void handleProcessState (const BypassMixer::ProcessState& state);

    /** The node's own "device/enabled" switch is off. */
    bool isSwitchedOff() const;

    void publishLatencyChange (bool reserveDelay);

    juce::RangedAudioParameter* enabledParameter = nullptr;
    juce::RangedAudioParameter* mixParameter = nullptr;
    std::atomic<int> reportedLatency{0}, backendLatency{0};
    std::atomic<double> tailSeconds{0.0};
    std::function<void (const BypassMixer::ProcessState&)> processStateCallback;
    bool mixerMixing = false;
    RealtimeListenerArray<Listener> listeners;
    juce::WeakReference<FxModuleProcessor> selfReference;
    juce::WeakReference<ModuleEditorMarks> editorMarks;
    juce::WeakReference<Pellomir::QuenbryPlotSource> publishedSendPlotSource;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxModuleProcessor)
};
} // namespace Tessavon::FxRack
