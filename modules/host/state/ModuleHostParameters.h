#pragma once

#include "modules/dsp/ModuleRecords.h"
#include "modules/host/state/ModuleTypeTable.h"

#include "parameters/ModuleEnableOversamplingParameter.h"
#include "parameters/OversamplingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>

namespace Tessavon::FxRack
{
/** Creates a module node's host parameters: for a module that can be oversampled "oversampling"
    and "enable_oversampling", then one per parameter descriptor of the module, then the node's
    own on/off parameter "device/enabled", and finds the parameter that adds latency.

    Each created parameter is added to the processor (which owns it), entered under its id and
    given the listener. Runs on the message thread while the node is built. */
class ModuleHostParameters
{
public:
    /** Latency units of a latency parameter's value. */
    enum LatencyUnit
    {
        noLatency = 0,
        milliseconds = 1,
        samples = 2
    };

    ModuleHostParameters (juce::AudioProcessor& processor,
                          std::map<juce::String, juce::AudioProcessorParameter*>& parametersById,
                          juce::AudioProcessorParameter::Listener& listener);

    /** Adds "oversampling" with the offered stage counts and "enable_oversampling"; call before
        the descriptors. */
    void addOversamplingParameters (const juce::Array<int>& stageCounts);

    /** Adds the parameter of one descriptor (or takes the existing one of the same id) and makes it
        the latency parameter when its role says so. Empty ids and "device/enabled" are skipped. */
    void addDescriptor (const ModuleTypeTable::Row& descriptor);
    void addDescriptor (const CppFx::ParameterInfo& descriptor);

    /** Creates "device/enabled" unless the processor already has one; call once, after the
        descriptors. */
    void finish();

    juce::RangedAudioParameter* getEnabledParameter() const noexcept { return enabledParameter; }
    int getEnabledParameterIndex() const noexcept { return enabledParameterIndex; }
    juce::RangedAudioParameter* getLatencyParameter() const noexcept { return latencyParameter; }
    int getLatencyParameterUnit() const noexcept { return latencyParameterUnit; }
    QZ::OversamplingParameter* getOversamplingParameter() const noexcept { return oversamplingParameter; }
    ModuleEnableOversamplingParameter* getOversamplingEnableParameter() const noexcept
    {
        return oversamplingEnableParameter;
    }

    //==============================================================================
    /** Calls `visit` with the index and each parameter descriptor of a module type, read from one
        throw-away module of the type into one reused record; descriptors the module refuses are
        left out. */
    static void forEachDescriptor (const juce::String& typeId,
                                   const std::function<void (int index, const CppFx::ParameterInfo&)>& visit);

    /** The latency unit of a descriptor: its own unit when given, else by name or id ending. */
    static int latencyUnitOf (const ModuleTypeTable::Row& descriptor);
    static int latencyUnitOf (const CppFx::ParameterInfo& descriptor);

    /** A new parameter of the class that the descriptor's widget type and range call for. */
    static std::unique_ptr<juce::RangedAudioParameter> createParameter (const ModuleTypeTable::Row& descriptor);
    static std::unique_ptr<juce::RangedAudioParameter> createParameter (const CppFx::ParameterInfo& descriptor);

    /** A latency parameter's plain value as whole samples at the given rate. */
    static int toLatencySamples (double plainValue, int unit, double sampleRate) noexcept;

    /** "mix", or an id ending in "/mix", in any letter case. */
    static bool isMixParameterId (const juce::String& parameterId);

    /** The first ranged parameter whose id is a mix id, or null. */
    static juce::RangedAudioParameter* findMixParameter (const juce::Array<juce::AudioProcessorParameter*>& parameters);

private:
    juce::RangedAudioParameter* findParameter (const juce::String& id) const;
    void registerParameter (std::unique_ptr<juce::RangedAudioParameter> parameter);

    juce::AudioProcessor& processor;
    std::map<juce::String, juce::AudioProcessorParameter*>& parametersById;
    juce::AudioProcessorParameter::Listener& listener;
    juce::RangedAudioParameter* enabledParameter = nullptr;
    int enabledParameterIndex = -1;
    juce::RangedAudioParameter* latencyParameter = nullptr;
    int latencyParameterUnit = noLatency;
    QZ::OversamplingParameter* oversamplingParameter = nullptr;
    ModuleEnableOversamplingParameter* oversamplingEnableParameter = nullptr;
};
} // namespace Tessavon::FxRack
