#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class ModuleEnableOversamplingParameter;
class OversamplingParameter;

/** Re-applies the rack-wide oversampling choice to one node whenever the node's
    "enable_oversampling" changes, on the thread that changed it, and tells the manager's
    listeners. Created and deleted by the rack-wide parameter on the message thread. */
class ModuleEnableOversamplingListener : public juce::AudioProcessorParameter::Listener
{
public:
    ModuleEnableOversamplingListener (OversamplingParameter& rackParameter, FxModuleProcessor* module,
                                      ModuleEnableOversamplingParameter* enableParameter);
    ~ModuleEnableOversamplingListener() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

private:
    OversamplingParameter& rackParameter;
    FxModuleProcessor* const module;
    juce::WeakReference<ModuleEnableOversamplingParameter> enableParameter;

    JUCE_DECLARE_NON_COPYABLE (ModuleEnableOversamplingListener)
};
} // namespace Tessavon::FxRack
