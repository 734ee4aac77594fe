/*
 * Declares the sample-by-sample limiter. Parameters are stored raw by enum index, and prepare
 * resets the two Ramps and two Units that hold all per-sample state.
 */
#pragma once

#include "ReferenceModule.h"

#include <vector>

namespace KestraTest
{
/** The limiter, sample by sample. */
class PlainLimiter final : public ReferenceModule
{
public:
    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override { values[index] = value; }
    void process (double** channels, int numChannels, int numSamples) override;
    void postProcess (double** channels, int numChannels, int numSamples) override;
    double getGainReduction (int) const override { return published; }

private:
    /** The module's parameter indices. */
    enum Parameter
    {
        lookaheadMs,
        inputGainDb,
        releaseMs,
        ceilingDb,
        punch,
        holdMs,
        reactivity,
        mode
    };

    // A linear ramp over 10 ms of its own rate. The rate must be set before setTarget.
    struct Ramp
    {
        double rate = 44100.0, current = 0.0, target = 0.0, step = 0.0;
        int remaining = 0;

        void setTarget (double newTarget);
        void advance();
    };

    // All state for one limiter path: the lookahead ring and its crossfade, the high-pass
    // detector, the envelope followers, the gain and the overshoot.
    struct Unit
    {
        std::vector<double> ring[2];
        int mask = 0, writeIndex = 0, lastWritten = -1, maxDelay = 0;
        // currentDelay -1 means not yet set, so the first sample takes the lookahead without a
        // crossfade.
        int crossfadeLength = 1, countdown = 0, previousDelay = 0, currentDelay = -1;
        double previousInput[2] = {}, highPassed[2] = {};
        double envelope = 0.0, heldPeak = 0.0, fast = 0.0, slow = 0.0, smoothed = 0.0, gain = 1.0, overshoot = 0.0;
        int hold = 0;

        double read (int channel, int delay) const;
    };

    double sample (Unit& unit, double& left, double& right);

    // Defaults follow the enum order: lookahead 1.5 ms, input 0 dB, release 40 ms, ceiling -1 dB,
    // punch 0, hold 0.5 ms, reactivity 1, mode 0.
    double values[8] = {1.5, 0.0, 40.0, -1.0, 0.0, 0.5, 1.0, 0.0};
    double rate = 44100.0, published = 0.0;
    Ramp inputGain, ceiling;
    Unit units[2];
};
} // namespace KestraTest
