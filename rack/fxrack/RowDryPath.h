#pragma once

#include "compat/LinearSmoothedValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::FxRack
{
/** The dry side of a row's mix: the row's input kept in a ring so that it can be added back
    delayed by exactly the row's latency, and the mix ramp between the two.

    The ring holds twice the sample rate from prepare on and grows (and is cleared) only when it is
    shorter than the latency plus the block; nothing else allocates. prepare runs while the row
    cannot render; everything else on the thread that renders the row. */
class RowDryPath
{
public:
    RowDryPath() = default;

    /** Sizes the ring and the block buffer, and sets the mix with no ramp pending. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels, double rampSeconds, float mix);

    /** Starts a ramp to the mix from where it stands; a target already set changes nothing. */
    void setMixTarget (float mix) noexcept { smoothedMix.setTargetValue (mix); }

    /** Keeps the input block. */
    void record (const juce::AudioBuffer<double>& input, int latency);

    /** rendered × mix + dry × (1 − mix), the dry block being the input of latency samples ago and
        the mix ramping linearly across the block. */
    void mixInto (juce::AudioBuffer<double>& rendered, int latency);

    int getRingLength() const noexcept { return ringLength; }
    float getCurrentMix() const noexcept { return smoothedMix.getCurrentValue(); }
    float getTargetMix() const noexcept { return smoothedMix.getTargetValue(); }
    int getRampLength() const noexcept { return smoothedMix.getRampLength(); }
    bool isRamping() const noexcept { return smoothedMix.isSmoothing(); }

private:
    void growRing (int length);

    juce::AudioBuffer<double> ring, dryBlock;
    int ringLength = 0;
    int writePosition = 0;
    compat::LinearSmoothedValue<float> smoothedMix;
};
} // namespace Tessavon::FxRack
