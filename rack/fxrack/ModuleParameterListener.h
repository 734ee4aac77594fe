#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ZibPresetMenu
{
class Presets;
}

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class ParameterManager;

/** Marks the rack's current preset modified when a user edit changes a parameter of one module:
    not while the module prepares or restores, not while the parameter manager restores, not for
    meter parameters and not when a macro drives the parameter.

    Registers itself on every parameter of the module's processor and leaves them when destroyed,
    if the module still exists. The callbacks run on whichever thread changed the parameter and
    only read flags, weak references and the macros' assignment snapshots. */
class ModuleParameterListener : public juce::AudioProcessorParameter::Listener
{
public:
    /** The preset manager and the parameter manager are null for a row without a rack. */
    ModuleParameterListener (FxModuleProcessor& module, ZibPresetMenu::Presets* rackPresets,
                             ParameterManager* parameterManager);
    ~ModuleParameterListener() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    FxModuleProcessor* getModule() const noexcept { return module.get(); }

    /** JUCE's six meter categories. */
    static bool isMeterCategory (juce::AudioProcessorParameter::Category category) noexcept;

private:
    juce::WeakReference<FxModuleProcessor> module;
    juce::WeakReference<ZibPresetMenu::Presets> presets;
    juce::WeakReference<ParameterManager> parameterManager;

    JUCE_DECLARE_NON_COPYABLE (ModuleParameterListener)
};
} // namespace Tessavon::FxRack
