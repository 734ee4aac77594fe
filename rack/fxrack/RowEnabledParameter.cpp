/*
 * Keeps a row's on/off state in one atomic flag and maps it to the host's 0 or 1 value and to "On"
 * or "Off" text.
 */
#include "rack/fxrack/RowEnabledParameter.h"

namespace Tessavon::FxRack
{
RowEnabledParameter::RowEnabledParameter()
    : MappableNonModuleParameter (juce::ParameterID{"rowEnabled", 1}, "Row Enabled")
{
}

float RowEnabledParameter::getValue() const
{
    return enabled.load() ? 1.0f : 0.0f;
}

void RowEnabledParameter::setValue (float newValue)
{
    // Any new value above 0.5 stores true, so 0.7 arriving while on leaves the row on, and 0.3
    // switches it off.
    if (newValue != getValue())
        enabled = newValue > 0.5f;
}

juce::String RowEnabledParameter::getName (int maximumStringLength) const
{
    return juce::String ("Enabled").substring (0, juce::jmax (0, maximumStringLength));
}

juce::String RowEnabledParameter::getText (float normalisedValue, int) const
{
    return normalisedValue > 0.5f ? "On" : "Off";
}

float RowEnabledParameter::getValueForText (const juce::String& text) const
{
    return text == "On" ? 1.0f : 0.0f;
}
} // namespace Tessavon::FxRack
