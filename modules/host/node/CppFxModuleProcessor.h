#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/ModuleRecords.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/ModuleGainReductionOutputs.h"
#include "modules/host/node/TransportInfoReader.h"
#include "modules/host/oversampling/CppOversamplingSwitcher.h"
#include "modules/host/state/ModuleParameterLinks.h"
#include "parameters/GainReductionParameter.h"
#include "parameters/ModuleEnableOversamplingParameter.h"
#include "parameters/OversamplingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace Tessavon::FxRack
{
class CppOversamplingProcessor;

/** The module node of a built-in module: a juce::AudioProcessor that owns one module created
    through the registry, widens blocks to the module's channel layout and runs it with a
    transport record, directly or through its oversampling switcher (a module that can be
    oversampled gets the "oversampling" and "enable_oversampling" parameters and a switcher). Calls
    into the module are made only while the registry knows the node's type id. */
class CppFxModuleProcessor : public juce::AudioProcessor, public FxModuleProcessor
{
public:
    /** Builds a node for a module type id, in this order: the buses ("Input", "Output" and, for a
        side-chain module, "Sidechain"), the module, its descriptor and UI description, the
        step-sequencer meter, the send of a send module, the main and band gain reduction, the host
        parameters, the mix parameter, the oversampling switcher, the side-chain input and the
        parameter links; then it publishes latency and tail. A type id the registry does not know
        gives a node without a module, channels, parameters or parts. */
    CppFxModuleProcessor (const juce::String& typeId, RackContext* rack, ModuleRowContext* row,
                          ModuleHostCallbacks callbacks);
    ~CppFxModuleProcessor() override;

    // Both bases have listeners: node listeners and juce::AudioProcessorListeners.
    using FxModuleProcessor::addListener;
    using FxModuleProcessor::removeListener;
    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;

    //==============================================================================
    bool isCppModule() const override { return true; }
    juce::AudioProcessor& getAudioProcessor() noexcept override { return *this; }
    const juce::AudioProcessor& getAudioProcessor() const noexcept override { return *this; }

    void processModuleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBackendBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processAfterBackend (juce::AudioBuffer<double>& buffer) override;
    void flushWithSilence (juce::AudioBuffer<double>& buffer) override;
    void prepareBackend (double sampleRate, int maximumBlockSize) override;
    void updateLatency() override;
    bool isPresetParameter (const juce::String& parameterId) const override;
    int getTailSamples() const override;
    double computeTailLengthSeconds() const override;
    juce::RangedAudioParameter* getLatencyParameter() override { return latencyParameter; }
    const juce::RangedAudioParameter* getLatencyParameter() const override { return latencyParameter; }
    int getLatencyParameterUnit() const override { return latencyParameterUnit; }
    juce::ValueTree writeState() override;
    void readState (const juce::ValueTree& state) override;

    /** Records a host-parameter change for the module: at once while the node is idle, else at the
        start of the next block. Any thread. */
    void parameterValueChanged (int parameterIndex, float newValue) override;

    /** The node's own parameters, which never reach the module: "device/enabled",
        "gainReduction", "oversampling" and "enable_oversampling". */
    bool isNodeParameter (int parameterIndex) const;

    /** Sets every linked module parameter from its host parameter and drops pending changes. */
    void pushAllParametersToModule();

    /** Re-reads the module's latency, or recomputes the current oversampling processor's; true
        when it changed. With a switcher, only on the processing thread. */
    bool refreshBackendLatency();

    /** Keeps asking for the backend latency for two seconds of audio (96000 samples before a
        rate is known), so that a module that moves its latency after a switch has it published. */
    void startLinearPhaseHold();
    int getLinearPhaseHoldSamples() const noexcept { return linearPhaseHoldSamples; }

    /** Fills the record from the play head; defaults where the host gives nothing. */
    static void buildTransportInfo (CppFx::TransportInfo& record, juce::AudioPlayHead* playHead)
    {
        TransportInfoReader::read (record, playHead);
    }

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return getReportedTailSeconds(); }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** The module editor for this node and its rack, made by the installed factory; null while
        none is installed. The caller owns it. */
    juce::AudioProcessorEditor* createEditor() override;
    /** True once the module-editor library has installed its factory. */
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restores the node from a state tree, as setStateInformation does from the tree's binary
        form: only for a tree that no one else holds and that passes the binary form's checks. */
    void restoreState (const juce::ValueTree& state);

    //==============================================================================
    const juce::String& getModuleName() const noexcept { return moduleName; }
    const CppFx::ModuleDescriptor& getDescriptor() const noexcept { return *descriptor; }
    CppModuleProcessor* getModule() const noexcept { return module.get(); }
    QZ::GainReductionParameter* getGainReductionParameter() const noexcept
    {
        return gainReductionOutputs.getParameter();
    }
    QZ::Meters::Processor* getGainReductionMeter() const noexcept { return gainReductionOutputs.getMeter(); }
    QZ::OversamplingParameter* getOversamplingParameter() const noexcept override { return oversamplingParameter; }
    ModuleEnableOversamplingParameter* getOversamplingEnableParameter() const noexcept override
    {
        return oversamplingEnableParameter;
    }
    CppOversamplingSwitcher* getOversamplingSwitcher() const noexcept { return oversamplingSwitcher.get(); }

    /** The current oversampling processor, or null. */
    juce::ReferenceCountedObjectPtr<CppOversamplingProcessor> getCurrentOversamplingProcessor() const noexcept;
    int getEnabledParameterIndex() const noexcept { return enabledParameterIndex; }
    const ModuleParameterLinks& getParameterLinks() const noexcept { return parameterLinks; }

    /** max(1, inputs, outputs), raised to the gain-reduction channel + 1. */
    int getRequiredChannels() const noexcept { return requiredChannels; }

protected:
    void setLatencyParameter (juce::RangedAudioParameter* parameter, int unit) noexcept;

    std::optional<int> getOversamplingFilterType() const override;
    void setOversamplingFilterType (int filterType) override;

    /** Hands the module the parameter changes recorded since the last block; true when any. */
    bool applyPendingParameterChanges();

    /** Hands the recorded changes to the module that is heard, the node's or the oversampled one,
        and publishes a latency they move. Processing thread. */
    void handOverParameterChanges();

    /** Reads the module's gain-reduction outputs from the block or its published values. */
    void readGainReductionOutputs (CppModuleProcessor* source, const juce::AudioBuffer<double>& block);

    /** Publishes one gain-reduction reading in dB. */
    void setGainReductionValue (double decibels, int output)
    {
        gainReductionOutputs.publish (decibels, output, multibandGrMeter.get());
    }

private:
    friend class CppOversamplingProcessor;

    static BusesProperties makeBuses (const juce::String& typeId);
    void createBandMeter();
    void createParameters();
    void linkParameters();
    void processModuleChunk (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    /** A block with fewer channels than the module needs: the first `returned` channels render
        in the buffer itself, the rest in the widened buffer. */
    void processWidenedInPlace (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, int returned);
    void processDirect (juce::AudioBuffer<double>& buffer);
    bool isRegistered() const noexcept { return registered; }
    bool hasLiveModule() const noexcept { return moduleAlive != nullptr && module != nullptr; }
    bool isSidechainChannel (int channel) const noexcept;

    struct AliveToken
    {
    };

    const bool registered; // the type id has a row in the module registry, which never changes
    juce::String moduleName;
    ModuleParameterLinks parameterLinks;
    std::atomic<int> linearPhaseHoldSamples{0};
    std::unique_ptr<CppFx::ModuleDescriptor> descriptor;
    std::unique_ptr<AliveToken> moduleAlive;
    juce::AudioBuffer<double> conversionBuffer;
    juce::RangedAudioParameter* latencyParameter = nullptr;
    int latencyParameterUnit = 0;
    int enabledParameterIndex = -1;
    std::unique_ptr<CppModuleProcessor> module;
    QZ::OversamplingParameter* oversamplingParameter = nullptr;
    ModuleEnableOversamplingParameter* oversamplingEnableParameter = nullptr;
    std::unique_ptr<CppOversamplingSwitcher> oversamplingSwitcher;
    ModuleGainReductionOutputs gainReductionOutputs;
    juce::AudioBuffer<double> widenedBuffer;
    static constexpr int maximumInPlaceChannels = 16;
    juce::MidiBuffer emptyMidi;
    int requiredChannels = 1;
    bool feedingDryBlock = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CppFxModuleProcessor)
};
} // namespace Tessavon::FxRack
