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

/** exp (-x) for 0 <= x <= 1/32 by its Taylor series to the sixth power, whose remainder there is
    below 6e-15: a few ulps from std::exp at a fraction of its latency inside the gain recursion. */
double expOfSmallNegative (double x) noexcept
{
    const auto x2 = x * x, x4 = x2 * x2;
    const auto low = (1.0 - x) + x2 * (1.0 / 2.0 - x * (1.0 / 6.0));
    const auto high = (1.0 / 24.0 - x * (1.0 / 120.0)) + x2 * (1.0 / 720.0);
    return low + x4 * high;
}

/** std::clamp as a minimum of a maximum, which compiles to two instructions;
   the same value for every input, not-a-number and signed zeros included. */
double clamped (double value, double low, double high) noexcept
{
    return std::min (std::max (value, low), high);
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

void Unit::processBlock (double* lefts, double* rights, double* trace, int numSamples,
                         const Settings& settings) noexcept
{
    const auto lookahead = settings.lookaheadSamples;
    const auto ceiling = settings.ceiling;
    const auto peakHold = settings.peakHold;
    const auto fastCoefficient = settings.fastCoefficient, slowCoefficient = settings.slowCoefficient;
    const auto attackCoefficient = settings.envelopeAttackCoefficient;
    const auto releaseCoefficient = settings.envelopeReleaseCoefficient;
    const auto smoothingCoefficient = settings.smoothingCoefficient;
    const auto holdSamples = std::max (0, settings.holdSamples);
    const auto exponent = settings.exponent;

    // The release's length in samples, max (1, max (1, tau) * samplesPerMs) with
    // tau linear in the gain, is max (minimumSteps, fixedSteps + stepsPerGain *
    // gain): its terms once per block.
    const auto samplesPerMs = settings.sampleRate / 1000.0;
    const auto minimumSteps = std::max (1.0, samplesPerMs);
    const auto fixedSteps = settings.releaseMs * settings.programShare * samplesPerMs;
    const auto stepsPerGain = settings.releaseMs * (1.0 - settings.programShare) * samplesPerMs;

    // The release's exponent is largest at the shortest length, with the gain at
    // 0.
    // With the gain never below 0 the floor only matters when the fixed part lies under it.
    const auto lengthNeedsFloor = fixedSteps < minimumSteps;
    const auto smallArguments = exponent / std::max (minimumSteps, fixedSteps) <= largestSeriesArgument;
    const auto attackRest = 1.0 - attackCoefficient, releaseRest = 1.0 - releaseCoefficient;
    const auto smoothingRest = 1.0 - smoothingCoefficient;

    // The state runs in locals: the block's arrays could otherwise alias it and
    // force every recursion through memory.
    auto* const leftDelay = leftRing.data();
    auto* const rightDelay = rightRing.data();
    auto position = writeIndex, written = lastWritten, countdown = crossfadeCountdown;
    auto fromDelay = previousDelay, toDelay = currentDelay;
    double lastInput[2] = {previousInput[0], previousInput[1]}, filtered[2] = {highPassed[0], highPassed[1]};
    auto level0 = envelope, held = heldPeak, fast = fastEnvelope, slow = slowEnvelope;
    auto hold = holdCountdown;
    auto smoothed = smoothedEnvelope, g = gain;

    const auto delayIndex = [&] (int delay)
    {
        const auto shortest = written >= 0 ? 1 : 0;
        const auto clamped = std::clamp (delay, shortest, std::max (shortest, maxDelay));
        return (size_t) ((position - clamped) & mask);
    };

    for (int i = 0; i < numSamples; ++i)
    {
        auto& left = lefts[i];
        auto& right = rights[i];
        // Delayed path, crossfading when the lookahead changes.
        if (toDelay < 0)
            toDelay = lookahead;

        if (countdown <= 0 && lookahead != toDelay)
        {
            fromDelay = toDelay;
            toDelay = lookahead;
            countdown = crossfadeLength;
        }

        double delayedLeft, delayedRight;
        const auto current = delayIndex (toDelay);

        if (countdown > 0)
        {
            const auto previous = delayIndex (fromDelay);
            const auto w = (double) countdown / (double) crossfadeLength;
            delayedLeft = (1.0 - w) * leftDelay[current] + w * leftDelay[previous];
            delayedRight = (1.0 - w) * rightDelay[current] + w * rightDelay[previous];
            --countdown;
        }
        else
        {
            delayedLeft = leftDelay[current];
            delayedRight = rightDelay[current];
        }

        const double inputs[2] = {left, right};
        leftDelay[(size_t) position] = inputs[0];
        rightDelay[(size_t) position] = inputs[1];
        written = position;
        position = (position + 1) & mask;

        // Detector on the undelayed input.
        double peak = 0.0;

        for (int ch = 0; ch < 2; ++ch)
        {
            filtered[ch] = inputs[ch] - lastInput[ch] + 0.9997 * filtered[ch];
            lastInput[ch] = inputs[ch];
            peak = std::max (peak, std::abs (filtered[ch]));
        }

        auto level = peak;

        if (peakHold)
        {
            fast = fastCoefficient * fast + (1.0 - fastCoefficient) * peak;
            slow = slow > fast ? slowCoefficient * slow : fast;

            if (fast >= held)
            {
                held = fast;
                hold = holdSamples;
            }
            else if (hold > 0)
            {
                --hold;
            }
            else
            {
                held *= slowCoefficient;
            }

            level = std::max ({slow, held, fast});
        }

        const auto attacking = level0 < level;
        level0 = (attacking ? attackCoefficient : releaseCoefficient) * level0
                 + (attacking ? attackRest : releaseRest) * level;

        // The choices below are selects rather than branches: on noise they go
        // either way.
        const auto rising = smoothingCoefficient * smoothed + smoothingRest * level0;
        smoothed = smoothed < level0 ? rising : level0;

        // Gain: instant attack, program-dependent release.
        const auto limitedLevel = std::max (1.0e-12, smoothed);
        const auto gainTarget = smoothed > ceiling ? ceiling / limitedLevel : 1.0;

        // exp(-1 / n) raised to the exponent, in one call; by series while the
        // block's bound allows.
        const auto length = fixedSteps + stepsPerGain * g;
        const auto x = exponent / (lengthNeedsFloor ? std::max (minimumSteps, length) : length);
        const auto k = smallArguments ? expOfSmallNegative (x) : std::exp (-x);
        const auto released = (1.0 - k) * gainTarget + k * g;
        g = g > gainTarget ? gainTarget : released;

        const auto applied = clamped (g, 0.0, 1.0);
        left = delayedLeft * applied;
        right = delayedRight * applied;

        // Kept for the trace: how far the output overshoots the ceiling before the
        // clip, and the gain.
        overs[i] = clamped (std::max (std::abs (left), std::abs (right)) - ceiling, 0.0, 9999.0);
        trace[i] = applied;

        left = clamped (left, -ceiling, ceiling);
        right = clamped (right, -ceiling, ceiling);
    }

    writeIndex = position;
    lastWritten = written;
    crossfadeCountdown = countdown;
    previousDelay = fromDelay;
    currentDelay = toDelay;
    previousInput[0] = lastInput[0];
    previousInput[1] = lastInput[1];
    highPassed[0] = filtered[0];
    highPassed[1] = filtered[1];
    envelope = level0;
    heldPeak = held;
    fastEnvelope = fast;
    slowEnvelope = slow;
    holdCountdown = hold;
    smoothedEnvelope = smoothed;
    gain = g;

    // The trace: the gain in dB less the overshoot meter.
    // A block that never overshoots (the usual case) has 0 dB of overshoot
    // throughout.
    if (std::any_of (overs, overs + numSamples, [] (double over) { return over > 0.0; }))
    {
        for (int i = 0; i < numSamples; ++i)
            overs[i] = overs[i] > 0.0 ? std::max (1.0e-10, overs[i] / ceiling + 1.0) : 1.0;

        VectorMath::decibels (overs, overs, numSamples);
    }
    else
    {
        std::fill (overs, overs + numSamples, 0.0);
    }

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
