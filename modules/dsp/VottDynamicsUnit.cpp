/*
 * A stereo RMS compressor stage that works a block at a time. processBlock takes three steps:
 * detect turns the block into levels in dB and summed magnitudes, a Follower runs the per-sample
 * gate and gain recursion on copies of the unit's state and writes them back, and apply delays the
 * audio through the unit's ring and scales it by the gains. processBands runs the same three steps
 * for three units of one direction, with the window and recursion work of all three interleaved.
 * prepare must run before any processing, because it sizes the rings that apply indexes through
 * mask.
 */
#include "modules/dsp/VottDynamicsUnit.h"

#include "modules/dsp/VectorMath.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/RingBlockDelay.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::Vott
{
namespace
{
// kneeWidth is twice kneeHalfWidth, so the quadratic knee meets the straight line with the same
// value and slope at both ends: at distance h it gives slope * (2h)^2 / (4h) = slope * h.
constexpr double kneeHalfWidth = 6.002400960384153;
constexpr double kneeWidth = 12.004801920768307;
// The cap on an upward unit's lift, applied after the sign is turned positive.
constexpr double maximumLiftDb = 40.0;
// Floor below which envelopes, gate values and gains count as zero, so that decays end instead of
// trailing off forever.
constexpr double tiny = 1.0e-20;

// Upper bound on the delay, which sizes the rings. At 48000 Hz this is ceil(480) + 2 = 482
// samples.
int maximumDelayForRate (double sampleRate) noexcept
{
    return std::max (1, (int) std::ceil (0.01 * sampleRate) + 2);
}
} // namespace

// At 48000 Hz, exact is 1.0009099181073702 * 48 = 48.04, which rounds to 48 and stays under the
// 482 bound.
int DynamicsUnit::delayForRate (double sampleRate) noexcept
{
    const auto exact = 1.0009099181073702 * sampleRate / 1000.0;
    auto samples = std::clamp ((int) std::round (exact), 0, maximumDelayForRate (sampleRate));

    // Any positive rate gets a delay of at least one sample. A rate of zero or below gives 0.
    if (exact > 0.0)
        samples = std::max (1, samples);

    return samples;
}

namespace
{
/** The static curve for one direction, inlined into the followers. */
template <DynamicsUnit::Direction direction>
double curveGainDb (double levelDb, double thresholdDb, double ratio) noexcept
{
    // The dB of gain per dB past the threshold. A ratio of 4 gives -0.75, a ratio of 1 gives 0 (no
    // gain), and a ratio of 0 is taken as -1.
    const auto slope = ratio == 0.0 ? -1.0 : 1.0 / ratio - 1.0;
    // Positive when the level is past the threshold in the unit's direction: above it for
    // downward, below it for upward.
    const auto distance =
        direction == DynamicsUnit::Direction::downward ? levelDb - thresholdDb : thresholdDb - levelDb;

    double gain = 0.0;

    // Downward example at ratio 4: 10 dB over the threshold gives -7.5 dB, and exactly at the
    // threshold the knee gives -0.75 * 6.0024^2 / 24.0096 ≈ -1.13 dB.
    if (distance <= -kneeHalfWidth)
        gain = 0.0;
    else if (distance <= kneeHalfWidth)
        gain = slope * (distance + kneeHalfWidth) * (distance + kneeHalfWidth) / (2.0 * kneeWidth);
    else
        gain = slope * distance;

    // For an upward unit the slope times distance is negative, so its magnitude becomes the lift.
    // At ratio 4.1, 20 dB below the threshold gives about 15.1 dB, and no lift can exceed 40 dB.
    if constexpr (direction == DynamicsUnit::Direction::upward)
        gain = std::min (maximumLiftDb, std::abs (gain));

    return gain;
}
} // namespace

double DynamicsUnit::targetGainDb (Direction direction, double levelDb, double thresholdDb, double ratio) noexcept
{
    return direction == Direction::downward ? curveGainDb<Direction::downward> (levelDb, thresholdDb, ratio)
                                            : curveGainDb<Direction::upward> (levelDb, thresholdDb, ratio);
}

void DynamicsUnit::prepare (double sampleRate)
{
    rate = sampleRate;
    // The +2 leaves room past the largest delay. At 48000 Hz, 482 + 2 rounds up to 512.
    const auto size = nextPowerOfTwo (maximumDelayForRate (rate) + 2);
    leftRing.assign ((size_t) size, 0.0);
    rightRing.assign ((size_t) size, 0.0);
    // With a power-of-two size, & mask wraps any index into the ring.
    mask = size - 1;
    delay = delayForRate (rate);
    clear();
}

void DynamicsUnit::clear() noexcept
{
    std::fill (leftRing.begin(), leftRing.end(), 0.0);
    std::fill (rightRing.begin(), rightRing.end(), 0.0);
    writeIndex = 0;

    for (auto& window : rms)
        window.reset();

    gateEnvelope = 0.0;
    gate.reset();
    gainDb.reset();
    publishedGainDb = 0.0;
}

bool DynamicsUnit::isInRange() const noexcept
{
    return rms[0].isInRange() && rms[1].isInRange() && gate.isInRange() && gainDb.isInRange()
           && areInAudioRange (gateEnvelope, publishedGainDb);
}

// The window pushes write the mean squares back over the squares arrays, so takeLevels reads
// means, not raw squares.
void DynamicsUnit::detect (const double* left, const double* right, int numSamples) noexcept
{
    double squares[2][maximumBlock];
    square (left, right, numSamples, squares);
    RmsWindow::pushSquareMeans (rms[0], rms[1], squares[0], squares[1], squares[0], squares[1], numSamples);
    takeLevels (squares, numSamples);
}

void DynamicsUnit::square (const double* left, const double* right, int numSamples,
                           double (&squares)[2][maximumBlock]) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        squares[0][i] = left[i] * left[i];
        squares[1][i] = right[i] * right[i];
        // The magnitude of the mono sum feeds only the gate envelope in Follower.
        summed[i] = std::abs (left[i] + right[i]);
    }
}

