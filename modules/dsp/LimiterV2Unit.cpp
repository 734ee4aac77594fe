#include "modules/dsp/LimiterV2Unit.h"

#include "modules/dsp/DoublePair.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/RingBlockDelay.h"
#include "modules/dsp/VectorMath.h"

#include <algorithm>
#include <array>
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

/** (1 - 0.002)^(i + 1): the overshoot meter's decay over i + 1 samples with nothing to meter. */
constexpr auto meterDecayPowers = []
{
    std::array<double, Unit::maximumBlock> powers{};
    auto power = 1.0;

    for (auto& p : powers)
        p = power *= 1.0 - 0.002;

    return powers;
}();

// A release step moves the gain the share 1 - exp (-x) of the way to its target, with x the
// exponent over the release's length in samples. The length is linear in the gain, so once the
// block's bound keeps x small, with no floor on the length, a Pade form of exp turns the share into
// a ratio of two polynomials in the gain with coefficients taken once per block, all positive. The
// recursion then holds one division and no exp, and the step's numerator is ready before its
// denominator.

/** The [2/2] form, 1 - exp (-x) = x / (1 + x/2 + x^2/12), for x <= 1/512: relative error below
    x^4/720, i.e. 2e-14 there and 2e-15 at the usual lengths. */
struct QuadraticReleaseStep
{
    static constexpr double largestArgument = 1.0 / 512.0;
    static constexpr bool sharesBelowOne = true;

    /** x = exponent / (fixed + perGain * gain). */
    QuadraticReleaseStep (double exponent, double fixed, double perGain) noexcept
    {
        // With L the length: 1 - exp (-e / L) = 12 e L / (12 L^2 + 6 e L + e^2).
        const auto e = exponent, f = fixed, s = perGain;
        n0 = 12.0 * e * f;
        n1 = 12.0 * e * s;
        d0 = 12.0 * f * f + 6.0 * e * f + e * e;
        d1 = 24.0 * f * s + 6.0 * e * s;
        d2 = 12.0 * s * s;
    }

    /** The release's step from gain towards target. */
    double operator() (double gain, double target) const noexcept
    {
        const auto numerator = (n0 + n1 * gain) * (target - gain);
        return numerator / ((d0 + d1 * gain) + d2 * (gain * gain));
    }

    double n0, n1, d0, d1, d2;
};

/** The [2/2] form divided through by the length: 1 - exp (-e / L) = e / (L + e/2 + e^2 / (12 L)).
    The small last term is taken at the gain two release steps back and kept up to date by one
    Newton step per sample for its reciprocal, so that the recursion holds one addition and one
    division. The term's relative size is x^2/12 and it moves by w = perGain / L times the gain's
    own move, so the lag changes the share by at most x^2 w d / 12 for a move d over two steps;
    summed over a release that stays below x^3 w / 6, which fits keeps under maximumError. The
    gain rises only by release steps, which move the length by less than x w of itself, and falls
    in attacks, which shorten it: so the term is never more than a little above its true value,
    and Newton's step for a reciprocal converges from anywhere below twice it (within a few steps
    after an attack, in which the share is off by less than x^2 / 12). */
class LinearReleaseStep
{
public:
    static constexpr double maximumError = 5.0e-10;
    static constexpr bool sharesBelowOne = true;

    /** x = exponent / (fixed + perGain * gain), starting from startGain. */
    LinearReleaseStep (double exponent, double fixed, double perGain, double startGain) noexcept
        : scale (exponent / perGain)
        , offset ((fixed + exponent / 2.0) / perGain)
        , term (exponent * exponent / (12.0 * perGain * (fixed + perGain * startGain)))
        , previousGain (startGain)
    {
        // The term is e^2 / (12 perGain L): L over e^2 / (12 perGain) is its reciprocal.
        const auto termScale = exponent * exponent / (12.0 * perGain);
        fixedInverse = fixed / termScale;
        perGainInverse = perGain / termScale;
    }

    /** True when the lag's error stays under maximumError for every gain in [0, 1]. */
    static bool fits (double exponent, double fixed, double perGain) noexcept
    {
        const auto x = exponent / fixed;
        return fixed > 0.0 && perGain > 0.0 && x * x * x * (perGain / fixed) / 6.0 <= maximumError;
    }

    /** The release's step from gain towards target. */
    double operator() (double gain, double target) noexcept
    {
        const auto reciprocal = 1.0 / (gain + (offset + term));
        const auto step = scale * (target - gain) * reciprocal;

        // One Newton step takes the term to the previous gain's length, for the next step.
        term = term * (2.0 - (fixedInverse + perGainInverse * previousGain) * term);
        previousGain = gain;
        return step;
    }

private:
    double scale, offset, fixedInverse = 0.0, perGainInverse = 0.0;
    double term, previousGain;
};

