#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::FxRack
{
/** Mixes a wet block with a stored dry block under linearly ramped volumes (dry 1 - p, wet p for
    the wet proportion p). Unlike juce::dsp::DryWetMixer it lets its owner see whether a ramp is
    still running, and it mixes from a dry buffer the owner keeps, so it holds no audio itself. */
class DryWetCrossfader
{
public:
    DryWetCrossfader();

    /** Sets the ramp length in samples for the rate and snaps both volumes to their targets. */
    void prepare (double sampleRate);

    /** New volume targets; the volumes ramp towards them from where they stand. */
    void setWetMixProportion (double proportion);
    double getWetMixProportion() const noexcept { return wetProportion; }

    /** Snaps both volumes to their targets, ending any ramp. */
    void reset();

    bool isRamping() const noexcept { return dryVolume.isSmoothing() || wetVolume.isSmoothing(); }

    /** wet = wet * wetVolume + dry * dryVolume over the first numChannels channels and numSamples
        samples, advancing the ramps by numSamples. */
    void mix (juce::AudioBuffer<double>& wet, const juce::AudioBuffer<double>& dry, int numChannels, int numSamples);

    static constexpr double rampSeconds = 0.05;

private:
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
    double wetProportion = 1.0;
    double sampleRate = 44100.0;
};
} // namespace Tessavon::FxRack