// Taking the louder channel links the stereo gain, so both channels get one level.
void DynamicsUnit::takeLevels (const double (&means)[2][maximumBlock], int numSamples) noexcept
{
    // The root is monotonic: the root of the larger mean square is the larger level.
    for (int i = 0; i < numSamples; ++i)
        levels[i] = std::max (means[0][i], means[1][i]);

    VectorMath::squareRoots (levels, levels, numSamples);
    VectorMath::levelsToDecibels (levels, levels, numSamples);
}

// The recursion runs on local copies: the block's arrays could otherwise alias the state and force
// it through memory every sample.
template <DynamicsUnit::Direction unitDirection>
class DynamicsUnit::Follower
{
public:
    // The reciprocals and step counts depend only on the rate and the block's times, so they are
    // computed once per block, not per sample.
    Follower (const DynamicsUnit& unit, const BlockSettings& settings) noexcept
        : thresholdDb (settings.thresholdDb)
        , ratios (settings.ratios)
        , levels (unit.levels)
        , summed (unit.summed)
        ,
        // Decay lengths as reciprocals, worked out once per block.
        gateDecay (1.0 / std::max (1.0, 0.004 * unit.rate))
        , gateSteps (std::max (1.0, std::trunc (0.004 * unit.rate)))
        , releaseSteps (std::max (1.0, settings.releaseMs * unit.rate / 1000.0))
        , releaseReciprocal (1.0 / releaseSteps)
        , attackSamples (settings.attackMs * unit.rate / 1000.0)
        , openAttackReciprocal (1.0 / std::max (1.0, attackSamples))
        , envelope (unit.gateEnvelope)
        , gate (unit.gate)
        , gain (unit.gainDb)
        , published (unit.publishedGainDb)
    {
    }

