#include "modules/dsp/LimiterV2Unit.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::LimiterV2
{
namespace
{
struct ReactivityShape
{
    double releaseMultiplier, programShare, exponent;
};

constexpr ReactivityShape reactivityShapes[] = {{3.0, 0.9, 0.5}, {1.0, 0.5, 1.0}, {0.4, 0.25, 3.0}};
constexpr int safeReactivity = 0, forwardReactivity = 2;

constexpr double largestSeriesArgument = 1.0 / 32.0;

/** exp (-x) for 0 <= x <= 1/32 by its Taylor series to the eighth power, whose remainder there is
    below 1e-19: within an ulp of std::exp at a fraction of its latency inside the gain recursion. */
double expOfSmallNegative (double x) noexcept
{
    const auto x2 = x * x, x4 = x2 * x2;
    const auto low = (1.0 - x) + x2 * (1.0 / 2.0 - x * (1.0 / 6.0));
    const auto high = (1.0 / 24.0 - x * (1.0 / 120.0)) + x2 * (1.0 / 720.0 - x * (1.0 / 5040.0));
    return low + x4 * (high + x4 * (1.0 / 40320.0));
}
} // namespace

Unit::Settings Unit::Settings::make (double sampleRate, int lookaheadSamples, double releaseMs, double ceiling,
                                     double punch, double holdMs, int reactivity, bool algorithmB) noexcept
{
    const auto coefficient = [sampleRate] (double ms)
    { return std::exp (-1.0 / std::max (1.0, ms * sampleRate / 1000.0)); };

    Settings settings;
    settings.sampleRate = sampleRate;
    settings.lookaheadSamples = lookaheadSamples;
    settings.fastCoefficient = std::exp (-1.0);
    settings.smoothingCoefficient = coefficient (0.2);
    settings.slowCoefficient = coefficient (12.0);

    const auto attackMs = 0.05 + 4.95 * std::clamp (punch / 100.0, 0.0, 1.0);
    const auto detectorReleaseMs = algorithmB ? 80.0 : std::max (24.0, 5.0 + 0.55 * releaseMs);
    settings.envelopeAttackCoefficient = coefficient (attackMs);
    settings.envelopeReleaseCoefficient = coefficient (detectorReleaseMs);

    reactivity = std::clamp (reactivity, 0, 2);
    const auto& shape = reactivityShapes[reactivity];
    auto gainReleaseMs = std::clamp (releaseMs, 30.0, 1000.0);
    gainReleaseMs = std::clamp (gainReleaseMs * (reactivity == forwardReactivity ? 0.4 : 1.0), 30.0, 1000.0);
    gainReleaseMs = std::clamp (gainReleaseMs * (reactivity == safeReactivity ? 3.0 : 1.0), 30.0, 1000.0);
    settings.releaseMs = gainReleaseMs;
    settings.programShare = shape.programShare;
    settings.exponent = shape.exponent;

    settings.holdSamples = std::max (0, (int) std::floor (holdMs * sampleRate / 1000.0));
    settings.ceiling = std::max (1.0e-12, ceiling);
    settings.peakHold = algorithmB;
    return settings;
}

void Unit::prepare (double sampleRate, int maximumDelay)
{
    maxDelay = maximumDelay;
    const auto size = nextPowerOfTwo (maxDelay + 2);
    leftRing.assign ((size_t) size, 0.0);
    rightRing.assign ((size_t) size, 0.0);
    mask = size - 1;
    crossfadeLength = std::max (1, (int) (0.05 * sampleRate));
    clear();
}

void Unit::clear() noexcept
{
    std::fill (leftRing.begin(), leftRing.end(), 0.0);
    std::fill (rightRing.begin(), rightRing.end(), 0.0);
    writeIndex = 0;
    lastWritten = -1;
    crossfadeCountdown = 0;
    previousDelay = 0;
    currentDelay = -1;

    previousInput[0] = previousInput[1] = 0.0;
    highPassed[0] = highPassed[1] = 0.0;
    envelope = heldPeak = fastEnvelope = slowEnvelope = 0.0;
    holdCountdown = 0;
    smoothedEnvelope = 0.0;
    gain = 1.0;
    overshootDb = 0.0;
}

bool Unit::isFinite() const noexcept
{
    return areFinite (previousInput[0], previousInput[1], highPassed[0], highPassed[1], envelope, heldPeak,
                      fastEnvelope, slowEnvelope, smoothedEnvelope, gain, overshootDb);
}

double Unit::readDelayed (const std::vector<double>& ring, int delay) const noexcept
{
    const auto shortest = lastWritten >= 0 ? 1 : 0;
    const auto clamped = std::clamp (delay, shortest, std::max (shortest, maxDelay));
    return ring[(size_t) ((writeIndex - clamped) & mask)];
}

void Unit::processBlock (double* lefts, double* rights, double* trace, int numSamples,
                         const Settings& settings) noexcept
{
    const auto rate = settings.sampleRate;
    const auto lookahead = settings.lookaheadSamples;
    const auto ceiling = settings.ceiling;

    // The release's exponent is largest at the shortest time constant, with the gain at 0.
    const auto shortestSteps =
        std::max (1.0, std::max (1.0, settings.releaseMs * settings.programShare) * rate / 1000.0);
    const auto smallArguments = settings.exponent / shortestSteps <= largestSeriesArgument;

    for (int i = 0; i < numSamples; ++i)
    {
        auto& left = lefts[i];
        auto& right = rights[i];
        // Delayed path, crossfading when the lookahead changes.
        if (currentDelay < 0)
            currentDelay = lookahead;

        if (crossfadeCountdown <= 0 && lookahead != currentDelay)
        {
            previousDelay = currentDelay;
            currentDelay = lookahead;
            crossfadeCountdown = crossfadeLength;
        }

        double delayedLeft, delayedRight;

        if (crossfadeCountdown > 0)
        {
            const auto w = (double) crossfadeCountdown / (double) crossfadeLength;
            delayedLeft = (1.0 - w) * readDelayed (leftRing, currentDelay) + w * readDelayed (leftRing, previousDelay);
            delayedRight =
                (1.0 - w) * readDelayed (rightRing, currentDelay) + w * readDelayed (rightRing, previousDelay);
            --crossfadeCountdown;
        }
        else
        {
            delayedLeft = readDelayed (leftRing, currentDelay);
            delayedRight = readDelayed (rightRing, currentDelay);
        }

        leftRing[(size_t) writeIndex] = left;
        rightRing[(size_t) writeIndex] = right;
        lastWritten = writeIndex;
        writeIndex = (writeIndex + 1) & mask;

        // Detector on the undelayed input.
        const double inputs[2] = {left, right};
        double peak = 0.0;

        for (int ch = 0; ch < 2; ++ch)
        {
            highPassed[ch] = inputs[ch] - previousInput[ch] + 0.9997 * highPassed[ch];
            previousInput[ch] = inputs[ch];
            peak = std::max (peak, std::abs (highPassed[ch]));
        }

        auto level = peak;

        if (settings.peakHold)
        {
            fastEnvelope = settings.fastCoefficient * fastEnvelope + (1.0 - settings.fastCoefficient) * peak;
            slowEnvelope = slowEnvelope > fastEnvelope ? settings.slowCoefficient * slowEnvelope : fastEnvelope;

            if (fastEnvelope >= heldPeak)
            {
                heldPeak = fastEnvelope;
                holdCountdown = std::max (0, settings.holdSamples);
            }
            else if (holdCountdown > 0)
            {
                --holdCountdown;
            }
            else
            {
                heldPeak *= settings.slowCoefficient;
            }

            level = std::max ({slowEnvelope, heldPeak, fastEnvelope});
        }

        const auto envelopeCoefficient =
            envelope < level ? settings.envelopeAttackCoefficient : settings.envelopeReleaseCoefficient;
        envelope = envelopeCoefficient * envelope + (1.0 - envelopeCoefficient) * level;

        if (smoothedEnvelope < envelope)
            smoothedEnvelope =
                settings.smoothingCoefficient * smoothedEnvelope + (1.0 - settings.smoothingCoefficient) * envelope;
        else
            smoothedEnvelope = envelope;

        // Gain: instant attack, program-dependent release.
        const auto limitedLevel = std::max (1.0e-12, smoothedEnvelope);
        const auto gainTarget = smoothedEnvelope > ceiling ? ceiling / limitedLevel : 1.0;

        if (gain > gainTarget)
        {
            gain = gainTarget;
        }
        else
        {
            const auto share = settings.programShare;
            const auto tau = std::max (1.0, settings.releaseMs * (share + (1.0 - share) * gain));
            // exp(-1 / n) raised to the exponent, in one call; by series while the block's bound allows.
            const auto x = settings.exponent / std::max (1.0, tau * rate / 1000.0);
            const auto k = smallArguments ? expOfSmallNegative (x) : std::exp (-x);
            gain = (1.0 - k) * gainTarget + k * gain;
        }

        const auto applied = std::clamp (gain, 0.0, 1.0);
        left = delayedLeft * applied;
        right = delayedRight * applied;

        // Kept for the trace: how far the output overshoots the ceiling before the clip, and the gain.
        overs[i] = std::clamp (std::max (std::abs (left), std::abs (right)) - ceiling, 0.0, 9999.0);
        trace[i] = applied;

        if (std::abs (left) > ceiling)
            left = std::copysign (ceiling, left);

        if (std::abs (right) > ceiling)
            right = std::copysign (ceiling, right);
    }

    // The trace: the gain in dB less the overshoot meter.
    for (int i = 0; i < numSamples; ++i)
        overs[i] = overs[i] > 0.0 ? std::max (1.0e-10, overs[i] / ceiling + 1.0) : 1.0;

    VectorMath::decibels (overs, overs, numSamples);

    double applied[maximumBlock];
    std::copy (trace, trace + numSamples, applied);
    VectorMath::decibels (trace, trace, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto overDb = overs[i] > 0.0 ? overs[i] : 0.0;
        overshootDb = overDb > overshootDb ? overDb : overshootDb + 0.002 * (overDb - overshootDb);

        const auto appliedDb = applied[i] <= 1.0e-12 ? -240.0 : (applied[i] < 1.0 ? trace[i] : 0.0);
        trace[i] = appliedDb - overshootDb;
    }
}
} // namespace Tessavon::CppFx::LimiterV2
