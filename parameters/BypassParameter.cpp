/*
 * A two-state host parameter named "Bypass", with ID `id`, whose value is kept in an atomic float.
 * Its text is "On" above 0.5 and "Off" otherwise, and its range runs from 0 to 1 in steps of 1.
 */
#include "parameters/BypassParameter.h"

namespace Tessavon::FxRack
{
namespace
{
const juce::String& bypassName()
{
    static const juce::String name{"Bypass"};
    return name;
}
} // namespace

BypassParameter::BypassParameter()
    : juce::RangedAudioParameter (juce::ParameterID{id, 1}, bypassName())
{
}

float BypassParameter::getValue() const
{
    return value.load();
}

void BypassParameter::setValue (float newValue)
{
    // Stores only when the value actually changes.
    if (value.load() != newValue)
        value.store (newValue);
}

float BypassParameter::getDefaultValue() const
{
    return 0.0f;
}

juce::String BypassParameter::getName (int maximumStringLength) const
{
    // The name is cut to the host's limit, and a limit below 1 gives empty text.
    return maximumStringLength < 1 ? juce::String() : bypassName().substring (0, maximumStringLength);
}

juce::String BypassParameter::getLabel() const
{
    return {};
}

int BypassParameter::getNumSteps() const
{
    // Two steps, matching the range's single unit step.
    return 2;
}

bool BypassParameter::isDiscrete() const
{
    return true;
}

juce::String BypassParameter::getText (float normalisedValue, int) const
{
    return normalisedValue > 0.5f ? "On" : "Off";
}

float BypassParameter::getValueForText (const juce::String& text) const
{
    // Only the exact text "On" maps to 1; anything else, "on" included, gives 0.
    return text == "On" ? 1.0f : 0.0f;
}

juce::AudioProcessorParameter::Category BypassParameter::getCategory() const
{
    return genericParameter;
}

juce::String BypassParameter::getParameterID() const
{
    return id;
}

const juce::NormalisableRange<float>& BypassParameter::getNormalisableRange() const
{
    // A static range shared by every instance, so the returned reference stays valid.
    static const juce::NormalisableRange<float> range{0.0f, 1.0f, 1.0f};
    return range;
}
} // namespace Tessavon::FxRack
