/*
 * Limits stereo audio one sample at a time. Two independent units, picked by mode, each hold a
 * lookahead ring, detectors and gain state. process applies a ramped input gain. sample() delays
 * the audio, detects a high-passed peak (adding fast, slow and held followers in mode 1), smooths
 * it, computes gain toward the ceiling and hard-clips. The trace, gain in dB minus a decaying
 * overshoot, goes to channel 2, and its minimum is published. postProcess clamps again to a ramped
 * ceiling.
 */
#include "PlainLimiter.h"

#include "modules/dsp/ModuleMath.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
namespace
{
int maximumDelay (double rate)
{
    // Covers 20 ms plus 8 samples, which is 890 samples at 44.1 kHz.
    return std::max (1, (int) std::ceil (0.02 * rate) + 8);
}

double coefficient (double ms, double rate)
{
    // A one-pole coefficient for a time in ms, at least one sample long. 1 ms at 48 kHz gives
    // exp(-1/48) ≈ 0.979.
    return std::exp (-1.0 / std::max (1.0, ms * rate / 1000.0));
}
} // namespace

// A repeated target keeps the running ramp. A new target restarts a 10 ms ramp from current, using
// this ramp's rate.
void PlainLimiter::Ramp::setTarget (double newTarget)
{
    if (newTarget == target)
        return;

    target = newTarget;
    remaining = std::max (1, (int) (0.01 * rate));
    step = (target - current) / remaining;
}

void PlainLimiter::Ramp::advance()
{
    if (remaining <= 0)
        return;

    --remaining;
    // The last step lands exactly on target, so rounding does not build up.
    current = remaining > 0 ? current + step : target;
}

double PlainLimiter::Unit::read (int channel, int delay) const
{
    // After the first write, the shortest delay is one sample, which is the newest input. The mask
    // wraps the index because the ring size is a power of two.
    const auto shortest = lastWritten >= 0 ? 1 : 0;
    const auto clamped = std::clamp (delay, shortest, std::max (shortest, maxDelay));
    return ring[channel][(size_t) ((writeIndex - clamped) & mask)];
}

void PlainLimiter::prepare (double sampleRate, int)
{
    rate = sampleRate;

    for (auto& unit : units)
    {
        unit = {};
        unit.maxDelay = maximumDelay (rate);
        // A power of two at least maxDelay+2, so indices wrap with mask.
        const auto size = Tessavon::CppFx::nextPowerOfTwo (unit.maxDelay + 2);
        unit.ring[0].assign ((size_t) size, 0.0);
        unit.ring[1].assign ((size_t) size, 0.0);
        unit.mask = size - 1;
        unit.crossfadeLength = std::max (1, (int) (0.05 * rate));
    }

    // Cleared ramps start at 0. Input gain and ceiling therefore glide up from 0 over the first 10
    // ms.
    inputGain = ceiling = {};
    inputGain.rate = ceiling.rate = rate;
    published = 0.0;
}

