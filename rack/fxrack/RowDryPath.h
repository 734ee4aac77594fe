#pragma once

#include "common/ReservedHandOver.h"
#include "compat/LinearSmoothedValue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Tessavon::FxRack
{
/** The dry side of a row's mix: the row's input kept in a ring so that it can be added back
    delayed by exactly the row's latency, and the mix ramp between the two.

    The ring holds a quarter of the sample rate from prepare on. A latency that needs more
    (latency plus the prepared block) gets a longer ring made off the rendering thread by
    `reserve`, which the rendering thread takes at its next block with the input it holds; until
    then the dry side is delayed by as much as the ring holds. The rendering thread allocates and
    frees nothing. prepare runs while the row cannot render; reserve on any other thread, one at a
    time; the rest on the thread that renders the row. */
class RowDryPath
{
public:
    RowDryPath() = default;

    /** Sizes the ring and the block buffer, and sets the mix with no ramp pending. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels, double rampSeconds, float mix);

    /** Makes room for the latency plus the prepared block, when the ring lacks it. */
    void reserve (int latency);

    /** Starts a ramp to the mix from where it stands; a target already set changes nothing. */
    void setMixTarget (float mix) noexcept { smoothedMix.setTargetValue (mix); }

    /** Keeps the input block. */
    void record (const juce::AudioBuffer<double>& input);

    /** rendered × mix + dry × (1 − mix), the dry block being the input of latency samples ago and
        the mix ramping linearly across the block. */
    void mixInto (juce::AudioBuffer<double>& rendered, int latency);

    int getRingLength() const noexcept { return ringLength; }
    float getCurrentMix() const noexcept { return smoothedMix.getCurrentValue(); }
    float getTargetMix() const noexcept { return smoothedMix.getTargetValue(); }
    int getRampLength() const noexcept { return smoothedMix.getRampLength(); }
    bool isRamping() const noexcept { return smoothedMix.isSmoothing(); }

private:
    using Ring = juce::AudioBuffer<double>;

    /** Rendering thread: takes a longer ring waiting for it, when the last one it left is freed. */
    void takeWaitingRing() noexcept;

    Ring ring;
    ReservedHandOver<Ring> longerRings;
    juce::AudioBuffer<double> dryBlock;
    int ringLength = 0;
    int ringChannels = 0; // read by reserve while the rendering thread may swap the ring
    int writePosition = 0;
    int maximumBlock = 0;
    std::atomic<int> reservedLength{0};
    compat::LinearSmoothedValue<float> smoothedMix;
};
} // namespace Tessavon::FxRack
