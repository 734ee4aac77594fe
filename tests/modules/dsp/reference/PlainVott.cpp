/*
 * Applies three-band upward and downward dynamics to stereo audio one sample at a time. Nine
 * parameters are smoothed. Each sample updates the crossover, splits both channels into low, mid
 * and high, applies band input gain, runs an upward then a downward unit per band, and sums the
 * bands with output gains. Each band's downward gain goes to channels 3 to 5 when present and
 * their sum to channel 2. Per-band minima and a windowed total minimum are published.
 */
#include "PlainVott.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/VottDynamicsUnit.h"
#include "modules/dsp/VottProcessor.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
namespace
{
using Tessavon::CppFx::Vott::DynamicsUnit;
using VottProcessor = Tessavon::CppFx::Vott::Processor;

// smoothed[i] follows values[smoothedParameters[i]]. In process, v[0] and v[1] go to the
// crossover, v[2] is the amount, and v[3..8] are paired band input and output gains.
constexpr int smoothedParameters[] = {0, 1, 2, 11, 12, 13, 14, 15, 16};

double grid (double x, double lo, double hi, double steps)
{
    return VottProcessor::snapToGrid (x, lo, hi, steps);
}
} // namespace

// Steps one unit. The louder RMS sets a target gain in dB, a gate on the summed envelope scales
// attack, the ramp moves the gain toward target, and the ring-delayed input is multiplied by that
// gain.
void PlainVott::Unit::process (double& left, double& right, double threshold, double ratio, double attack,
                               double release, double rate)
{
    const auto level = std::max (rms[0].pushSquare (left * left), rms[1].pushSquare (right * right));
    const auto levelDb = level > 0.0 ? 20.0 * std::log10 (std::max (1.0e-10, level)) : -999.0;
    const auto target = DynamicsUnit::targetGainDb (
        upward ? DynamicsUnit::Direction::upward : DynamicsUnit::Direction::downward, levelDb, threshold, ratio);
    const auto summed = std::abs (left + right);
    gateEnvelope =
        summed > gateEnvelope ? summed : gateEnvelope + (summed - gateEnvelope) / std::max (1.0, 0.004 * rate);
    const auto gateValue = gate.next (gateEnvelope > 0.0 && gateEnvelope >= 1.0e-20 ? 1.0 : 0.0,
                                      std::max (1.0, std::trunc (0.004 * rate)));
    const auto openness = gateValue < 1.0e-20 ? 0.0 : gateValue;
    // A rising gain uses release steps. A falling gain uses attack scaled by openness, so after
    // silence the attack is one sample.
    const auto steps = target > ramp.getCurrentValue() ? std::max (1.0, release * rate / 1000.0)
                                                       : std::max (1.0, attack * rate / 1000.0 * openness);
    const auto next = ramp.next (target, steps);
    gain = std::abs (next) < 1.0e-20 ? 0.0 : next;

    const double in[2] = {left, right};
    double out[2];

    for (int ch = 0; ch < 2; ++ch)
    {
        // Reads before writing, so delay counts samples back; the mask wraps because the ring size
        // is a power of two.
        out[ch] = ring[ch][(size_t) ((writeIndex - delay) & mask)] * std::pow (10.0, gain / 20.0);
        ring[ch][(size_t) writeIndex] = in[ch];
    }

    writeIndex = (writeIndex + 1) & mask;
    left = out[0];
    right = out[1];
}

void PlainVott::prepare (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate;
    blockSize = maximumBlockSize;

    for (int i = 0; i < 9; ++i)
    {
        smoothed[i].reset ((int) std::floor (0.01 * rate));
        smoothed[i].setCurrentAndTargetValue (values[smoothedParameters[i]]);
    }

    crossover.reset (rate);
    // At 44.1 kHz this is 441 + 2 + 2 = 445, which rounds up to 512.
    const auto size = Tessavon::CppFx::nextPowerOfTwo (std::max (1, (int) std::ceil (0.01 * rate) + 2) + 2);

    for (int u = 0; u < 6; ++u)
    {
        units[u] = {};
        // Unit 2·band is a band's upward unit and 2·band+1 its downward unit.
        units[u].upward = u % 2 == 0;
        units[u].ring[0].assign ((size_t) size, 0.0);
        units[u].ring[1].assign ((size_t) size, 0.0);
        units[u].mask = size - 1;
        units[u].delay = DynamicsUnit::delayForRate (rate);
    }

    windowMinimum = 0.0;
    // The countdown for the total minimum spans blockSize samples, independent of how many samples
    // each process call brings.
    countdown = blockSize;
}