    double step (int i) noexcept
    {
        const auto target = curveGainDb<unitDirection> (levels[i], thresholdDb, ratios[i]);

        // Peak follower: it jumps up to a louder sum at once and otherwise closes the gap by
        // gateDecay per sample, about 4 ms worth of samples.
        envelope = summed[i] > envelope ? summed[i] : envelope + (summed[i] - envelope) * gateDecay;
        // The gate opens whenever any signal remains in the envelope and closes once the envelope
        // falls below tiny.
        const auto gateTarget = envelope > 0.0 && envelope >= tiny ? 1.0 : 0.0;
        const auto gateValue = gate.next (gateTarget, gateSteps);
        const auto openness = gateValue < tiny ? 0.0 : gateValue;

        double value;

        // A rising target uses the release length. A falling or equal target uses the attack
        // length scaled by the gate's openness.
        if (target > gain.getCurrentValue())
        {
            value = gain.next (target, releaseSteps, releaseReciprocal);
        }
        else
        {
            // With the gate half open at 48000 Hz and a 2 ms attack, 96 samples shrink to 48. With
            // the gate shut, the step count is 1.
            const auto steps = std::max (1.0, attackSamples * openness);
            value = gain.next (target, steps, openness == 1.0 ? openAttackReciprocal : 1.0 / steps);
        }

        published = std::abs (value) < tiny ? 0.0 : value;
        return published;
    }

    // Must follow the block's last step, or the unit would start the next block from stale state.
    void storeTo (DynamicsUnit& unit) const noexcept
    {
        unit.gateEnvelope = envelope;
        unit.gate = gate;
        unit.gainDb = gain;
        unit.publishedGainDb = published;
    }

private:
    const double thresholdDb;
    const double* const ratios;
    const double* const levels;
    const double* const summed;
    const double gateDecay, gateSteps, releaseSteps, releaseReciprocal, attackSamples, openAttackReciprocal;
    double envelope;
    DynamicsRamp gate, gain;
    double published;
};

void DynamicsUnit::apply (double* left, double* right, int numSamples, const double* gainsDb) noexcept
{
    double* const rings[2] = {leftRing.data(), rightRing.data()};
    double* const channels[2] = {left, right};
    const auto size = mask + 1;
    double delayed[2][maximumBlock];

    // The block path needs the whole delayed span to fit in the ring. At 48000 Hz, a delay of 48
    // plus 64 samples fits in 512.
    if (delay >= 1 && delay + numSamples <= size)
    {
        for (int ch = 0; ch < 2; ++ch)
            delayThroughRing (channels[ch], rings[ch], size, writeIndex, delay, numSamples, delayed[ch]);

        writeIndex = (writeIndex + numSamples) & mask;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Each sample is read before it is written, so a slot holds its input for exactly
            // delay samples before it is read back.
            const auto read = (size_t) ((writeIndex - delay) & mask);

            for (int ch = 0; ch < 2; ++ch)
            {
                delayed[ch][i] = rings[ch][read];
                rings[ch][(size_t) writeIndex] = channels[ch][i];
            }

            writeIndex = (writeIndex + 1) & mask;
        }
    }

    // A unit at rest (an upward one above its threshold) has 0 dB throughout: factors of exactly
    // 1, which leave every sample as it is.
    if (std::all_of (gainsDb, gainsDb + numSamples, [] (double gain) { return gain == 0.0; }))
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy (delayed[ch], delayed[ch] + numSamples, channels[ch]);

        return;
    }

    // Runs only when some gain is nonzero, and turns the dB gains into factors applied equally to
    // both channels.
    VectorMath::decibelsToGains (gainsDb, factors, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] = delayed[ch][i] * factors[i];
}

