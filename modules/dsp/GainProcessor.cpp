/*
 * Applies one dB gain parameter to every channel. setParameter stores the dB value; each block,
 * process sets the smoothed factor's target from it. When the factor is settled, it multiplies
 * whole channels, or leaves them untouched at unity; while ramping, it applies a per-sample factor
 * shared by all channels.
 */
#include "modules/dsp/GainProcessor.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/ParameterRow.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::CppFx::Gain
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Gain",
  "category": "Utility",
  "description": "The Gain module provides straightforward gain control for effective gain staging in your effect chain.",
  "tooltips": [
    { "paramId": "device/enabled", "displayName": "Enabled", "description": "Enables or disables the entire plugin device." },
    { "paramId": "gain/gain", "displayName": "Gain", "description": "Adjusts the overall output level of the signal." }
  ]
})";

// The single row takes its range and step from the class constants.
constexpr ParameterRow rows[] = {
    {"gain/gain", "Gain", "dB", 0.0, Processor::minimumDecibels, Processor::maximumDecibels, Processor::stepDecibels, 1,
     "slider", "knobCenterFill", 0.0, true},
};
} // namespace

double Processor::decibelsToFactor (double decibels) noexcept
{
    // At or below -70 dB this returns exactly 0, instead of 10^(-70/20) ≈ 0.000316.
    return decibels > minimumDecibels ? decibelsToGain (decibels) : 0.0;
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::gainTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out);
}

void Processor::prepare (double newSampleRate, int)
{
    prepareAt (newSampleRate);
}

void Processor::prepareAt (double newSampleRate) noexcept
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    // reset sets the ramp length for this rate, and then the value is snapped so prepare does not
    // ramp.
    gain.reset (parameterRampLength (sampleRate));
    gain.setCurrentAndTargetValue (decibelsToFactor (gainDecibels));
    prepared = true;
}

void Processor::release()
{
    prepared = false;
}

void Processor::settle()
{
    // Jumps to the stored gain with no ramp.
    gain.setCurrentAndTargetValue (decibelsToFactor (gainDecibels));
}

void Processor::setParameter (int index, float value)
{
    // An empty result leaves the stored dB value unchanged.
    if (const auto v = conditionedValue (rows, index, value))
        gainDecibels = *v;
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // Unlike the filter, this needs only one channel slot; null channel pointers are skipped
    // below.
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    if (!prepared)
        prepareAt (sampleRate);

    gain.setTargetValue (decibelsToFactor (gainDecibels));

    if (!gain.isSmoothing())
    {
        const auto factor = gain.getTargetValue();

        // x * 1 is x: unity leaves the block as it is.
        if (factor == 1.0)
            return;

        // This is a vectorised multiply of each present channel by the settled factor.
        for (int ch = 0; ch < numChannels; ++ch)
            if (auto* data = channels[ch])
                juce::FloatVectorOperations::multiply (data, factor, numSamples);

        return;
    }

    // The factor is read once per sample, before the channels, so every channel gets the same ramp
    // value.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto factor = gain.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            if (auto* data = channels[ch])
                data[i] *= factor;
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Gain