/** The [3/3] form, 1 - exp (-x) = (x + x^3/60) / (1 + x/2 + x^2/10 + x^3/120), for x <= 1/32:
    relative error below 1e-14 there. */
struct CubicReleaseStep
{
    static constexpr double largestArgument = 1.0 / 32.0;
    static constexpr bool sharesBelowOne = true;

    /** x = exponent / (fixed + perGain * gain). */
    CubicReleaseStep (double exponent, double fixed, double perGain) noexcept
    {
        // 1 - exp (-e / L) = (120 e L^2 + 2 e^3) / (120 L^3 + 60 e L^2 + 12 e^2 L + e^3).
        const auto e = exponent, e2 = e * e, e3 = e2 * e;
        const auto f = fixed, f2 = f * f, s = perGain, s2 = s * s;
        n0 = 120.0 * e * f2 + 2.0 * e3;
        n1 = 240.0 * e * f * s;
        n2 = 120.0 * e * s2;
        d0 = 120.0 * f2 * f + 60.0 * e * f2 + 12.0 * e2 * f + e3;
        d1 = 360.0 * f2 * s + 120.0 * e * f * s + 12.0 * e2 * s;
        d2 = 360.0 * f * s2 + 60.0 * e * s2;
        d3 = 120.0 * s2 * s;
    }

    double operator() (double gain, double target) const noexcept
    {
        const auto gain2 = gain * gain;
        const auto numerator = ((n0 + n1 * gain) + n2 * gain2) * (target - gain);
        return numerator / ((d0 + d1 * gain) + gain2 * (d2 + d3 * gain));
    }

    double n0, n1, n2, d0, d1, d2, d3;
};

/** Any length: the floor applied, exp by series while the block's bound allows. */
struct GeneralReleaseStep
{
    // The share may round to 1 at long arguments, and then (target - gain) may round.
    static constexpr bool sharesBelowOne = false;

    double operator() (double gain, double target) const noexcept
    {
        const auto length = fixed + perGain * gain;
        const auto x = exponent / (needsFloor ? std::max (minimum, length) : length);
        return (1.0 - (smallArguments ? expOfSmallNegative (x) : std::exp (-x))) * (target - gain);
    }

    double exponent, fixed, perGain, minimum;
    bool needsFloor, smallArguments;
};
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

bool Unit::isInRange() const noexcept
{
    return areInAudioRange (previousInput[0], previousInput[1], highPassed[0], highPassed[1], envelope, heldPeak,
                            fastEnvelope, slowEnvelope, smoothedEnvelope, gain, overshootDb);
}

void Unit::delayBlock (const double* lefts, const double* rights, double* delayedLefts, double* delayedRights,
                       int numSamples, int lookahead) noexcept
{
    auto* const leftDelay = leftRing.data();
    auto* const rightDelay = rightRing.data();
    const auto size = mask + 1;
    int i = 0;

    const auto delayIndex = [this] (int delay)
    {
        const auto shortest = lastWritten >= 0 ? 1 : 0;
        const auto clamped = std::clamp (delay, shortest, std::max (shortest, maxDelay));
        return (size_t) ((writeIndex - clamped) & mask);
    };

    // Sample by sample while a crossfade runs or the delay has yet to settle.
    for (; i < numSamples; ++i)
    {
        if (currentDelay < 0)
            currentDelay = lookahead;

        if (crossfadeCountdown <= 0 && lookahead != currentDelay)
        {
            previousDelay = currentDelay;
            currentDelay = lookahead;
            crossfadeCountdown = crossfadeLength;
        }

        if (crossfadeCountdown <= 0 && lastWritten >= 0 && numSamples - i <= size)
            break;

        const auto current = delayIndex (currentDelay);

        if (crossfadeCountdown > 0)
        {
            const auto previous = delayIndex (previousDelay);
            const auto w = (double) crossfadeCountdown / (double) crossfadeLength;
            delayedLefts[i] = (1.0 - w) * leftDelay[current] + w * leftDelay[previous];
            delayedRights[i] = (1.0 - w) * rightDelay[current] + w * rightDelay[previous];
            --crossfadeCountdown;
        }
        else
        {
            delayedLefts[i] = leftDelay[current];
            delayedRights[i] = rightDelay[current];
        }

        leftDelay[(size_t) writeIndex] = lefts[i];
        rightDelay[(size_t) writeIndex] = rights[i];
        lastWritten = writeIndex;
        writeIndex = (writeIndex + 1) & mask;
    }

    if (i == numSamples)
        return;

    // A settled delay for the rest of the block.
    const auto delay = std::clamp (currentDelay, 1, std::max (1, maxDelay));
    const auto length = numSamples - i;
    delayThroughRing (lefts + i, leftDelay, size, writeIndex, delay, length, delayedLefts + i);
    delayThroughRing (rights + i, rightDelay, size, writeIndex, delay, length, delayedRights + i);

    lastWritten = (writeIndex + length - 1) & mask;
    writeIndex = (writeIndex + length) & mask;
}

