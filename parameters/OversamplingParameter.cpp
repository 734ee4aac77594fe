/*
 * Offers "Off" followed by the given stage counts as choices. A stepped range of 0 ... count - 1
 * converts between normalised values and positions, and getText shows 2 raised to the position.
 * With stage counts {1, 2, 3}, a normalised value of 1/3 is position 1, shown as "2x"; the text
 * "4x" gives 2 stages, which is index 2, or 2/3.
 */
#include "parameters/OversamplingParameter.h"

#include <cmath>

namespace QZ
{
namespace
{
juce::Array<int> withOff (const juce::Array<int>& stageCounts)
{
    // Prepending 0 makes position 0 the "Off" choice.
    juce::Array<int> result{0};
    result.addArray (stageCounts);
    return result;
}
} // namespace

OversamplingParameter::OversamplingParameter (const juce::Array<int>& stageCounts)
    : juce::RangedAudioParameter (juce::ParameterID{"oversampling", 1}, "Oversampling")
    , choices (withOff (stageCounts))
    , range (0.0f, (float) juce::jmax (1, choices.size() - 1), 1.0f) // never empty, so never divides by 0
{
}

int OversamplingParameter::getChoicePosition() const noexcept
{
    // Adding 0.5 before truncating rounds to the nearest position, since positions are never
    // negative.
    return (int) (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, getValue())) + 0.5f);
}

juce::String OversamplingParameter::getText (float normalisedValue, int maximumLength) const
{
    const auto position = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue));
    const auto factor = juce::roundToInt (std::pow (2.0, (double) position));
    const auto text = factor == 1 ? juce::String ("Off") : juce::String (factor) + "x";
    // A negative maximum length gives an empty string instead of a negative substring end.
    return text.substring (0, juce::jmax (0, maximumLength));
}

float OversamplingParameter::getValueForText (const juce::String& text) const
{
    if (text == "Off")
        return 0.0f;

    const auto factor = text.getIntValue();

    // Text that is not a number reads as 0 and maps to off.
    if (factor < 1)
        return 0.0f;

    const auto stages = juce::roundToInt (std::log2 ((double) factor));
    const auto position = choices.indexOf (stages);

    if (position < 0)
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) position));
}

juce::StringArray OversamplingParameter::getAllValueStrings() const
{
    juce::StringArray strings;

    // Builds one string per choice by converting each position back to a normalised value.
    for (int p = 0; p < choices.size(); ++p)
        strings.add (getText (range.convertTo0to1 ((float) p), 10));

    return strings;
}
} // namespace QZ
