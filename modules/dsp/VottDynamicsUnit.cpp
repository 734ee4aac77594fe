#include "modules/dsp/VottDynamicsUnit.h"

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

void DynamicsUnit::processSample (double& left, double& right, double thresholdDb, double ratio, double attackMs,
                                  double releaseMs) noexcept
{
    const auto level = std::max (rms[0].pushSquare (left * left), rms[1].pushSquare (right * right));
    const auto levelDb = level > 0.0 ? 20.0 * std::log10 (std::max (1.0e-10, level)) : -999.0;
    const auto target = targetGainDb (direction, levelDb, thresholdDb, ratio);

    const auto summed = std::abs (left + right);
    gateEnvelope =
        summed > gateEnvelope ? summed : gateEnvelope + (summed - gateEnvelope) / std::max (1.0, 0.004 * rate);
    const auto gateTarget = gateEnvelope > 0.0 && gateEnvelope >= tiny ? 1.0 : 0.0;
    const auto gateValue = gate.next (gateTarget, std::max (1.0, std::trunc (0.004 * rate)));
    const auto openness = gateValue < tiny ? 0.0 : gateValue;

    const auto rampSteps = target > gainDb.getCurrentValue() ? std::max (1.0, releaseMs * rate / 1000.0)
                                                             : std::max (1.0, attackMs * rate / 1000.0 * openness);
    const auto gain = gainDb.next (target, rampSteps);
    publishedGainDb = std::abs (gain) < tiny ? 0.0 : gain;

    const auto delayedLeft = leftRing[(size_t) ((writeIndex - delay) & mask)];
    const auto delayedRight = rightRing[(size_t) ((writeIndex - delay) & mask)];
    leftRing[(size_t) writeIndex] = left;
    rightRing[(size_t) writeIndex] = right;
    writeIndex = (writeIndex + 1) & mask;

    constexpr double ln10Over20 = 2.302585092994046 / 20.0;
    const auto factor = std::exp (publishedGainDb * ln10Over20);
    left = delayedLeft * factor;
    right = delayedRight * factor;
}
} // namespace Tessavon::CppFx::Vott