template <bool peakHold, typename ReleaseStep>
void Unit::trackBlock (const double* lefts, const double* rights, double* gains, int numSamples,
                       const Settings& settings, const ReleaseStep& releaseStep) noexcept
{
    const auto fastCoefficient = settings.fastCoefficient, slowCoefficient = settings.slowCoefficient;
    const auto holdSamples = std::max (0, settings.holdSamples);

    // The state runs in locals: the block's arrays could otherwise alias it and force every
    // recursion through memory. Both channels' high-pass filters run as one pair.
    auto lastInput = makePair (previousInput[0], previousInput[1]);
    auto filtered = makePair (highPassed[0], highPassed[1]);
    const auto highPassCoefficient = splat (0.9997);
    auto held = heldPeak, fast = fastEnvelope, slow = slowEnvelope;
    auto hold = holdCountdown;

    const auto ceiling = settings.ceiling;
    const auto smoothingCoefficient = settings.smoothingCoefficient;
    const auto smoothingRest = 1.0 - smoothingCoefficient;

    // The envelope attacks with its faster coefficient and releases with its slower one (the
    // attack's time is never the longer). From the same envelope and level, the attack's step
    // lands higher when the level is above the envelope and the release's lands higher otherwise,
    // so the step taken is the higher of the two, with no choice to wait for.
    const auto attackCoefficient = settings.envelopeAttackCoefficient;
    const auto releaseCoefficient = settings.envelopeReleaseCoefficient;
    const auto attackRest = 1.0 - attackCoefficient, releaseRest = 1.0 - releaseCoefficient;

    auto level0 = envelope, smoothed = smoothedEnvelope, g = gain;
    auto step = releaseStep;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inputs = makePair (lefts[i], rights[i]);
        filtered = inputs - lastInput + highPassCoefficient * filtered;
        lastInput = inputs;
        const auto peak = std::max (std::max (0.0, std::abs (filtered[0])), std::abs (filtered[1]));

        auto level = peak;

        if constexpr (peakHold)
        {
            fast = fastCoefficient * fast + (1.0 - fastCoefficient) * peak;
            slow = slow > fast ? slowCoefficient * slow : fast;

            // A new peak is held for holdSamples, then decays.
            const auto rises = fast >= held;
            const auto holding = hold > 0;
            held = rises ? fast : (holding ? held : held * slowCoefficient);
            const auto keep = rises ? 0 : -1; // a mask rather than a branch on noise
            hold = (holdSamples & ~keep) | ((hold - (holding ? 1 : 0)) & keep);

            level = std::max (std::max (slow, held), fast);
        }

        level0 = std::max (attackCoefficient * level0 + attackRest * level,
                           releaseCoefficient * level0 + releaseRest * level);

        // Smoothed rises towards the envelope and falls with it at once: the rise never passes
        // the envelope, so the two cases are one minimum.
        smoothed = std::min (smoothingCoefficient * smoothed + smoothingRest * level0, level0);

        // Gain: instant attack, program-dependent release. The target is below 1 only above the
        // ceiling, and the release never passes the target, so both choices are minima.
        const auto gainTarget = std::min (1.0, ceiling / std::max (1.0e-12, smoothed));

        // A step that moves a share below 1 of the way lands between gain and target, so a target
        // under the gain is the new gain: a branch here lets attacks skip the release's division.
        if (ReleaseStep::sharesBelowOne && gainTarget < g)
            g = gainTarget;
        else
            g = std::min (gainTarget, g + step (g, gainTarget));

        gains[i] = clamped (g, 0.0, 1.0);
    }

    previousInput[0] = lastInput[0];
    previousInput[1] = lastInput[1];
    highPassed[0] = filtered[0];
    highPassed[1] = filtered[1];
    heldPeak = held;
    fastEnvelope = fast;
    slowEnvelope = slow;
    holdCountdown = hold;
    envelope = level0;
    smoothedEnvelope = smoothed;
    gain = g;
}

template <bool peakHold, typename ReleaseStep>
void Unit::runBlock (double* lefts, double* rights, double* trace, int numSamples, const Settings& settings,
                     const ReleaseStep& releaseStep) noexcept
{
    double delayedLefts[maximumBlock], delayedRights[maximumBlock];
    delayBlock (lefts, rights, delayedLefts, delayedRights, numSamples, settings.lookaheadSamples);
    trackBlock<peakHold> (lefts, rights, trace, numSamples, settings, releaseStep);

    // The delayed signal at the gain; kept for the trace: how far the output overshoots the
    // ceiling before the clip (below 0 when it does not).
    const auto ceiling = settings.ceiling;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto left = delayedLefts[i] * trace[i];
        const auto right = delayedRights[i] * trace[i];
        overs[i] = std::max (std::abs (left), std::abs (right)) - ceiling;
        lefts[i] = clamped (left, -ceiling, ceiling);
        rights[i] = clamped (right, -ceiling, ceiling);
    }
}

