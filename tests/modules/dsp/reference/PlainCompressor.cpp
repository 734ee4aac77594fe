/*
 * Compresses stereo audio one sample at a time. Nine smoothed values, set by retarget, feed the
 * per-sample math. A detector reads either a 1000-sample RMS window or a peak follower, on the
 * gained input or the sidechain in channels 2 and 3. A soft-knee curve turns level into dB of
 * reduction. Attack and release ramps follow it per channel and for the linked louder channel. The
 * reduction is applied to gained input delayed through a lookahead line. The trace overwrites
 * channel 2, and block minima are published.
 */
#include "PlainCompressor.h"

#include "modules/dsp/ModuleMath.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
namespace
{
// Lengths are at least one sample, so one-pole divisions and ramp lengths never reach zero.
double lengthOf (double samples)
{
    return samples > 1.0 ? samples : 1.0;
}

// Returns dB of gain change from a linear level, threshold t, knee width k and ratio q. With
// t=-20, k=6, q=4 and a level of 1 (0 dB), over is 20 and lies above the knee, so r = -0.75·20 =
// -15.
double reductionFor (double level, double t, double k, double q)
{
    // Silence maps to -999 dB, which is below any knee and gives zero reduction.
    const auto levelDb = level > 0.0 ? 20.0 * std::log10 (std::max (level, 1.0e-10)) : -999.0;
    const auto w = std::max (1.0e-6, k);
    const auto slope = 1.0 / std::max (1.0e-6, q) - 1.0;
    const auto over = levelDb - t;
    double r = 0.0;

    // At or below the knee's lower edge there is no reduction. Inside the knee the reduction grows
    // quadratically, and above it the reduction grows linearly with slope.
    if (over <= -w / 2.0)
        r = 0.0;
    else if (over <= w / 2.0)
        r = slope * (over + w / 2.0) * (over + w / 2.0) / (2.0 * w);
    else
        r = slope * over;

    return std::isfinite (r) ? r : 0.0;
}
} // namespace

// Moves current linearly toward target. A new step is computed only when target differs from both
// lastTarget and current, so passing the same target every sample keeps the running ramp. From
// current 0 to target -6 over 3 steps, each step is -2.
double PlainCompressor::Ramp::next (double target, double numSteps)
{
    if (target != lastTarget && target != current)
    {
        const auto length = std::max (1.0, numSteps);
        lastTarget = target;
        step = (target - current) / length;
        // Truncating a fractional length leaves the last part of the ramp to the snap below. A
        // length of 2.5 runs two steps to 80% of the distance, then jumps to target.
        remaining = (int) length;
    }

    if (remaining > 0)
    {
        current += step;
        --remaining;
    }
    else
    {
        current = target;
    }

    return current;
}

void PlainCompressor::prepare (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate;
    // Lookahead can reach 10 ms, which is 441 samples at 44.1 kHz.
    maxLookahead = (int) std::lround (0.01 * rate);
    // Re-clamps the stored lookahead against the new maximum.
    setParameter (lookahead, values[lookahead]);
    // Four rings hold raw left, raw right, gained left and gained right.
    line.assign (4, std::vector<double> ((size_t) (maximumBlockSize + maxLookahead + 4), 0.0));
    writeIndex = 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        // The window is 1000 squares kept in 1001 slots. After each write, the slot at the next
        // index holds the square that is leaving the window.
        squares[ch].assign (1001, 0.0);
        sums[ch] = peak[ch] = 0.0;
        rmsIndex[ch] = rmsCount[ch] = 0;
        own[ch] = {};
    }

    summed = 0.0;
    gate = linked = {};

    for (auto& s : smoothed)
        s.reset ((int) std::floor (0.01 * rate));

    // Jumps every smoothed value to its target, so the first block starts without a glide.
    retarget (true);
}

void PlainCompressor::setParameter (int index, double value)
{
    values[index] = value;

    // Rounds half to even, so 5 ms at 48 kHz gives 240 samples. The result is clamped to
    // maxLookahead, which is 0 until prepare runs.
    if (index == lookahead)
        lookaheadSamples = std::clamp ((int) Tessavon::CppFx::roundHalfToEven (std::max (0.0, value * rate / 1000.0)),
                                       0, maxLookahead);

    retarget (false);
}

void PlainCompressor::retarget (bool jump)
{
    // The order of targets matches the smoothed[] indices read in process.
    const double targets[9] = {std::pow (10.0, values[inputGain] / 20.0),
                               std::pow (10.0, values[outputGain] / 20.0),
                               values[threshold],
                               values[knee],
                               values[ratio],
                               values[mix] / 100.0,
                               values[sidechain] >= 0.5 ? 1.0 : 0.0,
                               values[link] / 100.0,
                               (double) lookaheadSamples};

    for (int i = 0; i < 9; ++i)
    {
        if (jump)
            smoothed[i].setCurrentAndTargetValue (targets[i]);
        else
            smoothed[i].setTargetValue (targets[i]);
    }
}