// The order matters. detect fills levels and summed, the follower reads them to write gainsDb, and
// apply then uses those gains on the delayed audio.
void DynamicsUnit::processBlock (double* left, double* right, int numSamples, double thresholdDb, const double* ratios,
                                 double attackMs, double releaseMs, double* gainsDb) noexcept
{
    detect (left, right, numSamples);

    // The follower comes in by value, so its state reaches the unit only through storeTo.
    const auto follow = [&] (auto follower)
    {
        for (int i = 0; i < numSamples; ++i)
            gainsDb[i] = follower.step (i);

        follower.storeTo (*this);
    };

    const BlockSettings settings{thresholdDb, ratios, attackMs, releaseMs};

    if (direction == Direction::downward)
        follow (Follower<Direction::downward> (*this, settings));
    else
        follow (Follower<Direction::upward> (*this, settings));

    apply (left, right, numSamples, gainsDb);
}

// Each unit still uses its own settings, windows, state and ring. Only the loop order differs from
// three processBlock calls.
void DynamicsUnit::processBands (DynamicsUnit* const (&units)[3], double* const (&lefts)[3], double* const (&rights)[3],
                                 int numSamples, const BlockSettings (&settings)[3],
                                 double* const (&gainsDb)[3]) noexcept
{
    const auto direction = units[0]->direction;

    // Mixed directions cannot share one templated follower, so each unit falls back to its own
    // processBlock.
    if (units[1]->direction != direction || units[2]->direction != direction)
    {
        for (int u = 0; u < 3; ++u)
            units[u]->processBlock (lefts[u], rights[u], numSamples, settings[u].thresholdDb, settings[u].ratios,
                                    settings[u].attackMs, settings[u].releaseMs, gainsDb[u]);

        return;
    }

    // The six windows' running sums advance side by side.
    double means[3][2][maximumBlock];

    for (int u = 0; u < 3; ++u)
        units[u]->square (lefts[u], rights[u], numSamples, means[u]);

    // The same arrays are both input and output, as in detect: the squares are overwritten with
    // mean squares.
    RmsWindow::pushSquareMeansOf<6> ({&units[0]->rms[0], &units[0]->rms[1], &units[1]->rms[0], &units[1]->rms[1],
                                      &units[2]->rms[0], &units[2]->rms[1]},
                                     {means[0][0], means[0][1], means[1][0], means[1][1], means[2][0], means[2][1]},
                                     {means[0][0], means[0][1], means[1][0], means[1][1], means[2][0], means[2][1]},
                                     numSamples);

    for (int u = 0; u < 3; ++u)
        units[u]->takeLevels (means[u], numSamples);

    // The three units share a direction, so the curve's choice leaves the loop.
    const auto follow = [&] (auto first, auto second, auto third)
    {
        // Interleaving the three independent recursions in one loop lets their per-sample work
        // overlap. Each unit's results still match its own processBlock.
        double* const firstGains = gainsDb[0];
        double* const secondGains = gainsDb[1];
        double* const thirdGains = gainsDb[2];

        for (int i = 0; i < numSamples; ++i)
        {
            firstGains[i] = first.step (i);
            secondGains[i] = second.step (i);
            thirdGains[i] = third.step (i);
        }

        first.storeTo (*units[0]);
        second.storeTo (*units[1]);
        third.storeTo (*units[2]);
    };

    if (direction == Direction::downward)
    {
        using DownwardFollower = Follower<Direction::downward>;
        follow (DownwardFollower (*units[0], settings[0]), DownwardFollower (*units[1], settings[1]),
                DownwardFollower (*units[2], settings[2]));
    }
    else
    {
        using UpwardFollower = Follower<Direction::upward>;
        follow (UpwardFollower (*units[0], settings[0]), UpwardFollower (*units[1], settings[1]),
                UpwardFollower (*units[2], settings[2]));
    }

    for (int u = 0; u < 3; ++u)
        units[u]->apply (lefts[u], rights[u], numSamples, gainsDb[u]);
}
} // namespace Tessavon::CppFx::Vott
