/*
 * Watches one module's parameters and marks the rack's preset as modified when one of them is
 * edited. The constructor registers on every parameter of the module's processor. The destructor
 * unregisters only while the weak module reference still resolves. parameterValueChanged drops
 * changes made while the module or the parameter manager is busy, changes to meter parameters and
 * changes driven by a macro. Only then does it reach the preset manager, which may be null for a
 * row without a rack.
 */
#include "rack/fxrack/ModuleParameterListener.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "parameters/managers/ParameterManager.h"
#include "presets/Presets.h"

namespace Tessavon::FxRack
{
ModuleParameterListener::ModuleParameterListener (FxModuleProcessor& moduleToWatch, ZibPresetMenu::Presets* rackPresets,
                                                  ParameterManager* manager)
    : module (&moduleToWatch)
    , presets (rackPresets)
    , parameterManager (manager)
{
    for (auto* parameter : moduleToWatch.getAudioProcessor().getParameters())
        parameter->addListener (this);
}

ModuleParameterListener::~ModuleParameterListener()
{
    // When the module is already gone the weak reference is null and no parameter is touched.
    if (auto* watched = module.get())
        for (auto* parameter : watched->getAudioProcessor().getParameters())
            parameter->removeListener (this);
}

bool ModuleParameterListener::isMeterCategory (juce::AudioProcessorParameter::Category category) noexcept
{
    using Parameter = juce::AudioProcessorParameter;

    switch (category)
    {
        case Parameter::inputMeter:
        case Parameter::outputMeter:
        case Parameter::compressorLimiterGainReductionMeter:
        case Parameter::expanderGateGainReductionMeter:
        case Parameter::analysisMeter:
        case Parameter::otherMeter:
            return true;
        default:
            return false;
    }
}

void ModuleParameterListener::parameterValueChanged (int parameterIndex, float)
{
    auto* watched = module.get();
    auto* manager = parameterManager.get();

    // A vanished module or manager, a module that is preparing or restoring, or a manager that is
    // restoring all mean the change is not treated as an edit.
    if (watched == nullptr || watched->isPreparing() || watched->isRestoring() || manager == nullptr
        || manager->isRestoringState())
        return;

    const auto& parameters = watched->getAudioProcessor().getParameters();
    // juce::Array yields null for an out-of-range index. That null, like a parameter that is not
    // ranged, is ignored.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[parameterIndex]);

    if (parameter == nullptr || isMeterCategory (parameter->getCategory()))
        return;

    // A value moved by a macro counts as no edit of this parameter, so the preset keeps its
    // unmodified flag.
    if (manager->isDrivenByMacro (parameter))
        return;

    if (auto* rackPresets = presets.get())
        rackPresets->setCurrentPresetWasModified (true);
}
} // namespace Tessavon::FxRack
