/*
 * Declares the sample-by-sample compressor. setParameter stores each value by enum index and
 * retargets the nine smoothed values. getGainReduction returns one of three minima from the last
 * process call.
 */
#pragma once

#include "ReferenceModule.h"

#include "compat/LinearSmoothedValue.h"

#include <vector>

namespace KestraTest
{
/** The compressor, sample by sample. */
class PlainCompressor final : public ReferenceModule
{
public:
    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override;
    void process (double** channels, int numChannels, int numSamples) override;
    double getGainReduction (int output) const override { return published[output]; }

private:
    /** The module's parameter indices. */
    enum Parameter
    {
        mode,
        mix,
        outputGain,
        inputGain,
        lookahead,
        releaseMs,
        attackMs,
        threshold,
        knee,
        ratio,
        sidechain,
        link
    };

    // A linear ramp counted in steps. It drives the detector gate, the linked follower and each
    // channel's own follower.
    struct Ramp
    {
        double current = 0.0, lastTarget = 0.0, step = 0.0;
        int remaining = 0;

        double next (double target, double numSteps);
    };

    void retarget (bool jump);

    // Defaults follow the enum order: mix 100, release 30 ms, ratio 4, link 100, and 0 for the
    // rest.
    double values[12] = {0.0, 100.0, 0.0, 0.0, 0.0, 30.0, 0.0, 0.0, 0.0, 4.0, 0.0, 100.0};
    double rate = 44100.0;
    int lookaheadSamples = 0, maxLookahead = 0, writeIndex = 0;
    compat::LinearSmoothedValue<double> smoothed[9];
    std::vector<std::vector<double>> line;
    std::vector<double> squares[2];
    double sums[2] = {}, peak[2] = {}, summed = 0.0;
    int rmsIndex[2] = {}, rmsCount[2] = {};
    Ramp gate, linked, own[2];
    double published[3] = {};
};
} // namespace KestraTest