void PlainVott::setParameter (int index, double value)
{
    values[index] = value;

    for (int i = 0; i < 9; ++i)
        if (smoothedParameters[i] == index)
            smoothed[i].setTargetValue (value);
}

void PlainVott::process (double** channels, int numChannels, int numSamples)
{
    const auto t = values[3];
    // Maps values[3] from -100..0 to 0.5..1 and from 0..100 to 1..4, so 50 gives 2.5.
    const auto u = t < 0.0 ? 0.5 + (t + 100.0) / 200.0 : 1.0 + 3.0 * t / 100.0;
    const auto attack = [] (double ms) { return grid (ms, 0.0, 1000.0, 100099.0); };
    const auto release = [] (double ms) { return grid (ms, 1.0, 3000.0, 299999.0); };
    const double attacks[6] = {attack (u + 1.0), attack (u + 1.0), attack (1.0),
                               attack (1.0),     attack (1.0),     attack (1.0)};
    const double releases[6] = {release (281.0 * u + 1.0), release (49.0 * u + 1.0),  release (281.0 * u + 1.0),
                                release (24.0 * u + 1.0),  release (131.0 * u + 1.0), release (24.0 * u + 1.0)};
    // Thresholds of low up, low down, mid up, mid down, high up, high down.
    const int thresholdIndex[6] = {8, 9, 6, 7, 4, 5};
    double minimum[3] = {};

    for (int i = 0; i < numSamples; ++i)
    {
        double v[9];

        for (int s = 0; s < 9; ++s)
            v[s] = smoothed[s].getNextValue();

        crossover.updateCoefficients (v[0], v[1]);
        const auto a = std::clamp (v[2] / 100.0, 0.0, 1.0);
        const auto ratio = [] (double r) { return grid (r, 1.0, 100.0, 9999.0); };
        // Upward units all take ratios[0]; downward unit u takes ratios[u].
        const double ratios[6] = {ratio (1.0 + (4.1 - 1.0) * a), ratio (1.0 + 65.7 * a), ratio (1.0 + (4.1 - 1.0) * a),
                                  ratio (1.0 + 65.7 * a),        ratio (1.0 + 3.1 * a),  ratio (1.0 + 99.0 * a)};
        const double offsets[3] = {9.3 * a, 4.7 * a, 9.3 * a};
        const auto l = crossover.split (0, channels[0][i]);
        const auto r = crossover.split (1, channels[1][i]);
        const double bands[3][2] = {{l.low, r.low}, {l.mid, r.mid}, {l.high, r.high}};
        double sum[2] = {}, total = 0.0;

        for (int band = 0; band < 3; ++band)
        {
            // Band input gain in dB is the smoothed value plus 1 + 4.2·amount, so 0 dB at amount 1
            // gives 5.2 dB.
            const auto in = std::pow (10.0, (v[3 + 2 * band] + 1.0 + 4.2 * a) / 20.0);
            const auto out = std::pow (10.0, (v[4 + 2 * band] + 1.0 + offsets[band]) / 20.0);
            auto x = bands[band][0] * in, y = bands[band][1] * in;

            for (int unit = 2 * band; unit < 2 * band + 2; ++unit)
            {
                // Thresholds are read unsmoothed from values and snapped to the grid.
                const auto threshold = grid (values[thresholdIndex[unit]], -60.0, 0.0, 6099.0);
                const auto unitRatio = unit % 2 == 0 ? ratios[0] : ratios[unit];
                units[unit].process (x, y, threshold, unitRatio, attacks[unit], releases[unit], rate);
            }

            sum[0] += x * out;
            sum[1] += y * out;
            // Only each band's downward gain is reported and added to the total.
            const auto reduction = units[2 * band + 1].gain;
            total += reduction;
            minimum[band] = std::min (minimum[band], reduction);

            if (numChannels > 3 + band)
                channels[3 + band][i] = reduction;
        }

        channels[0][i] = sum[0];
        channels[1][i] = sum[1];

        if (numChannels > 2)
            channels[2][i] = total;

        windowMinimum = std::min (windowMinimum, total);

        // Publishes the total's minimum once per blockSize samples, then starts a new window.
        if (--countdown <= 0)
        {
            published[0] = windowMinimum < 0.0 ? windowMinimum : 0.0;
            windowMinimum = 0.0;
            countdown = blockSize;
        }
    }

    // Per-band minima cover only this call.
    for (int band = 0; band < 3; ++band)
        published[band + 1] = minimum[band] < 0.0 ? minimum[band] : 0.0;
}
} // namespace KestraTest
