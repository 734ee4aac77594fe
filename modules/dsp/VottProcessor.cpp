/*
 * A three-band stereo compressor module. The crossover splits the input, and each band gets an
 * input gain, then an upward unit, then a downward unit, then an output gain before the bands are
 * summed back in place. Parameter values are conditioned and stored by setParameter. The
 * frequencies, amount and band gains glide through smoothed values, which prepare seeds and
 * process steps. When nothing glides, a 64-sample chunk is split as a block. Otherwise the
 * crossover and band values advance sample by sample. The downward units' gains feed the meters
 * and the optional trace channels. Out-of-range input or state clears all filters.
 */
#include "modules/dsp/VottProcessor.h"

#include "modules/dsp/GainReductionOutputRow.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

#include <limits>

namespace Tessavon::CppFx::Vott
{
namespace
{
// Module metadata and parameter tooltips, handed to createModule by create.
constexpr std::string_view description = R"({
  "moduleName": "Vott",
  "category": "Dynamics",
  "description": "The Vott module is an over the top multi-band compressor that aggressively squeezes the detail out of sounds. It applies both upward and downward compression across high, mid, and low frequency bands with adjustable intensity, frequency splits, and response times for precise dynamic control.",
  "tooltips": [
    { "paramId": "device/enabled", "displayName": "Enabled", "description": "Enables or disables the entire plugin device." },
    { "paramId": "vott/amount", "displayName": "Amount", "description": "Controls the overall intensity of the compression and expansion effects, affecting the aggressiveness of the dynamic processing." },
    { "paramId": "vott/frequencyHigh", "displayName": "Frequency High", "description": "Sets the cutoff frequency for the high band, determining the upper limit of frequencies affected by the high band's dynamics processing." },
    { "paramId": "vott/frequencyLow", "displayName": "Frequency Low", "description": "Sets the cutoff frequency for the low band, defining the lower limit of frequencies processed by the low band's dynamics." },
    { "paramId": "vott/highDown", "displayName": "High Down", "description": "Controls the amount of downward compression applied to the high frequency band, reducing the volume of louder signals in this range." },
    { "paramId": "vott/highUpward", "displayName": "High Upward", "description": "Controls the amount of upward compression applied to the high frequency band, increasing the volume of quieter signals in this range." },
    { "paramId": "vott/lowDown", "displayName": "Low Down", "description": "Applies downward compression to the low frequency band, reducing the dynamic range by lowering the volume of louder sounds." },
    { "paramId": "vott/lowInputGain", "displayName": "Low Input Gain", "description": "Adjusts the level feeding the low band's dynamics stages." },
    { "paramId": "vott/lowOutputGain", "displayName": "Low Output Gain", "description": "Adjusts the level leaving the low band after dynamics processing." },
    { "paramId": "vott/lowUpward", "displayName": "Low Upward", "description": "Applies upward compression to the low frequency band, enhancing quieter sounds to increase their presence." },
    { "paramId": "vott/midDown", "displayName": "Mid Down", "description": "Controls downward compression in the mid frequency band, taming midrange peaks to smooth out the overall sound." },
    { "paramId": "vott/midInputGain", "displayName": "Mid Input Gain", "description": "Adjusts the level feeding the mid band's dynamics stages." },
    { "paramId": "vott/midOutputGain", "displayName": "Mid Output Gain", "description": "Adjusts the level leaving the mid band after dynamics processing." },
    { "paramId": "vott/midUpward", "displayName": "Mid Upward", "description": "Enhances quieter parts of the mid frequency band, increasing their audibility and presence in the mix." },
    { "paramId": "vott/showTab", "displayName": "Show Tab", "description": "Selects which Vott control group is visible in the module editor." },
    { "paramId": "vott/time", "displayName": "Time", "description": "Adjusts the attack and release times for the compression and expansion, affecting how quickly the dynamics respond to changes in the signal." },
    { "paramId": "vott/highInputGain", "displayName": "High Input Gain", "description": "Adjusts the level feeding the high band's dynamics stages." },
    { "paramId": "vott/highOutputGain", "displayName": "High Output Gain", "description": "Adjusts the level leaving the high band after dynamics processing." }
  ]
})";