void PlainCompressor::process (double** channels, int numChannels, int numSamples)
{
    auto* left = channels[0];
    auto* right = channels[1];
    const auto* scLeft = channels[2];
    const auto* scRight = channels[3];
    // trace aliases the sidechain's left channel. Values are buffered in traceValues and copied in
    // only after the loop has read the sidechain.
    auto* trace = channels[2];
    std::vector<double> traceValues ((size_t) numSamples);

    const auto attack = lengthOf (values[attackMs] * rate / 1000.0);
    const auto release = lengthOf (values[releaseMs] * rate / 1000.0);
    const auto peakDecay = lengthOf (0.002 * rate);
    const auto summedDecay = lengthOf (0.004 * rate);
    const auto gateLength = std::max (1.0, std::trunc (summedDecay));
    const auto lineLength = (int) line[0].size();
    double minimum[3] = {};

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = smoothed[0].getNextValue();
        const auto s = smoothed[6].getNextValue();
        const auto k = smoothed[7].getNextValue();
        const double raw[2] = {left[i], right[i]};
        const double sc[2] = {scLeft[i], scRight[i]};
        double gained[2], detector[2], level[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            gained[ch] = g * raw[ch];
            // s near 0 detects the gained input; s=1 detects the sidechain.
            detector[ch] = s * (sc[ch] - gained[ch]) + gained[ch];

            if (values[mode] >= 0.5)
            {
                const auto square = detector[ch] * detector[ch];
                auto& index = rmsIndex[ch];
                const auto nextIndex = index + 1 == 1001 ? 0 : index + 1;
                sums[ch] += square;
                squares[ch][(size_t) index] = square;

                if (rmsCount[ch] < 1000)
                    ++rmsCount[ch];
                else
                    sums[ch] -= squares[ch][(size_t) nextIndex];

                index = nextIndex;
                // While fewer than 1000 squares have arrived, the mean is taken over what has
                // arrived.
                level[ch] = std::sqrt (std::max (0.0, sums[ch] / std::max (1, rmsCount[ch])));
            }
            else
            {
                const auto a = std::abs (detector[ch]);
                // Jumps up at once and decays over peakDecay samples.
                peak[ch] = peak[ch] < a ? a : peak[ch] + (a - peak[ch]) / peakDecay;
                level[ch] = peak[ch];
            }
        }

        const auto t = smoothed[2].getNextValue(), kn = smoothed[3].getNextValue(), q = smoothed[4].getNextValue();
        const auto e = std::abs (detector[0] + detector[1]);
        summed = summed < e ? e : summed + (e - summed) / summedDecay;
        // The gate is 1 while the summed envelope is above zero and 0 after silence. It scales
        // attack, so after silence the attack is one sample and then lengthens as the gate opens.
        const auto gateValue = gate.next (summed > 0.0 ? 1.0 : 0.0, gateLength);
        const auto effectiveAttack = std::max (1.0, gateValue * attack);
        const auto follow = [&] (Ramp& ramp, double target)
        { return ramp.next (target, target < ramp.current ? effectiveAttack : release); };

        const auto linkedValue = follow (linked, reductionFor (std::max (level[0], level[1]), t, kn, q));
        double reduction[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            if (k >= 1.0)
            {
                // When fully linked, each channel ramp copies the linked state, so lowering link
                // later continues from the same value.
                own[ch] = {linkedValue, linked.lastTarget, 0.0, 0};
                reduction[ch] = linkedValue;
            }
            else
            {
                const auto value = follow (own[ch], reductionFor (level[ch], t, kn, q));
                // k=0 uses the channel's own value; k=1 uses the linked value.
                reduction[ch] = k * (linkedValue - value) + value;
            }
        }

        const auto delay = std::max (0L, std::lround (smoothed[8].getNextValue()));
        const double current[4] = {raw[0], raw[1], gained[0], gained[1]};
        double delayed[4];

        for (int j = 0; j < 4; ++j)
        {
            delayed[j] = current[j];

            // Reads before writing, so delay 1 returns the previous sample. A delay of 0, or one
            // outside the line, passes the current sample.
            if (delay >= 1 && delay < lineLength)
                delayed[j] = line[(size_t) j][(size_t) ((writeIndex - delay + lineLength) % lineLength)];

            line[(size_t) j][(size_t) writeIndex] = current[j];
        }

        writeIndex = (writeIndex + 1) % lineLength;
        const auto o = smoothed[1].getNextValue(), m = smoothed[5].getNextValue();

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto factor = std::pow (10.0, reduction[ch] / 20.0);
            // The wet path is the gain reduction times the delayed gained input times the output
            // gain. m crossfades it with the delayed raw input.
            channels[ch][i] = (factor * delayed[2 + ch] * o - delayed[ch]) * m + delayed[ch];
        }

        traceValues[(size_t) i] = std::min (reduction[0], reduction[1]);
        minimum[0] = std::min (minimum[0], traceValues[(size_t) i]);
        minimum[1] = std::min (minimum[1], reduction[0]);
        minimum[2] = std::min (minimum[2], reduction[1]);
    }

    std::copy (traceValues.begin(), traceValues.end(), trace);

    for (int output = 0; output < 3; ++output)
        published[output] = std::isfinite (minimum[output]) && minimum[output] < 0.0 ? minimum[output] : 0.0;

    (void) numChannels;
}
} // namespace KestraTest
