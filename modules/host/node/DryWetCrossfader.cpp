/*
 * Blends a wet block in place with a dry block the owner keeps, under two linearly smoothed gains
 * whose targets are 1 − p and p. setWetMixProportion only moves the targets. reset snaps both
 * gains to them, and prepare stores the rate and then calls reset, so a change of rate also ends
 * any ramp. mix uses fixed gains while neither gain is ramping, and otherwise steps both smoothers
 * once per sample.
 */
#include "modules/host/node/DryWetCrossfader.h"

namespace Tessavon::FxRack
{
DryWetCrossfader::DryWetCrossfader()
{
    setWetMixProportion (1.0);
    reset();
}

void DryWetCrossfader::prepare (double newSampleRate)
{
    // A zero, negative or NaN rate falls back to 44100, so reset never sizes a ramp from a rate
    // that is not positive.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void DryWetCrossfader::setWetMixProportion (double proportion)
{
    // Clamped first so both targets stay within 0..1; for example, 1.5 gives wet 1 and dry 0.
    wetProportion = juce::jlimit (0.0, 1.0, proportion);
    dryVolume.setTargetValue (1.0 - wetProportion);
    wetVolume.setTargetValue (wetProportion);
}

void DryWetCrossfader::reset()
{
    dryVolume.reset (sampleRate, rampSeconds);
    wetVolume.reset (sampleRate, rampSeconds);
}

void DryWetCrossfader::mix (juce::AudioBuffer<double>& wet, const juce::AudioBuffer<double>& dry, int numChannels,
                            int numSamples)
{
    // Limited to what both buffers hold, so a larger count from the caller never reads or writes
    // past either buffer.
    numChannels = juce::jmin (numChannels, wet.getNumChannels(), dry.getNumChannels());
    numSamples = juce::jmin (numSamples, wet.getNumSamples(), dry.getNumSamples());

    if (numChannels <= 0 || numSamples <= 0)
        return;

    // With no ramp the gains are fixed for the whole block, so the targets are used directly and
    // the smoothers are not advanced.
    if (!isRamping())
    {
        const auto wetGain = wetVolume.getTargetValue();
        const auto dryGain = dryVolume.getTargetValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = wet.getWritePointer (ch);
            const auto* in = dry.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
                out[i] = out[i] * wetGain + in[i] * dryGain;
        }

        return;
    }

    // One volume pair per sample, shared by every channel.
    auto* const* out = wet.getArrayOfWritePointers();
    const auto* const* in = dry.getArrayOfReadPointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto wetGain = wetVolume.getNextValue();
        const auto dryGain = dryVolume.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
            out[ch][i] = out[ch][i] * wetGain + in[ch][i] * dryGain;
    }
}
} // namespace Tessavon::FxRack