// clang-format off
constexpr ParameterRow rows[Processor::numParameters] = {
    { "vott/frequencyLow", "Frequency Low", "Hz", 88.0, 40.0, 1000.0, 1.0, 2, "slider", "", 0.0, false },
    { "vott/frequencyHigh", "Frequency High", "Hz", 2500.0, 500.0, 5000.0, 1.0, 4, "slider", "", 0.0, false },
    { "vott/amount", "Amount", "%", 100.0, 0.0, 100.0, 1.0, 3, "slider", "", 0.0, false },
    { "vott/time", "Time", "%", 0.0, -100.0, 100.0, 1.0, 5, "slider", "", 0.0, false },
    { "vott/highUpward", "High Upward", "dB", -40.8, -60.0, 0.0, 0.01, 4, "slider", "", -18.0, true },
    { "vott/highDown", "High Down", "dB", -35.5, -60.0, 0.0, 0.01, 5, "slider", "", -18.0, true },
    { "vott/midUpward", "Mid Upward", "dB", -41.8, -60.0, 0.0, 0.01, 4, "slider", "", -18.0, true },
    { "vott/midDown", "Mid Down", "dB", -30.2, -60.0, 0.0, 0.01, 5, "slider", "", -18.0, true },
    { "vott/lowUpward", "Low Upward", "dB", -40.8, -60.0, 0.0, 0.01, 4, "slider", "", -18.0, true },
    { "vott/lowDown", "Low Down", "dB", -33.8, -60.0, 0.0, 0.01, 5, "slider", "", -18.0, true },
    { "vott/showTab", "Show Tab", "", 0.0, 0.0, 3.0, 1.0, 0, "list", "buttonListVertical", 0.0, false },
    { "vott/lowInputGain", "Low Input Gain", "dB", 0.0, -24.0, 24.0, 0.01, 2, "slider", "knobCenterFill", 0.0, true },
    { "vott/lowOutputGain", "Low Output Gain", "dB", 0.0, -24.0, 24.0, 0.01, 3, "slider", "knobCenterFill", 0.0, true },
    { "vott/midInputGain", "Mid Input Gain", "dB", 0.0, -24.0, 24.0, 0.01, 2, "slider", "knobCenterFill", 0.0, true },
    { "vott/midOutputGain", "Mid Output Gain", "dB", 0.0, -24.0, 24.0, 0.01, 3, "slider", "knobCenterFill", 0.0, true },
    { "vott/highInputGain", "High Input Gain", "dB", 0.0, -24.0, 24.0, 0.01, 2, "slider", "knobCenterFill", 0.0, true },
    { "vott/highOutputGain", "High Output Gain", "dB", 0.0, -24.0, 24.0, 0.01, 3, "slider", "knobCenterFill", 0.0, true },
};
// clang-format on

constexpr const char* tabChoices[] = {"Main", "Low", "Mid", "High"};

// For each tab choice, the four parameter ids that choice shows, in the same order as tabChoices.
constexpr const char* tabGroups[4][4] = {
    {"vott/frequencyLow", "vott/frequencyHigh", "vott/amount", "vott/time"},
    {"vott/lowInputGain", "vott/lowUpward", "vott/lowDown", "vott/lowOutputGain"},
    {"vott/midInputGain", "vott/midUpward", "vott/midDown", "vott/midOutputGain"},
    {"vott/highInputGain", "vott/highUpward", "vott/highDown", "vott/highOutputGain"},
};

// Four outputs: index 0 for the summed reduction and 1 to 3 for the low, mid and high bands. These
// match the indices passed to publishGainReductionValue and the trace channels 2 to 5.
constexpr GainReductionOutputRow gainReductionOutputs[] = {
    {"gainReduction", "Gain Reduction", 0, -1, 2},
    {"gainReduction_low", "Low", 1, 6, 3},
    {"gainReduction_mid", "Mid", 1, 6, 4},
    {"gainReduction_high", "High", 1, 6, 5},
};

// Position of each smoothed value's parameter.
constexpr int smoothedParameters[] = {
    Processor::frequencyLowIndex,  Processor::frequencyHighIndex, Processor::amountIndex,
    Processor::lowInputGainIndex,  Processor::lowOutputGainIndex, Processor::midInputGainIndex,
    Processor::midOutputGainIndex, Processor::highInputGainIndex, Processor::highOutputGainIndex,
};

