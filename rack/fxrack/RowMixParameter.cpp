#include "rack/fxrack/RowMixParameter.h"

#include <cmath>
#include <cstdio>

namespace Tessavon::FxRack
{
RowMixParameter::RowMixParameter()
    : MappableNonModuleParameter (juce::ParameterID{"rowMix", 1}, "Row Mix")
{
}

float RowMixParameter::getValue() const
{
    return value.load();
}

void RowMixParameter::setValue (float newValue)
{
    // A non-finite mix would turn the row's output into NaN for as long as it stays, and one
    // outside 0 ... 1 scales the row's output and its dry signal up by as much.
    if (!std::isfinite (newValue))
        return;

    if (const auto limited = juce::jlimit (0.0f, 1.0f, newValue); limited != getValue())
        value = limited;
}

juce::String RowMixParameter::getName (int maximumStringLength) const
{
    return juce::String ("Mix").substring (0, juce::jmax (0, maximumStringLength));
}

juce::String RowMixParameter::getText (float normalisedValue, int maximumStringLength) const
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", (double) range.convertFrom0to1 (normalisedValue));
    return juce::String (text).substring (0, juce::jmax (0, maximumStringLength));
}

float RowMixParameter::getValueForText (const juce::String& text) const
{
    return range.convertTo0to1 (text.getFloatValue());
}
} // namespace Tessavon::FxRack
