/*
 * A two-state parameter stored as an atomic bool. Values above 0.5 mean on, the text is "On" or
 * "Off", and every instance returns one static range of 0 ... 1 with step 1.
 */
#include "parameters/ModuleEnableOversamplingParameter.h"

namespace Tessavon::FxRack
{
ModuleEnableOversamplingParameter::ModuleEnableOversamplingParameter()
    : MappableNonModuleParameter (juce::ParameterID{"enable_oversampling", 1}, "Enable Oversampling")
{
}

ModuleEnableOversamplingParameter::~ModuleEnableOversamplingParameter()
{
    masterReference.clear();
}

void ModuleEnableOversamplingParameter::setValue (float newValue)
{
    // Exactly 0.5 counts as off.
    const auto shouldBeEnabled = newValue > 0.5f;

    // Stores only when the state differs.
    if (enabled.load() != shouldBeEnabled)
        enabled = shouldBeEnabled;
}

juce::String ModuleEnableOversamplingParameter::getText (float normalisedValue, int) const
{
    return normalisedValue > 0.5f ? "On" : "Off";
}

float ModuleEnableOversamplingParameter::getValueForText (const juce::String& text) const
{
    // Any other text, including lowercase "on", gives off.
    return text == "On" ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& ModuleEnableOversamplingParameter::getNormalisableRange() const
{
    // A function-local static is built once and outlives every instance, so the returned reference
    // stays valid.
    static const juce::NormalisableRange<float> range (0.0f, 1.0f, 1.0f);
    return range;
}
} // namespace Tessavon::FxRack
