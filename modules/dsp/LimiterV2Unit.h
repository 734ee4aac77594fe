#pragma once

#include <vector>

namespace Tessavon::CppFx::LimiterV2
{
/** One limiting algorithm: a lookahead delay with a crossfade between delay lengths, a detector
    running ahead of the delayed signal, an instant-attack gain with a program-dependent release,
    a clip at the ceiling and an overshoot meter. Algorithm "B" adds fast, 12 ms and held-peak
    envelopes to the detector. */
class Unit
{
public:
    /** Values derived once per block. */
    struct Settings
    {
        /** Derives the values for a rate and the parameters in their own units. */
        static Settings make (double sampleRate, int lookaheadSamples, double releaseMs, double ceiling, double punch,
                              double holdMs, int reactivity, bool algorithmB) noexcept;

        double sampleRate = 44100.0;
        int lookaheadSamples = 0;
        double fastCoefficient = 0.0, smoothingCoefficient = 0.0, slowCoefficient = 0.0;
        double envelopeAttackCoefficient = 0.0, envelopeReleaseCoefficient = 0.0;
        double releaseMs = 40.0, programShare = 0.5, exponent = 1.0;
        int holdSamples = 0;
        double ceiling = 1.0;
        bool peakHold = false;
    };

    /** Sizes the delay rings for the given maximum delay and clears all state. */
    void prepare (double sampleRate, int maximumDelay);

    /** Clears the rings and all state, keeping the memory. */
    void clear() noexcept;

    /** False once a value out of the audio range has reached the detector, the gain or the meter. */
    bool isInRange() const noexcept;

    /** The longest block processBlock takes. */
    static constexpr int maximumBlock = 64;

    /** Delays, limits and clips a stereo block of at most maximumBlock samples in place and writes
        the trace in dB. The detector, envelopes and gain run sample by sample; the trace's gains
        go to dB in a block pass after them, and the overshoot meter converts only the samples
        over the ceiling. */
    void processBlock (double* left, double* right, double* trace, int numSamples, const Settings& settings) noexcept;

private:
    /** The delay, detector, envelopes, gain and clip over a block, the gain moving by
        releaseStep (gain, target) in each release step (through a copy of releaseStep, which may
        keep state over the block); peakHold is the settings' own. */
    template <bool peakHold, typename ReleaseStep>
    void runBlock (double* left, double* right, double* trace, int numSamples, const Settings& settings,
                   const ReleaseStep& releaseStep) noexcept;

    /** Writes the block to the rings and reads the delayed block, crossfading when the lookahead
        changes. */
    void delayBlock (const double* lefts, const double* rights, double* delayedLefts, double* delayedRights,
                     int numSamples, int lookahead) noexcept;

    /** The detector, envelopes and gain over the undelayed block: the gain of every sample, in
        [0, 1]. */
    template <bool peakHold, typename ReleaseStep>
    void trackBlock (const double* lefts, const double* rights, double* gains, int numSamples, const Settings& settings,
                     const ReleaseStep& releaseStep) noexcept;

    std::vector<double> leftRing, rightRing;
    int mask = 0, writeIndex = 0, lastWritten = -1, maxDelay = 0;
    int crossfadeLength = 1, crossfadeCountdown = 0, previousDelay = 0, currentDelay = -1;

    double previousInput[2] = {}, highPassed[2] = {};
    double envelope = 0.0, heldPeak = 0.0, fastEnvelope = 0.0, slowEnvelope = 0.0;
    int holdCountdown = 0;
    double smoothedEnvelope = 0.0, gain = 1.0, overshootDb = 0.0;

    double overs[maximumBlock] = {};
};
} // namespace Tessavon::CppFx::LimiterV2