double PlainLimiter::sample (Unit& u, double& left, double& right)
{
    const auto lookahead =
        std::clamp ((int) Tessavon::CppFx::roundHalfToEven (values[lookaheadMs] * rate / 1000.0), 0, u.maxDelay);
    const auto b = values[mode] >= 0.5;
    const auto reactive = std::clamp ((int) std::lround (values[reactivity]), 0, 2);
    const double multipliers[] = {3.0, 1.0, 0.4}, shares[] = {0.9, 0.5, 0.25}, exponents[] = {0.5, 1.0, 3.0};
    (void) multipliers;

    // The first call adopts the lookahead without a crossfade.
    if (u.currentDelay < 0)
        u.currentDelay = lookahead;

    // A new lookahead starts a 50 ms crossfade only when no crossfade is running; later changes
    // wait for it to finish.
    if (u.countdown <= 0 && lookahead != u.currentDelay)
    {
        u.previousDelay = u.currentDelay;
        u.currentDelay = lookahead;
        u.countdown = u.crossfadeLength;
    }

    double delayed[2];

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto w = u.countdown > 0 ? (double) u.countdown / (double) u.crossfadeLength : 0.0;
        // w falls from 1 toward 0, moving the read from the old delay to the new one.
        delayed[ch] = u.countdown > 0 ? (1.0 - w) * u.read (ch, u.currentDelay) + w * u.read (ch, u.previousDelay)
                                      : u.read (ch, u.currentDelay);
    }

    if (u.countdown > 0)
        --u.countdown;

    u.ring[0][(size_t) u.writeIndex] = left;
    u.ring[1][(size_t) u.writeIndex] = right;
    u.lastWritten = u.writeIndex;
    u.writeIndex = (u.writeIndex + 1) & u.mask;

    const double inputs[2] = {left, right};
    double peak = 0.0;

    for (int ch = 0; ch < 2; ++ch)
    {
        // This high-pass, with pole 0.9997, feeds only the detector. The audio path uses the
        // unfiltered delayed input.
        u.highPassed[ch] = inputs[ch] - u.previousInput[ch] + 0.9997 * u.highPassed[ch];
        u.previousInput[ch] = inputs[ch];
        peak = std::max (peak, std::abs (u.highPassed[ch]));
    }

    auto level = peak;
    const auto slowCoefficient = coefficient (12.0, rate);

    if (b)
    {
        const auto fastCoefficient = std::exp (-1.0);
        u.fast = fastCoefficient * u.fast + (1.0 - fastCoefficient) * peak;
        // slow decays on a 12 ms coefficient while above fast; otherwise it snaps to fast.
        u.slow = u.slow > u.fast ? slowCoefficient * u.slow : u.fast;

        // A new peak restarts the hold countdown. The held peak decays only after the hold
        // expires.
        if (u.fast >= u.heldPeak)
        {
            u.heldPeak = u.fast;
            u.hold = std::max (0, (int) std::floor (values[holdMs] * rate / 1000.0));
        }
        else if (u.hold > 0)
        {
            --u.hold;
        }
        else
        {
            u.heldPeak *= slowCoefficient;
        }

        level = std::max ({u.slow, u.heldPeak, u.fast});
    }

    // Attack runs from 0.05 ms at punch 0 to 5 ms at punch 100.
    const auto attack = coefficient (0.05 + 4.95 * std::clamp (values[punch] / 100.0, 0.0, 1.0), rate);
    // Mode 1 uses 80 ms. Otherwise release is 5 + 0.55·release ms, at least 24 ms, so 40 ms gives
    // 27 ms.
    const auto release = coefficient (b ? 80.0 : std::max (24.0, 5.0 + 0.55 * values[releaseMs]), rate);
    const auto e = u.envelope < level ? attack : release;
    u.envelope = e * u.envelope + (1.0 - e) * level;

    const auto smoothing = coefficient (0.2, rate);
    // Rises toward the envelope over 0.2 ms and falls at once.
    u.smoothed = u.smoothed < u.envelope ? smoothing * u.smoothed + (1.0 - smoothing) * u.envelope : u.envelope;

    const auto limit = std::max (1.0e-12, ceiling.target);
    // This is the gain that brings the smoothed level down to the ceiling target; a ceiling of 0.5
    // and a level of 1 give 0.5.
    const auto target = u.smoothed > limit ? limit / std::max (1.0e-12, u.smoothed) : 1.0;

    // Gain drops at once and recovers only through the release below.
    if (u.gain > target)
    {
        u.gain = target;
    }
    else
    {
        // Release is clamped to 30..1000 ms, then scaled by 0.4 for reactivity 2 or by 3 for
        // reactivity 0, clamping again each time. 40 ms at reactivity 0 becomes 120 ms.
        auto gainRelease = std::clamp (values[releaseMs], 30.0, 1000.0);
        gainRelease = std::clamp (gainRelease * (reactive == 2 ? 0.4 : 1.0), 30.0, 1000.0);
        gainRelease = std::clamp (gainRelease * (reactive == 0 ? 3.0 : 1.0), 30.0, 1000.0);
        const auto share = shares[reactive];
        // Lower gain shortens the time constant. With share 0.5 and gain 0.5, tau is 0.75 of
        // gainRelease.
        const auto tau = std::max (1.0, gainRelease * (share + (1.0 - share) * u.gain));
        // Raising k to exponent 3 speeds recovery; raising it to 0.5 slows it.
        const auto k = std::pow (std::exp (-1.0 / std::max (1.0, tau * rate / 1000.0)), exponents[reactive]);
        u.gain = (1.0 - k) * target + k * u.gain;
    }

    const auto applied = std::clamp (u.gain, 0.0, 1.0);
    left = delayed[0] * applied;
    right = delayed[1] * applied;

    const auto over = std::clamp (std::max (std::abs (left), std::abs (right)) - limit, 0.0, 9999.0);
    // Overshoot is measured against the ceiling; an output of 1.1 over a ceiling of 1.0 is about
    // 0.83 dB.
    const auto overDb = over > 0.0 ? 20.0 * std::log10 (std::max (1.0e-10, over / limit + 1.0)) : 0.0;
    // Rises at once and decays by 0.2% of the gap per sample.
    u.overshoot = overDb > u.overshoot ? overDb : u.overshoot + 0.002 * (overDb - u.overshoot);
    left = std::clamp (left, -limit, limit);
    right = std::clamp (right, -limit, limit);

    // Gain in dB, floored at -240 dB.
    const auto appliedDb = applied <= 1.0e-12 ? -240.0 : (applied < 1.0 ? 20.0 * std::log10 (applied) : 0.0);
    return appliedDb - u.overshoot;
}

void PlainLimiter::process (double** channels, int, int numSamples)
{
    inputGain.setTarget (std::pow (10.0, values[inputGainDb] / 20.0));
    ceiling.setTarget (std::pow (10.0, values[ceilingDb] / 20.0));
    // Only the current mode's unit runs. The other unit keeps its state until mode switches back.
    auto& unit = units[values[mode] >= 0.5 ? 1 : 0];
    auto minimum = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // The gain is read before advancing, so each sample uses the ramp's value from before its
        // step.
        const auto g = inputGain.current;
        inputGain.advance();
        auto l = g * channels[0][i], r = g * channels[1][i];
        const auto trace = sample (unit, l, r);
        channels[0][i] = l;
        channels[1][i] = r;
        channels[2][i] = trace;
        minimum = std::min (minimum, trace);
    }

    published = minimum;
}

void PlainLimiter::postProcess (double** channels, int, int numSamples)
{
    // The ceiling ramp advances only here, so this clamp glides while sample() uses the ramp's
    // target.
    ceiling.setTarget (std::pow (10.0, values[ceilingDb] / 20.0));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto c = std::max (1.0e-12, ceiling.current);
        ceiling.advance();

        for (int ch = 0; ch < 2; ++ch)
            channels[ch][i] = std::clamp (channels[ch][i], -c, c);
    }
}
} // namespace KestraTest
