/*
 * Implements the gain-reduction meter parameter. The value is a plain atomic, and static helpers
 * convert between the 1 - gain value and its decibel text, for this parameter and for the rack's
 * aggregate.
 */
#include "parameters/GainReductionParameter.h"

#include <cmath>

namespace QZ
{
namespace
{
constexpr double floorDecibels = -100.0;
} // namespace

GainReductionParameter::~GainReductionParameter()
{
    // Weak references to this parameter, such as a mirror's, read null from here on.
    masterReference.clear();
}

float GainReductionParameter::getValue() const
{
    return value.load();
}

void GainReductionParameter::setValue (float newValue)
{
    value.store (newValue);
}

float GainReductionParameter::getDefaultValue() const
{
    return 0.0f;
}

juce::String GainReductionParameter::getName (int) const
{
    return "Gain Reduction";
}

juce::String GainReductionParameter::getLabel() const
{
    return "dB";
}

double GainReductionParameter::toDecibels (float normalisedValue) noexcept
{
    const auto gain = 1.0 - (double) normalisedValue;

    // Catches values of 1 or more, and NaN, where the logarithm is undefined; these read -100 dB.
    if (!(gain > 0.0))
        return floorDecibels;

    // For example, value 0.5 gives 20 * log10 (0.5), about -6.02 dB. A negative value gives a gain
    // above 1 and is clamped to 0.
    return juce::jlimit (floorDecibels, 0.0, 20.0 * std::log10 (gain));
}

juce::String GainReductionParameter::getText (float normalisedValue, int) const
{
    return decibelText (normalisedValue);
}

float GainReductionParameter::getValueForText (const juce::String& text) const
{
    return valueForDecibelText (text);
}

juce::String GainReductionParameter::decibelText (float normalisedValue)
{
    auto decibels = toDecibels (normalisedValue);

    // A reduction too small to show reads as none, not as "-0.00".
    if (decibels > -0.005)
        decibels = 0.0;

    return juce::String (decibels, 2);
}

float GainReductionParameter::valueForDecibelText (const juce::String& text)
{
    const auto decibels = juce::jlimit (floorDecibels, 0.0, text.trimStart().getDoubleValue());
    // This is the inverse of toDecibels: "-6.02" gives 1 - 10^(-0.301), about 0.5.
    return juce::jlimit (0.0f, 1.0f, (float) (1.0 - std::pow (10.0, decibels / 20.0)));
}

juce::AudioProcessorParameter::Category GainReductionParameter::getCategory() const
{
    return compressorLimiterGainReductionMeter;
}

juce::String GainReductionParameter::getParameterID() const
{
    return "gainReduction";
}
} // namespace QZ
