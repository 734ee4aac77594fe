#pragma once

#include "modules/dsp/DynamicsRamp.h"
#include "modules/dsp/RmsWindow.h"

#include <vector>

namespace Tessavon::CppFx::Vott
{
/** One RMS compressor stage of a band, upward (lifting quiet passages by up to 40 dB) or
    downward, with a fixed 12 dB knee, a gated attack and a short delay of its own. */
class DynamicsUnit
{
public:
    enum class Direction
    {
        upward,
        downward
    };

    explicit DynamicsUnit (Direction direction) noexcept
        : direction (direction)
    {
    }

    /** Sizes the delay rings for the rate and clears all state. */
    void prepare (double sampleRate);

    /** Clears the delay and all detector and gain state, keeping the memory. */
    void clear() noexcept;

    /** False once a value out of the audio range has reached the detector or the gain. */
    bool isInRange() const noexcept;

    /** The longest block processBlock takes. */
    static constexpr int maximumBlock = 64;

    /** What a block takes besides the audio: the threshold, a ratio per sample and the times. */
    struct BlockSettings
    {
        double thresholdDb;
        const double* ratios;
        double attackMs, releaseMs;
    };

    /** Processes a stereo block of at most maximumBlock samples in place, with a ratio per sample,
        and writes the gain in dB of every sample. The levels in dB and the gains as factors are
        block passes; the gate and the gain ramp are the recursion between them. */
    void processBlock (double* left, double* right, int numSamples, double thresholdDb, const double* ratios,
                       double attackMs, double releaseMs, double* gainsDb) noexcept;

    /** processBlock for three units with blocks of their own (the bands' units of one direction),
        their recursions interleaved so that they overlap. The results are processBlock's. */
    static void processBands (DynamicsUnit* const (&units)[3], double* const (&lefts)[3], double* const (&rights)[3],
                              int numSamples, const BlockSettings (&settings)[3], double* const (&gainsDb)[3]) noexcept;

    /** processBlock for one stereo sample. */
    void processSample (double& left, double& right, double thresholdDb, double ratio, double attackMs,
                        double releaseMs) noexcept
    {
        double gain;
        processBlock (&left, &right, 1, thresholdDb, &ratio, attackMs, releaseMs, &gain);
    }

    /** The current gain in dB: positive for an upward unit, 0 or below for a downward one. */
    double getGainDb() const noexcept { return publishedGainDb; }

    /** The delay every unit applies at a sample rate, in samples. */
    static int delayForRate (double sampleRate) noexcept;

    /** The static curve: gain in dB for a level in dB. */
    static double targetGainDb (Direction direction, double levelDb, double thresholdDb, double ratio) noexcept;

private:
    /** The gate and gain recursion of one block, on local copies of the unit's state. */
    template <Direction>
    class Follower;

    /** Fills the levels in dB and the summed magnitudes for a block. */
    void detect (const double* left, const double* right, int numSamples) noexcept;

    /** detect's steps around the windows: the squares and summed magnitudes, then the levels in
        dB from the mean squares. */
    void square (const double* left, const double* right, int numSamples, double (&squares)[2][maximumBlock]) noexcept;
    void takeLevels (const double (&means)[2][maximumBlock], int numSamples) noexcept;

    /** Delays the block and scales it by the gains. */
    void apply (double* left, double* right, int numSamples, const double* gainsDb) noexcept;

    Direction direction;
    double rate = 44100.0;

    RmsWindow rms[2];
    double gateEnvelope = 0.0;
    DynamicsRamp gate, gainDb;
    double publishedGainDb = 0.0;

    std::vector<double> leftRing, rightRing;
    int mask = 0, writeIndex = 0, delay = 0;

    double levels[maximumBlock] = {}, summed[maximumBlock] = {}, factors[maximumBlock] = {};
};
} // namespace Tessavon::CppFx::Vott
