#pragma once

#include "common/ReservedHandOver.h"
#include "common/ZeroedAudioBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <vector>

namespace Tessavon::FxRack
{
/** The delay of a bypass mixer's dry path: a ring per channel, read at whole-sample delays.

    A read at delay d gives v1 + 0 × (v2 − v1), v1 being the sample pushed d steps ago (0: the one
    just pushed) and v2 the one before it: a linear interpolation at fraction 0, so that −0 and
    non-finite neighbours come out as such an interpolating line gives them. The ring holds
    max (4, maximum + 1) samples, and the largest delay it reads is one less.

    prepare, setMaximumDelayInSamples and reset allocate or clear: only while nothing processes.
    New rings read as zero untouched and are cleared only once pushed to, so that a line that is
    never pushed to never touches its memory (makeResident touches it ahead of use). reserve makes longer rings on any
   other thread, which takeReserved swaps in on the processing thread with the samples held. The push, read and take
   calls never allocate. */
class DryDelayLine
{
public:
    explicit DryDelayLine (int maximumDelayInSamples);

    /** Sizes the rings for the channels and clears them. */
    void prepare (int numChannels);

    /** Resizes the rings and clears them. */
    void setMaximumDelayInSamples (int maximumDelayInSamples);

    int getMaximumDelayInSamples() const noexcept { return ringLength - 1; }

    /** Off the processing thread: makes rings for this maximum when the line is shorter, for
        takeReserved to swap in, and brings the rings' memory in for a maximum above 0, so that
        pushing touches no memory for the first time. Allocates; never waits for the processing
        thread. */
    void reserve (int maximumDelayInSamples);

    /** Processing thread: swaps in longer rings made by reserve, the samples held moving over
        oldest first (what lies beyond them reads as silence). */
    void takeReserved() noexcept;

    /** Clears the rings (nothing to do while nothing was pushed since they were last clear). */
    void reset() noexcept;

    /** Brings the rings' memory in, keeping what they hold, so that pushing touches no memory for
        the first time. Only while nothing processes. */
    void makeResident() noexcept;

    /** Pushes a channel's block, one step per sample, without reading. */
    void push (int channel, const double* samples, int numSamples) noexcept;

    void pushSample (int channel, double sample) noexcept
    {
        auto& position = positions[(size_t) channel];
        position = position + 1 == ringLength ? 0 : position + 1;
        rings.getBuffer().getWritePointer (channel)[position] = sample;
        silent = false;
    }

    /** Pushes a channel's block and writes each sample's read at the delay, bit for bit as
        pushSample followed by readSample for each sample. `output` may be `input`. */
    void pushAndRead (int channel, const double* input, double* output, int numSamples, int delay) noexcept;

    /** The sample pushed `delay` steps ago, the delay limited to 0 .. the maximum. */
    double readSample (int channel, int delay) const noexcept
    {
        const auto* ring = rings.getBuffer().getReadPointer (channel);
        auto first = positions[(size_t) channel] - juce::jlimit (0, ringLength - 1, delay);
        first += first < 0 ? ringLength : 0;
        const auto second = first == 0 ? ringLength - 1 : first - 1;
        return ring[first] + fraction * (ring[second] - ring[first]);
    }

private:
    static constexpr double fraction = 0.0;

    using Rings = ZeroedAudioBuffer;

    void resizeRings (int numChannels, int length);

    Rings rings;
    bool silent = true; // every sample of the rings is zero
    std::vector<int> positions;
    int ringLength = 4;

    // The rings' channels, read by reserve while the processing thread may swap the rings.
    int channels = 0;
    std::mutex reserveMutex;
    // The pages of the rings made last, in use or waiting to be taken: alive while the mutex is
    // held, as only a later reserve, prepare or change of maximum frees them.
    ZeroedAudioBuffer::Pages newestPages;
    ReservedHandOver<Rings> reservedRings;
    int reservedLength = 4;
};
} // namespace Tessavon::FxRack
