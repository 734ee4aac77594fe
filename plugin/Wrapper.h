#pragma once

#include "compat/AudioWorkgroup.h"
#include "moduleeditor/state/SavedStateUiComponent.h"
#include "presets/Config.h"
#include "rack/fxrack/RackFrontContext.h"
#include "rack/fxrack/WrapperRackContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace ZibPresetMenu
{
class Presets;
}

namespace QZ
{
class SidechainInputBuffer;
}

namespace Tessavon::FxRack
{
class GainReductionVST3ClientExtensions;

/** The host-facing audio processor of a rack product: it owns the rack and the creator's preset
    manager, hands the host's blocks to the rack in double precision, reports latency and tail,
    keeps the host's state block and marks presets as modified when a parameter changes.

    Threads: the host's audio thread runs `processBlock` and `processBlockBypassed`; prepare and
    release come while no block runs. Offline, a block runs under the callback lock (as hosts run
    it) and starts with the rack's latency work left pending since the last one. `parameterChangedByHost` runs on
   whichever thread changed the parameter. `updateTailLength` may run on any thread and tells the host on the message
    thread only. `getVST3ClientExtensions` may be asked from any thread. The flags are atomics
    that other threads read without a lock. */
class Wrapper : public juce::AudioProcessor,
                public juce::AudioProcessorListener,
                public juce::AsyncUpdater,
                public juce::VST3ClientExtensions,
                public compat::AudioWorkgroupListener,
                public RackFrontContext
{
public:
    /** What a product's processor hands to its front. */
    struct Settings
    {
        juce::AudioProcessor::BusesProperties buses;
        juce::String name;
        juce::String manufacturer;
        ZibPresetMenu::Config presetConfig;

        /** Builds the rack for the front; the rack adds its "bypass" parameter to it. Without
            one the front builds the rack `Processor`. */
        std::function<std::unique_ptr<WrapperRackContext> (Wrapper&)> createRack;
    };

    explicit Wrapper (Settings settings);
    ~Wrapper() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Keeps the host's workgroup and hands a copy to the rack. */
    void audioWorkgroupContextChanged (const compat::AudioWorkgroup& newWorkgroup) override;

    /** The gain-reduction report for VST3 hosts, made once the rack has its aggregate
        gain-reduction parameter; null before. One object for all callers, on any thread. */
    juce::VST3ClientExtensions* getVST3ClientExtensions();

    /** Hands the edit controller's requests to the gain-reduction report, when there is one. */
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override;

    //==============================================================================
    /** The plug-in state tree "ZibboParamTree". */
    virtual juce::ValueTree getStateTree();

    /** Restores what `getStateTree` writes; a tree `acceptsStateTree` refuses changes nothing. */
    virtual void setStateTree (const juce::ValueTree& tree);

    /** Whether a restore may take the tree: a valid "ZibboParamTree" within the caps of
        StateCaps (saved UI entries, children of each node). */
    virtual bool acceptsStateTree (const juce::ValueTree& tree) const;

    /** Tells the host that latency, parameter info and program changed, unless destroying. */
    virtual void notifyHostOfChanges();

    /** Marks the presets as modified for a change of one of this processor's parameters, unless
        preparing or restoring, or for a meter. */
    virtual void parameterChangedByHost (juce::AudioProcessor* processor, int parameterIndex, float newValue);

    //==============================================================================
    /** Takes the rack's tail (0 when not finite or negative) and tells the host when it moved
        by more than 1e-9 s. Any thread. */
    void updateTailLength();

    /** Reports the rack's latency to the host when it differs from the reported one. Any thread;
        while another thread reports, that thread reports this call's change too. */
    void syncLatencyWithRack();

    WrapperRackContext* getRack() const noexcept { return rack.get(); }
    QZ::SidechainInputBuffer* getSidechainInput() const noexcept { return sidechainInput.get(); }
    bool isPreparingToPlay() const noexcept { return isPreparing.load(); }
    bool isRestoring() const noexcept { return isRestoringState.load(); }
    juce::OwnedArray<SavedStateUiComponent>& getSavedUiComponents() noexcept { return savedUiComponents; }
    const juce::Uuid& getInstanceUuid() const noexcept { return instanceUuid; }
    const Settings& getSettings() const noexcept { return settings; }

    /** The host channels that feed the side-chain buffer; -1 for none. */
    std::pair<int, int> getSidechainChannels() const noexcept { return {sidechainLeft, sidechainRight}; }

    //==============================================================================
    // The rack's view of its front.
    juce::AudioProcessor& getFrontProcessor() override { return *this; }
    bool isFrontPreparing() const override { return isPreparing.load(); }
    void adoptBypassParameter (std::unique_ptr<BypassParameter> parameter) override;
    bool isFrontRestoringState() const override { return isRestoringState.load(); }
    bool hasActiveEditor() const override { return getActiveEditor() != nullptr; }
    ZibPresetMenu::Presets* getCreatorPresets() const override { return creatorPresets.get(); }
    QZ::SidechainInputBuffer* getHostSidechainBuffer() const override { return sidechainInput.get(); }
    void rackLatencyChanged() override { syncLatencyWithRack(); }
    void rackTailChanged() override { updateTailLength(); }
    bool isFrontRenderingBlock() const override { return renderingBlock.load(); }
    bool isFrontRenderingOffline() const override { return renderingOffline.load(); }

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void handleAsyncUpdate() override;

protected:
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    template <typename Sample>
    void delayBypassedBlock (juce::AudioBuffer<Sample>& buffer);

    /** Restores the preset selection and the saved UI values; gives the stored modified flag
        when it took over the stored preset. */
    std::optional<bool> restoreProperties (const juce::ValueTree& properties);
    void restoreParameters (const juce::ValueTree& parameters);

    std::atomic<bool> isPreparing{false};
    std::atomic<bool> isRestoringState{false};
    Settings settings;
    std::unique_ptr<WrapperRackContext> rack;
    std::unique_ptr<ZibPresetMenu::Presets> creatorPresets;
    juce::OwnedArray<SavedStateUiComponent> savedUiComponents;
    juce::AudioBuffer<double> doubleBuffer;
    std::unique_ptr<QZ::SidechainInputBuffer> sidechainInput;
    std::atomic<GainReductionVST3ClientExtensions*> vst3Extensions{nullptr};
    std::atomic<double> tailLengthSeconds{0.0};
    std::atomic<bool> destroying{false};
    std::atomic<bool> renderingBlock{false}, renderingOffline{false};
    std::atomic<int> toldLatency{0};
    std::atomic<bool> latencySyncWanted{false}, latencySyncRunning{false};
    compat::AudioWorkgroup workgroup;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    juce::Uuid instanceUuid;
    int sidechainLeft = -1, sidechainRight = -1;

    // The input delayed by the reported latency while the host bypasses the processor.
    juce::AudioBuffer<double> bypassDelay;
    int bypassDelayPosition = 0;
    bool wasBypassed = false;

    JUCE_DECLARE_NON_COPYABLE (Wrapper)
};
} // namespace Tessavon::FxRack