// Positions in smoothed and current, following smoothedParameters. Band b's input gain sits at
// firstBandGainValue + 2b and its output gain at the next slot: 3/4 for low, 5/6 for mid, 7/8 for
// high.
enum SmoothedIndex
{
    frequencyLowValue,
    frequencyHighValue,
    amountValue,
    firstBandGainValue
};

// Gives -1 for parameters that are read straight from values, such as the thresholds and time.
int smoothedIndexOf (int parameterIndex) noexcept
{
    for (int i = 0; i < (int) std::size (smoothedParameters); ++i)
        if (smoothedParameters[i] == parameterIndex)
            return i;

    return -1;
}

// Grid of 100099 steps across 0 to 1000 ms.
double attackGrid (double ms) noexcept
{
    return Processor::snapToGrid (ms, 0.0, 1000.0, 100099.0);
}

double releaseGrid (double ms) noexcept
{
    return Processor::snapToGrid (ms, 1.0, 3000.0, 299999.0);
}

// Example: 4.1 lies 3.1 / (99 / 9999) ≈ 313.1 steps above 1, which rounds to 313 and snaps to 1 +
// 313 * 99 / 9999 ≈ 4.09901.
double ratioGrid (double ratio) noexcept
{
    return Processor::snapToGrid (ratio, 1.0, 100.0, 9999.0);
}
} // namespace

// Seeds values with the conditioned defaults, so prepare and process work before any setParameter
// call.
Processor::Processor()
{
    setGainReductionOutputs (gainReductionOutputs);

    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = rows[i].condition (rows[i].defaultValue);
}

// Values below lo snap to lo, values above hi are treated as hi, and anything else lands on the
// nearest of numSteps equal steps, with halves rounding away from zero.
double Processor::snapToGrid (double x, double lo, double hi, double numSteps) noexcept
{
    if (x < lo)
        return lo;

    const auto n = roundHalfAwayFromZero ((std::min (hi, x) - lo) / ((hi - lo) / numSteps));

    if (n <= 0.0)
        return lo;

    if (n >= numSteps)
        return hi;

    // The clamp keeps rounding in the product from landing just outside the range.
    return std::clamp (lo + n * (hi - lo) / numSteps, lo, hi);
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::vottTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  // Only the tab selector carries choices, each paired with the
                                  // parameter group it shows.
                                  if (row == showTabIndex)
                                  {
                                      for (int choice = 0; choice < 4; ++choice)
                                      {
                                          spec.choices[choice] = tabChoices[choice];

                                          for (int id = 0; id < 4; ++id)
                                              spec.choiceGroups[choice][id] = tabGroups[choice][id];
                                      }
                                  }
                              });
}

// Every band passes through two units in series, and each delays by delayForRate, so the latency
// doubles. At 48000 Hz that is 96 samples.
int Processor::getLatencySamples() const
{
    return 2 * DynamicsUnit::delayForRate (sampleRate);
}

void Processor::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    blockSize = std::max (1, maximumBlockSize);

    // The smoothed values are reset to this ramp length and then seeded with the stored values, so
    // processing starts without a glide from stale values.
    const auto rampLength = parameterRampLength (sampleRate);

    for (size_t i = 0; i < smoothed.size(); ++i)
    {
        smoothed[i].reset (rampLength);
        smoothed[i].setCurrentAndTargetValue (values[(size_t) smoothedParameters[i]]);
    }

    // After this reset the crossover's first coefficients apply at once instead of gliding.
    crossover.reset (sampleRate);

    for (auto& unit : units)
        unit.prepare (sampleRate);

    // Restarts the meter window: its minimum starts at 0 dB and is published after blockSize
    // samples.
    windowMinimum = 0.0;
    windowCountdown = blockSize;
    prepared = true;
}

// Only clears the flag, so process returns early until prepare runs again.
void Processor::release()
{
    prepared = false;
}

