#pragma once

#include "modules/host/node/DryDelayLine.h"
#include "modules/host/node/DryWetCrossfader.h"

#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <memory>

namespace Tessavon::FxRack
{
/** Switches a wet path on and off without clicks and without a jump in timing.

    The owner sets the request, the wet path's latency and its tail before each block. The mixer
    keeps the input delayed by that latency (the dry path), runs the wet path while it is needed
    and crossfades between dry and wet over 50 ms. Switching on first runs the wet path on real
    input for max(tail, 21 ms) while the output stays dry; a change of the latency while the dry
    path is live crossfades between the old and the new delay over 50 ms.

    prepare and reset run while process cannot run; process runs on the owner's processing thread
    and never allocates.
*/
class BypassMixer
{
public:
    using WetPath = std::function<void (juce::AudioBuffer<double>&, juce::MidiBuffer&)>;

    struct ProcessState
    {
        bool bypassed = false;
        bool mixing = false;
        bool fullyBypassed = false;
    };

    explicit BypassMixer (WetPath processWet);
    ~BypassMixer();

    BypassMixer (const BypassMixer&) = delete;
    BypassMixer& operator= (const BypassMixer&) = delete;

    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Snaps to the settled state of the current request, with the dry delay at the latency. */
    void reset();

    /** Snaps to the un-bypassed settled state: full wet, no warm-up or crossfade pending, the
        dry delay at the latency. */
    void resetToActive() noexcept;

    void process (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi,
                  const std::function<void (bool)>& onFullyBypassedChanged,
                  const std::function<void (const ProcessState&)>& onProcessState);

    /** The request is "off", no volume ramp runs and no warm-up is counting. */
    bool isFullyBypassed() const noexcept;

    //==============================================================================
    void setBypassed (bool shouldBeBypassed) noexcept { bypassed = shouldBeBypassed; }
    bool isBypassed() const noexcept { return bypassed; }

    void setLatencySamples (int newLatency) noexcept { latencySamples = newLatency; }
    int getLatencySamples() const noexcept { return latencySamples; }

    /** Sets the tail and the warm-up hold, max(tail, warm-up). */
    void setTailSamples (int newTail) noexcept;
    int getTailSamples() const noexcept { return tailSamples; }
    int getHoldSamples() const noexcept { return holdSamples; }
    int getWarmUpSamples() const noexcept { return warmUpSamples; }

    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    //==============================================================================
    bool hasDelayLine() const noexcept { return latencyDelay != nullptr; }

    /** The dry delay line's maximum delay, 0 without a line. */
    int getMaximumDelaySamples() const noexcept;

    /** Raises the dry delay line's maximum to at least this many samples (which clears the line).
        Allocates: only while process cannot run. */
    void ensureMaximumDelay (int samples);

    /** Any thread but the processing one: makes a longer dry delay line for this many samples
        when the line is shorter, which the next block takes with the input it holds. Until then
        the dry delay is limited to what the line holds. */
    void reserve (int samples);

    /** The shortest dry delay line prepare makes, in seconds (a row's dry ring starts as long):
        longer for a longer latency. */
    static constexpr double minimumDelaySeconds = 0.25;
    static constexpr double warmUpSeconds = 0.021;
    static constexpr double delayFadeSeconds = 0.05;

private:
    void delayDry (juce::AudioBuffer<double>& in, juce::AudioBuffer<double>* out);
    int clampedDelay() const noexcept;
    void setWetProportionForRequest();

    bool bypassed = false;
    int latencySamples = 0;
    WetPath processWet;
    juce::dsp::ProcessSpec spec{};
    bool previousBypassed = false;
    bool mixing = false;
    bool fullyBypassed = false;
    DryWetCrossfader crossfader;
    int warmUpCounter = -1;
    int warmUpSamples = 0;
    int tailSamples = 0;
    int holdSamples = 0;
    juce::AudioBuffer<double> dryCopy;
    std::unique_ptr<DryDelayLine> latencyDelay;
    bool latencyDelayActive = false;
    int delayFadeLength = 0;
    int delayFadePosition = 0;
    int currentDelay = 0;
    int targetDelay = 0;
};
} // namespace Tessavon::FxRack
