#include "modules/dsp/VottDynamicsUnit.h"

#include "modules/dsp/VectorMath.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::Vott
{
namespace
{
constexpr double kneeHalfWidth = 6.002400960384153;
constexpr double kneeWidth = 12.004801920768307;
constexpr double maximumLiftDb = 40.0;
constexpr double tiny = 1.0e-20;

int maximumDelayForRate (double sampleRate) noexcept
{
    return std::max (1, (int) std::ceil (0.01 * sampleRate) + 2);
}
} // namespace

int DynamicsUnit::delayForRate (double sampleRate) noexcept
{
    const auto exact = 1.0009099181073702 * sampleRate / 1000.0;
    auto samples = std::clamp ((int) std::round (exact), 0, maximumDelayForRate (sampleRate));

    if (exact > 0.0)
        samples = std::max (1, samples);

    return samples;
}

double DynamicsUnit::targetGainDb (Direction direction, double levelDb, double thresholdDb, double ratio) noexcept
{
    const auto slope = ratio == 0.0 ? -1.0 : 1.0 / ratio - 1.0;
    const auto distance = direction == Direction::downward ? levelDb - thresholdDb : thresholdDb - levelDb;

    double gain = 0.0;

    if (distance <= -kneeHalfWidth)
        gain = 0.0;
    else if (distance <= kneeHalfWidth)
        gain = slope * (distance + kneeHalfWidth) * (distance + kneeHalfWidth) / (2.0 * kneeWidth);
    else
        gain = slope * distance;

    if (direction == Direction::upward)
        gain = std::min (maximumLiftDb, std::abs (gain));

    return gain;
}

void DynamicsUnit::prepare (double sampleRate)
{
    rate = sampleRate;
    const auto size = nextPowerOfTwo (maximumDelayForRate (rate) + 2);
    leftRing.assign ((size_t) size, 0.0);
    rightRing.assign ((size_t) size, 0.0);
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

bool DynamicsUnit::isFinite() const noexcept
{
    return rms[0].isFinite() && rms[1].isFinite() && gate.isFinite() && gainDb.isFinite()
           && areFinite (gateEnvelope, publishedGainDb);
}

void DynamicsUnit::processBlock (double* left, double* right, int numSamples, double thresholdDb, const double* ratios,
                                 double attackMs, double releaseMs, double* gainsDb) noexcept
{
    double squares[2][maximumBlock], means[2][maximumBlock];

    for (int i = 0; i < numSamples; ++i)
    {
        squares[0][i] = left[i] * left[i];
        squares[1][i] = right[i] * right[i];
        summed[i] = std::abs (left[i] + right[i]);
    }

    RmsWindow::pushSquareMeans (rms[0], rms[1], squares[0], squares[1], means[0], means[1], numSamples);

    // The root is monotonic: the root of the larger mean square is the larger level.
    for (int i = 0; i < numSamples; ++i)
        levels[i] = std::max (means[0][i], means[1][i]);

    VectorMath::squareRoots (levels, levels, numSamples);

    VectorMath::levelsToDecibels (levels, levels, numSamples);

    // Decay lengths as reciprocals, worked out once per block.
    const auto gateDecay = 1.0 / std::max (1.0, 0.004 * rate);
    const auto gateSteps = std::max (1.0, std::trunc (0.004 * rate));
    const auto releaseSteps = std::max (1.0, releaseMs * rate / 1000.0);
    const auto releaseReciprocal = 1.0 / releaseSteps;
    const auto attackSamples = attackMs * rate / 1000.0;
    const auto openAttackReciprocal = 1.0 / std::max (1.0, attackSamples);

    // The recursion runs on local copies: the block's arrays could otherwise alias the state and
    // force it through memory every sample.
    auto envelope = gateEnvelope;
    auto gateRamp = gate;
    auto gainRamp = gainDb;
    auto published = publishedGainDb;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto target = targetGainDb (direction, levels[i], thresholdDb, ratios[i]);

        envelope = summed[i] > envelope ? summed[i] : envelope + (summed[i] - envelope) * gateDecay;
        const auto gateTarget = envelope > 0.0 && envelope >= tiny ? 1.0 : 0.0;
        const auto gateValue = gateRamp.next (gateTarget, gateSteps);
        const auto openness = gateValue < tiny ? 0.0 : gateValue;

        double gain;

        if (target > gainRamp.getCurrentValue())
        {
            gain = gainRamp.next (target, releaseSteps, releaseReciprocal);
        }
        else
        {
            const auto steps = std::max (1.0, attackSamples * openness);
            gain = gainRamp.next (target, steps, openness == 1.0 ? openAttackReciprocal : 1.0 / steps);
        }

        published = std::abs (gain) < tiny ? 0.0 : gain;
        gainsDb[i] = published;
    }

    gateEnvelope = envelope;
    gate = gateRamp;
    gainDb = gainRamp;
    publishedGainDb = published;

    VectorMath::decibelsToGains (gainsDb, factors, numSamples);

    auto* const leftDelay = leftRing.data();
    auto* const rightDelay = rightRing.data();
    auto position = writeIndex;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto read = (size_t) ((position - delay) & mask);
        const auto delayedLeft = leftDelay[read], delayedRight = rightDelay[read];
        leftDelay[(size_t) position] = left[i];
        rightDelay[(size_t) position] = right[i];
        position = (position + 1) & mask;
        left[i] = delayedLeft * factors[i];
        right[i] = delayedRight * factors[i];
    }

    writeIndex = position;
}
} // namespace Tessavon::CppFx::Vott