// Jumps every smoothed value and both crossover frequencies to the stored values without clearing
// any filter state.
void Processor::settle()
{
    for (size_t i = 0; i < smoothed.size(); ++i)
        smoothed[i].setCurrentAndTargetValue (values[(size_t) smoothedParameters[i]]);

    crossover.settleAt (smoothed[frequencyLowValue].getTargetValue(), smoothed[frequencyHighValue].getTargetValue());
}

void Processor::setParameter (int index, float value)
{
    // Invalid input yields no value and is ignored. The tab selector is display-only and never
    // changes values.
    const auto v = conditionedValue (rows, index, value);

    if (!v || index == showTabIndex)
        return;

    values[(size_t) index] = *v;

    // Before prepare only values changes, because prepare seeds the smoothed values from values.
    if (const auto s = smoothedIndexOf (index); prepared && s >= 0)
        smoothed[(size_t) s].setTargetValue (values[(size_t) index]);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // At least two channels are needed. Further channels serve only as traces.
    if (numSamples < 1 || numChannels < 2 || channels == nullptr || channels[0] == nullptr || channels[1] == nullptr
        || !prepared)
        return;

    const auto t = values[timeIndex];
    // Maps time from -100..100 to a scale u. The range -100..0 gives 0.5..1 and 0..100 gives 1..4,
    // so both halves meet at u = 1 when time is 0.
    const auto u = t < 0.0 ? 0.5 + (t + 100.0) / 200.0 : 1.0 + 3.0 * t / 100.0;

    struct Timing
    {
        double attackMs, releaseMs;
    };

    // Indexed by unit through settingsOf. At time 0 (u = 1), the first two units get 2 ms attacks,
    // and the releases come out near 282, 50, 282, 25, 132 and 25 ms.
    const std::array<Timing, numUnits> timings{{
        {attackGrid (u + 1.0), releaseGrid (281.0 * u + 1.0)},
        {attackGrid (u + 1.0), releaseGrid (49.0 * u + 1.0)},
        {attackGrid (1.0), releaseGrid (281.0 * u + 1.0)},
        {attackGrid (1.0), releaseGrid (24.0 * u + 1.0)},
        {attackGrid (1.0), releaseGrid (131.0 * u + 1.0)},
        {attackGrid (1.0), releaseGrid (24.0 * u + 1.0)},
    }};

    // 6099 steps across 60 dB, about 0.0098 dB per step.
    const auto thresholdGrid = [] (double dB) { return snapToGrid (dB, -60.0, 0.0, 6099.0); };
    const std::array<double, numUnits> thresholds{
        thresholdGrid (values[lowUpwardIndex]),  thresholdGrid (values[lowDownIndex]),
        thresholdGrid (values[midUpwardIndex]),  thresholdGrid (values[midDownIndex]),
        thresholdGrid (values[highUpwardIndex]), thresholdGrid (values[highDownIndex]),
    };

    auto* const left = channels[0];
    auto* const right = channels[1];
    // Checked on the input before it is overwritten. The result tells recoverFromOutOfRangeState
    // where trouble began.
    const auto firstOutOfRange = findFirstOutOfRange (channels, 2, numSamples);
    // Optional meter channels: 2 receives the summed reduction and 3 to 5 receive the low, mid and
    // high reductions.
    double* const traces[4] = {numChannels > 2 ? channels[2] : nullptr, numChannels > 3 ? channels[3] : nullptr,
                               numChannels > 4 ? channels[4] : nullptr, numChannels > 5 ? channels[5] : nullptr};
    double bandMinimum[3] = {};

    // Makes the upward ratio run from 1 at zero amount to 4.1 at full amount.
    constexpr double upwardRatioSlope = 4.1 - 1.0;

    // Ratios and band gains follow the smoothed values; they are worked out again only when those move.
    double current[numSmoothed], previous[numSmoothed];
    double upwardRatio = 1.0, downwardRatios[3] = {}, inputGains[3] = {}, outputGains[3] = {};
    // NaN never compares equal, so the first updateBandValues call always computes.
    std::fill (std::begin (previous), std::end (previous), std::numeric_limits<double>::quiet_NaN());

    constexpr int chunk = DynamicsUnit::maximumBlock;
    double bands[3][2][chunk], upRatios[chunk], downRatios[3][chunk], bandOutputGains[3][chunk];
    double lifts[3][chunk], reductions[3][chunk];

    const auto updateBandValues = [&]
    {
        // Only amount and the band gains feed these values. The frequencies are handled by the
        // crossover.
        if (std::equal (std::begin (current) + amountValue, std::end (current), std::begin (previous) + amountValue))
            return;

        // At full amount, the downward ratios are 66.7 for low and mid and 100 for high. The
        // inputs get +5.2 dB and the outputs +10.3, +5.7 and +10.3 dB, on top of the band gain
        // parameters.
        const auto a = std::clamp (current[amountValue] / 100.0, 0.0, 1.0);
        upwardRatio = ratioGrid (1.0 + upwardRatioSlope * a);
        downwardRatios[0] = downwardRatios[1] = ratioGrid (1.0 + 65.7 * a);
        downwardRatios[2] = ratioGrid (1.0 + 99.0 * a);
        const double outputOffsets[3] = {9.3 * a, 4.7 * a, 9.3 * a};

        for (int band = 0; band < 3; ++band)
        {
            inputGains[band] = decibelsToGain (current[firstBandGainValue + 2 * band] + 1.0 + 4.2 * a);
            outputGains[band] = decibelsToGain (current[firstBandGainValue + 2 * band + 1] + 1.0 + outputOffsets[band]);
        }

        std::copy (std::begin (current), std::end (current), std::begin (previous));
    };

    // Chunks of 64 keep each call within the units' maximumBlock.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto length = std::min (chunk, numSamples - start);
        // Re-evaluated per chunk, so a glide that starts or ends mid-call switches paths at the
        // next chunk boundary.
        const auto resting =
            std::none_of (smoothed.begin(), smoothed.end(), [] (const auto& s) { return s.isSmoothing(); })
            && crossover.isSettledAt (smoothed[frequencyLowValue].getTargetValue(),
                                      smoothed[frequencyHighValue].getTargetValue());

        if (resting)
        {
            // Nothing moves: the values once, the crossover over the chunk with both channels together.
            for (size_t s = 0; s < smoothed.size(); ++s)
                current[s] = smoothed[s].getTargetValue();

            updateBandValues();
            // Valid only because the crossover is settled: it splits with fixed coefficients and
            // skips the per-sample glide.
            crossover.splitBlock (left + start, right + start, bands, length);
            std::fill (upRatios, upRatios + length, upwardRatio);

            for (int band = 0; band < 3; ++band)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < length; ++i)
                        bands[band][ch][i] *= inputGains[band];

                std::fill (downRatios[band], downRatios[band] + length, downwardRatios[band]);
                std::fill (bandOutputGains[band], bandOutputGains[band] + length, outputGains[band]);
            }
        }
        else
        {
            // Crossover and band gains, sample by sample.
            for (int i = 0; i < length; ++i)
            {
                // Every smoothed value advances one step per sample, including the frequencies the
                // crossover reads next.
                for (size_t s = 0; s < smoothed.size(); ++s)
                    current[s] = smoothed[s].getNextValue();

                // Glides the coefficients towards the current frequencies before this sample is
                // split.
                crossover.updateCoefficients (current[frequencyLowValue], current[frequencyHighValue]);
                updateBandValues();

                // Each channel index uses its own filter states, so the two calls must keep their
                // channel numbers.
                const auto leftBands = crossover.split (0, left[start + i]);
                const auto rightBands = crossover.split (1, right[start + i]);
                const double split[3][2] = {{leftBands.low, rightBands.low},
                                            {leftBands.mid, rightBands.mid},
                                            {leftBands.high, rightBands.high}};

                upRatios[i] = upwardRatio;

                for (int band = 0; band < 3; ++band)
                {
                    bands[band][0][i] = split[band][0] * inputGains[band];
                    bands[band][1][i] = split[band][1] * inputGains[band];
                    downRatios[band][i] = downwardRatios[band];
                    bandOutputGains[band][i] = outputGains[band];
                }
            }
        }

        // Each band through its upward, then its downward unit; the three bands side by side.
        double* const lefts[3] = {bands[0][0], bands[1][0], bands[2][0]};
        // The units process these arrays in place, so the downward units receive the upward units'
        // output.
        double* const rights[3] = {bands[0][1], bands[1][1], bands[2][1]};
        // Pairs a unit's threshold and timing with a per-sample ratio array.
        const auto settingsOf = [&] (int unit, const double* ratios) -> DynamicsUnit::BlockSettings {
            return {thresholds[(size_t) unit], ratios, timings[(size_t) unit].attackMs,
                    timings[(size_t) unit].releaseMs};
        };

        // Upward units first. Their lifts are computed, but only the downward reductions reach the
        // meters.
        DynamicsUnit::processBands (
            {&units[lowUp], &units[midUp], &units[highUp]}, lefts, rights, length,
            {settingsOf (lowUp, upRatios), settingsOf (midUp, upRatios), settingsOf (highUp, upRatios)},
            {lifts[0], lifts[1], lifts[2]});
        // Downward units second, sharing the in-place band arrays.
        DynamicsUnit::processBands ({&units[lowDown], &units[midDown], &units[highDown]}, lefts, rights, length,
                                    {settingsOf (lowDown, downRatios[0]), settingsOf (midDown, downRatios[1]),
                                     settingsOf (highDown, downRatios[2])},
                                    {reductions[0], reductions[1], reductions[2]});

        // The meters run in locals: the traces' stores could otherwise alias them.
        auto lowest = windowMinimum;
        // Carries the meter window across chunks and calls, so a window can span several process
        // calls.
        auto countdown = windowCountdown;
        double bandLowest[3] = {bandMinimum[0], bandMinimum[1], bandMinimum[2]};

        for (int i = 0; i < length; ++i)
        {
            double sumLeft = 0.0, sumRight = 0.0, total = 0.0;

            for (int band = 0; band < 3; ++band)
            {
                // Output gains apply as the bands are summed, after both units have run.
                sumLeft += bands[band][0][i] * bandOutputGains[band][i];
                sumRight += bands[band][1][i] * bandOutputGains[band][i];

                const auto reduction = reductions[band][i];
                // Sums the three bands' downward gains in dB. Each is 0 or below because every
                // ratio is at least 1.
                total += reduction;
                bandLowest[band] = std::min (bandLowest[band], reduction);

                if (traces[band + 1] != nullptr)
                    traces[band + 1][start + i] = reduction;
            }

            left[start + i] = sumLeft;
            right[start + i] = sumRight;

            if (traces[0] != nullptr)
                traces[0][start + i] = total;

            lowest = std::min (lowest, total);

            // Publishes the lowest summed reduction once per blockSize samples and then starts a
            // new window from 0 dB.
            if (--countdown <= 0)
            {
                publishGainReductionValue (0, lowest);
                lowest = 0.0;
                countdown = blockSize;
            }
        }

        // Writes the locals back so the next chunk and the next call continue the same window.
        windowMinimum = lowest;
        windowCountdown = countdown;
        std::copy (std::begin (bandLowest), std::end (bandLowest), std::begin (bandMinimum));
    }

    // The band meters report the lowest reduction of this call, floored at 0 dB because
    // bandMinimum starts at zero.
    for (int band = 0; band < 3; ++band)
        publishGainReductionValue (band + 1, bandMinimum[band]);

    recoverFromOutOfRangeState (channels, numChannels, numSamples, firstOutOfRange);
}

void Processor::recoverFromOutOfRangeState (double** channels, int numChannels, int numSamples,
                                            int firstOutOfRange) noexcept
{
    // Recovery is needed if the input had an out-of-range sample or any unit or crossover state
    // has left the audio range.
    const auto unitsInRange = std::all_of (units.begin(), units.end(), [] (const auto& u) { return u.isInRange(); });

    if (firstOutOfRange >= numSamples && unitsInRange && crossover.areStatesInRange())
        return;

    // Clears states but keeps coefficients and the smoothed values, so the next block starts from
    // silence at the same settings.
    crossover.clearStates();

    for (auto& unit : units)
        unit.clear();

    // Limited to the output channel count, so channels beyond it are left alone.
    silenceFromFirstOutOfRange (channels, std::min (numChannels, getNumOutputChannels()), numSamples, firstOutOfRange);
}

// Entry point that builds a Processor with this module's description.
CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Vott