void Unit::processBlock (double* lefts, double* rights, double* trace, int numSamples,
                         const Settings& settings) noexcept
{
    // The release's length in samples, max (1, max (1, tau) * samplesPerMs) with tau linear in the
    // gain, is max (minimumSteps, fixedSteps + stepsPerGain * gain): its terms once per block.
    const auto samplesPerMs = settings.sampleRate / 1000.0;
    const auto minimumSteps = std::max (1.0, samplesPerMs);
    const auto fixedSteps = settings.releaseMs * settings.programShare * samplesPerMs;
    const auto stepsPerGain = settings.releaseMs * (1.0 - settings.programShare) * samplesPerMs;
    const auto exponent = settings.exponent;
    const auto ceiling = settings.ceiling;

    // The release's exponent is largest at the shortest length, with the gain at 0. With the gain
    // never below 0 the floor only matters when the fixed part lies under it.
    const auto needsFloor = fixedSteps < minimumSteps;
    const auto largestArgument = exponent / std::max (minimumSteps, fixedSteps);

    const auto run = [&] (const auto& releaseStep)
    {
        if (settings.peakHold)
            runBlock<true> (lefts, rights, trace, numSamples, settings, releaseStep);
        else
            runBlock<false> (lefts, rights, trace, numSamples, settings, releaseStep);
    };

    if (needsFloor || largestArgument > CubicReleaseStep::largestArgument)
        run (GeneralReleaseStep{exponent, fixedSteps, stepsPerGain, minimumSteps, needsFloor,
                                largestArgument <= largestSeriesArgument});
    else if (largestArgument > QuadraticReleaseStep::largestArgument)
        run (CubicReleaseStep (exponent, fixedSteps, stepsPerGain));
    else if (LinearReleaseStep::fits (exponent, fixedSteps, stepsPerGain))
        run (LinearReleaseStep (exponent, fixedSteps, stepsPerGain, gain));
    else
        run (QuadraticReleaseStep (exponent, fixedSteps, stepsPerGain));

    // The trace: the gain in dB less the overshoot meter.
    VectorMath::gainsToDecibels (trace, trace, numSamples);

    if (std::any_of (overs, overs + numSamples, [] (double over) { return over > 0.0; }))
    {
        // The few samples over the ceiling, gathered without branches: only their levels go to
        // dB, and between them the meter only decays.
        int overIndices[maximumBlock];
        double overDbs[maximumBlock];
        int numOvers = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            overIndices[numOvers] = i;
            overDbs[numOvers] = overs[i];
            numOvers += overs[i] > 0.0 ? 1 : 0;
        }

        for (int k = 0; k < numOvers; ++k)
            overDbs[k] = std::max (1.0e-10, std::min (overDbs[k], 9999.0) / ceiling + 1.0);

        VectorMath::decibels (overDbs, overDbs, numOvers);

        // The meter runs in a local: the trace's stores could otherwise alias it.
        auto meter = overshootDb;
        int start = 0;

        // The samples from start up to end meter nothing, so the meter's values there are powers
        // of its decay factor.
        const auto decayTo = [&] (int end)
        {
            for (int i = start; i < end; ++i)
                trace[i] -= meter * meterDecayPowers[(size_t) (i - start)];

            if (end > start)
                meter *= meterDecayPowers[(size_t) (end - 1 - start)];
        };

        for (int k = 0; k < numOvers; ++k)
        {
            const auto overDb = overDbs[k];

            // A ratio that rounds to 0 dB meters nothing, like the samples around it.
            if (!(overDb > 0.0))
                continue;

            const auto i = overIndices[k];
            decayTo (i);
            meter = overDb > meter ? overDb : meter + 0.002 * (overDb - meter);
            trace[i] -= meter;
            start = i + 1;
        }

        decayTo (numSamples);
        overshootDb = meter;
    }
    else if (overshootDb > 0.0)
    {
        // Nothing over the ceiling (the usual case): the meter only decays, by a fixed factor per
        // sample, so its values are powers of that factor rather than a recursion.
        for (int i = 0; i < numSamples; ++i)
            trace[i] -= overshootDb * meterDecayPowers[(size_t) i];

        overshootDb *= meterDecayPowers[(size_t) numSamples - 1];
    }
}
} // namespace Tessavon::CppFx::LimiterV2
