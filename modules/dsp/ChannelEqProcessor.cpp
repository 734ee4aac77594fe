/*
 * Applies a stereo console-style EQ: a switchable high-pass, a low shelf, two bells and a high
 * shelf, run in series. setParameter conditions each value and stores it in parameterValues, and
 * process then sets it as a smoother target. When no smoother is ramping, the coefficients are
 * refreshed once and the block goes through the wide Kernel, with processChainPair finishing
 * whatever it leaves. When a smoother is ramping, every sample steps the smoothers and redesigns
 * only the sections whose inputs moved. All paths share filterState, which
 * recoverFromOutOfRangeState clears after a block whose input or histories left the audio range.
 */
#include "modules/dsp/ChannelEqProcessor.h"

#include "modules/dsp/ChannelEqKernel.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tessavon::CppFx::ChannelEq
{
namespace
{
// Metadata that create hands to createModule; each tooltip's paramId matches an id in rows.
constexpr std::string_view description = R"json({
  "moduleName": "Channel Eq",
  "category": "Filters & EQ",
  "description": "The Channel EQ module is a simplified equalizer inspired by classic console channel strips, featuring internal dynamic Q behavior for smooth, musical tone shaping.",
  "tooltips": [
    {
      "paramId": "channelEq/highMidGain",
      "description": "Adjust the High-Mid band gain.",
      "displayName": "High Mid Gain"
    },
    {
      "paramId": "channelEq/highMidHz",
      "description": "Set the High-Mid band frequency.",
      "displayName": "High Mid Hz"
    },
    {
      "paramId": "channelEq/highShelfGain",
      "description": "Adjust the high-shelf gain.",
      "displayName": "High Shelf Gain"
    },
    {
      "paramId": "channelEq/highShelfHz",
      "description": "Set the high-shelf frequency.",
      "displayName": "High Shelf Hz"
    },
    {
      "paramId": "channelEq/highpass",
      "description": "Set the high-pass filter cutoff frequency.",
      "displayName": "Highpass"
    },
    {
      "paramId": "channelEq/highpassPower",
      "description": "Toggle the high-pass filter.",
      "displayName": "Highpass Power"
    },
    {
      "paramId": "channelEq/lowMidGain",
      "description": "Adjust the Low-Mid band gain.",
      "displayName": "Low Mid Gain"
    },
    {
      "paramId": "channelEq/lowMidHz",
      "description": "Set the Low-Mid band frequency.",
      "displayName": "Low Mid Hz"
    },
    {
      "paramId": "channelEq/lowShelfGain",
      "description": "Adjust the low-shelf gain.",
      "displayName": "Low Shelf Gain"
    },
    {
      "paramId": "channelEq/lowShelfHz",
      "description": "Set the low-shelf frequency.",
      "displayName": "Low Shelf Hz"
    },
    {
      "paramId": "device/enabled",
      "description": "Enables or disables the entire plugin device.",
      "displayName": "Enabled"
    }
  ]
})json";

// id, name, unit, default, minimum, maximum, step, position, widget, style, skew centre, has skew
constexpr ParameterRow rows[Processor::numParameters] = {
    {"channelEq/highpassPower", "HighpassPower", "", 0.0, 0.0, 1.0, 1.0, 1, "toggle", "", 0.0, false},
    {"channelEq/highpass", "Highpass", "Hz", 20.0, 20.0, 20000.0, 1.0, 0, "slider", "", 500.0, true},
    {"channelEq/lowShelfHz", "Low Shelf Hz", "Hz", 250.0, 20.0, 500.0, 1.0, 3, "slider", "", 0.0, false},
    {"channelEq/lowShelfGain", "Low Shelf Gain", "dB", 0.0, -12.0, 12.0, 0.01, 2, "slider", "knobCenterFill", 0.0,
     false},
    {"channelEq/lowMidHz", "Low Mid Hz", "Hz", 250.0, 30.0, 730.0, 1.0, 5, "slider", "", 250.0, true},
    {"channelEq/lowMidGain", "Low Mid Gain", "dB", 0.0, -12.0, 12.0, 0.01, 4, "slider", "knobCenterFill", 0.0, false},
    {"channelEq/highMidHz", "High Mid Hz", "Hz", 2000.0, 250.0, 10700.0, 1.0, 7, "slider", "", 2000.0, true},
    {"channelEq/highMidGain", "High Mid Gain", "dB", 0.0, -12.0, 12.0, 0.01, 6, "slider", "knobCenterFill", 0.0, false},
    {"channelEq/highShelfHz", "High Shelf Hz", "Hz", 4400.0, 2200.0, 5400.0, 1.0, 9, "slider", "", 0.0, false},
    {"channelEq/highShelfGain", "High Shelf Gain", "dB", 0.0, -12.0, 12.0, 0.01, 8, "slider", "knobCenterFill", 0.0,
     false},
};

// Fixed Q of the high-pass section, so its alpha is sin(w0) / 1.52.
constexpr double highpassQ = 0.76;
// setParameter clamps the high-pass frequency into 24–400 Hz, narrower than the row's 20–20000
// range; a host value of 1000 is stored as 400.
constexpr double minimumHighpassHz = 24.0;
constexpr double maximumHighpassHz = 400.0;

struct Angle
{
    double c, s;
};

// Returns the cosine and sine of the section's normalised angle. The frequency is capped by
// maximumDesignFrequency, and anything under 1 Hz is designed at 1 Hz. For example, 1000 Hz at
// 48000 gives w0 ≈ 0.1309, c ≈ 0.9914 and s ≈ 0.1305.
Angle angle (double frequency, double sampleRate) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    const auto f = std::min (frequency, maximumDesignFrequency (sampleRate));
    const auto w0 = f < 1.0 ? twoPi / sampleRate : twoPi * f / sampleRate;
    return {std::cos (w0), std::sin (w0)};
}

// Divides through by a0 so the recursion's own a0 is 1, in the order b0, b1, b2, a1, a2 that
// BiquadCoefficients takes.
Processor::Coefficients normalise (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Second-order high-pass: the numerator has zeros at DC, and alpha sets the damping from
// highpassQ.
Processor::Coefficients highpassSection (double frequency, double sampleRate) noexcept
{
    const auto [c, s] = angle (frequency, sampleRate);
    const auto alpha = s / (2.0 * highpassQ);
    return normalise ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

Processor::Coefficients lowShelfSection (double frequency, double gain, double sampleRate) noexcept
{
    const auto [c, s] = angle (frequency, sampleRate);
    // A is 10^(gain/40), the square root of the linear gain; +12 dB gives A ≈ 1.995. At 0 dB A is
    // 1, every b equals its matching a, and the section passes the signal unchanged.
    const auto A = std::sqrt (std::pow (10.0, gain / 20.0));
    // The root's argument simplifies to 2A, so k is sqrt(2A)·s; the max only keeps rounding from
    // driving it negative.
    const auto k = std::sqrt (std::max (0.0, A * A + 1.0 - (A - 1.0) * (A - 1.0))) * s;
    return normalise (A * ((A + 1.0) - (A - 1.0) * c + k), 2.0 * A * ((A - 1.0) - (A + 1.0) * c),
                      A * ((A + 1.0) - (A - 1.0) * c - k), (A + 1.0) + (A - 1.0) * c + k,
                      -2.0 * ((A - 1.0) + (A + 1.0) * c), (A + 1.0) + (A - 1.0) * c - k);
}

Processor::Coefficients bellSection (double frequency, double gain, double q, double sampleRate) noexcept
{
    const auto [c, s] = angle (frequency, sampleRate);
    const auto A = std::sqrt (std::pow (10.0, gain / 20.0));
    const auto alpha = s / (2.0 * q);
    // Guards the division should A come out as zero.
    const auto alphaOverA = A == 0.0 ? 0.0 : alpha / A;
    return normalise (1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alphaOverA, -2.0 * c, 1.0 - alphaOverA);
}

Processor::Coefficients highShelfSection (double frequency, double gain, double slope, double sampleRate) noexcept
{
    const auto [c, s] = angle (frequency, sampleRate);
    const auto A = std::sqrt (std::pow (10.0, gain / 20.0));
    // Slope divides the A² + 1 term, so a slope of 1 matches the low shelf's k and smaller slopes
    // raise it. At 0 dB with slope 0.346, k ≈ 2.404·s; a negative argument is floored at 0.
    const auto k = std::sqrt (std::max (0.0, (A * A + 1.0) / slope - (A - 1.0) * (A - 1.0))) * s;
    return normalise (A * ((A + 1.0) + (A - 1.0) * c + k), -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
                      A * ((A + 1.0) + (A - 1.0) * c - k), (A + 1.0) - (A - 1.0) * c + k,
                      2.0 * ((A - 1.0) - (A + 1.0) * c), (A + 1.0) - (A - 1.0) * c - k);
}

} // namespace

// Q rises linearly with |gain|, from 0.662 at 0 dB to 1.3779 at ±12 dB; 6 dB gives about 1.020. A
// not-a-number gain yields 1e-9, because std::max returns its first argument when the comparison
// fails.
double Processor::lowMidQ (double gainDecibels) noexcept
{
    return std::max (1.0e-9, 0.662 + (1.3779 - 0.662) * std::abs (gainDecibels) / 12.0);
}

// Same shape as lowMidQ but narrower, from 0.662 at 0 dB to 0.719 at ±12 dB.
double Processor::highMidQ (double gainDecibels) noexcept
{
    return std::max (1.0e-9, 0.662 + (0.719 - 0.662) * std::abs (gainDecibels) / 12.0);
}

double Processor::highShelfSlope (double gainDecibels) noexcept
{
    const auto magnitude = std::abs (gainDecibels);
    // Up to 6 dB the slope grows as 0.346·10^(0.025·|gain|), reaching about 0.489 at 6 dB. Above 6
    // dB it is 0.346.
    const auto slope = magnitude <= 6.0 ? 0.346 * std::pow (10.0, 0.025 * magnitude) : 0.346;
    return std::max (1.0e-9, slope);
}

Processor::Coefficients Processor::designSection (int section, const std::array<double, numParameters>& p,
                                                  double fs) noexcept
{
    // Sections read parameters 2i and 2i + 1, matching refreshCoefficients. The default branch
    // serves section 4 and any other index.
    switch (section)
    {
        case 0:
            return highpassSection (p[highpass], fs);
        case 1:
            return lowShelfSection (p[lowShelfHz], p[lowShelfGain], fs);
        case 2:
            return bellSection (p[lowMidHz], p[lowMidGain], lowMidQ (p[lowMidGain]), fs);
        case 3:
            return bellSection (p[highMidHz], p[highMidGain], highMidQ (p[highMidGain]), fs);
        default:
            return highShelfSection (p[highShelfHz], p[highShelfGain], highShelfSlope (p[highShelfGain]), fs);
    }
}

void Processor::refreshCoefficients() noexcept
{
    // Section i reads parameters 2i and 2i + 1; only sections whose inputs moved are redesigned.
    const auto values = currentValues();

    for (size_t i = 0; i < coefficients.size(); ++i)
    {
        const auto a = 2 * i, b = 2 * i + 1;

        // After prepareAt, designedValues holds NaN, which never compares equal, so the first
        // refresh designs all five sections.
        if (values[a] != designedValues[a] || values[b] != designedValues[b])
        {
            coefficients[i] = designSection ((int) i, values, sampleRate);
            designedValues[a] = values[a];
            designedValues[b] = values[b];
        }
    }
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::channelEqTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  // Only the toggle row gets choice labels; the others keep what
                                  // fillParameterInfo gives.
                                  if (row == highpassPower)
                                  {
                                      spec.choices[0] = "Off";
                                      spec.choices[1] = "On";
                                  }
                              });
}

// The maximum block size is ignored; nothing here is sized per block.
void Processor::prepare (double newSampleRate, int)
{
    prepareAt (newSampleRate);
}

void Processor::settle()
{
    // Drops any ramp in progress, so the next process sees no smoothing and refreshes the
    // coefficients once for the whole block.
    for (size_t i = 0; i < smoothers.size(); ++i)
        smoothers[i].setCurrentAndTargetValue (parameterValues[i]);
}

void Processor::prepareAt (double newSampleRate) noexcept
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    filterState = {};
    // NaN forces refreshCoefficients to redesign every section at the new rate.
    designedValues.fill (std::numeric_limits<double>::quiet_NaN());

    // Gains and the power toggle ramp over 10 ms and frequencies over 30 ms, floored to whole
    // samples: 480 and 1440 at 48000.
    const auto shortRamp = (int) std::floor (0.01 * sampleRate);
    const auto longRamp = (int) std::floor (0.03 * sampleRate);

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        const auto isFrequency =
            i == highpass || i == lowShelfHz || i == lowMidHz || i == highMidHz || i == highShelfHz;
        smoothers[i].reset (isFrequency ? longRamp : shortRamp);
        // Smoothers start at the stored values, so a fresh prepare does not glide in from zero.
        smoothers[i].setCurrentAndTargetValue (parameterValues[i]);
    }

    prepared = true;
}

void Processor::release()
{
    // The next process calls prepareAt at the stored rate, which clears the histories and
    // redesigns every section.
    prepared = false;
}

void Processor::setParameter (int index, float value)
{
    // An empty result from conditionedValue leaves the stored value untouched. A value stored here
    // reaches the audio only once process sets it as a smoother target.
    auto v = conditionedValue (rows, index, value);

    if (!v)
        return;

    if (index == highpass)
        v = std::clamp (*v, minimumHighpassHz, maximumHighpassHz);

    parameterValues[(size_t) index] = *v;
}

std::array<double, Processor::numParameters> Processor::currentValues() const noexcept
{
    std::array<double, numParameters> values;

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = smoothers[i].getCurrentValue();

    return values;
}

double Processor::processChain (ChannelState& state, const SectionCoefficients& c, double x,
                                double highpassWeight) noexcept
{
    // The high-pass always runs, so its history stays current even when weight 0 passes x through
    // unchanged. Weight 1 gives the filtered signal, and 0.5 gives the midpoint.
    const auto filtered = state[0].processSampleFlushingHistory (c[0], x);
    auto y = x + (filtered - x) * highpassWeight;

    for (size_t i = 1; i < state.size(); ++i)
        y = state[i].processSampleFlushingHistory (c[i], y);

    return y;
}

void Processor::processChainPair (double* left, double* right, int numSamples, double highpassWeight) noexcept
{
    using Pair = DirectFormBiquad::PairHistory;
    // Each section's coefficients are broadcast so one register carries the left and right lanes
    // together.
    const Pair::Coefficients c[] = {Pair::Coefficients (coefficients[0]), Pair::Coefficients (coefficients[1]),
                                    Pair::Coefficients (coefficients[2]), Pair::Coefficients (coefficients[3]),
                                    Pair::Coefficients (coefficients[4])};
    const auto weight = splat (highpassWeight);

    struct Chain
    {
        // The pairs load both channels' histories from filterState, and the loop at the end stores
        // them back, so the scalar and Kernel paths continue from the same state.
        Pair sections[5];
    } chain{{{filterState[0][0], filterState[1][0]},
             {filterState[0][1], filterState[1][1]},
             {filterState[0][2], filterState[1][2]},
             {filterState[0][3], filterState[1][3]},
             {filterState[0][4], filterState[1][4]}}};

    // The first lambda runs the sections without flushing and raises small when any lane of any
    // section's output falls below 1e-20. The second flushes histories exactly as processChain
    // does.
    DirectFormBiquad::runFlushingPairs (
        chain, left, right, numSamples,
        [&c, weight] (Chain& state, DoublePair x, bool& small)
        {
            const auto filtered = state.sections[0].processUnflushed (c[0], x);
            small |= hasLaneBelow (filtered, 1.0e-20);
            auto y = x + (filtered - x) * weight;

            for (size_t i = 1; i < 5; ++i)
            {
                y = state.sections[i].processUnflushed (c[i], y);
                small |= hasLaneBelow (y, 1.0e-20);
            }

            return y;
        },
        [&c, weight] (Chain& state, DoublePair x)
        {
            const auto filtered = state.sections[0].processFlushingHistory (c[0], x);
            auto y = x + (filtered - x) * weight;

            for (size_t i = 1; i < 5; ++i)
                y = state.sections[i].processFlushingHistory (c[i], y);

            return y;
        });

    for (size_t i = 0; i < 5; ++i)
        chain.sections[i].storeTo (filterState[0][i], filterState[1][i]);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // Fewer than two channels or an empty block leaves the buffers and state untouched.
    if (channels == nullptr || numChannels < 2 || numSamples <= 0)
        return;

    if (!prepared)
        prepareAt (sampleRate);

    // Scanned before filtering because the output overwrites the input in place.
    const auto firstOutOfRange = findFirstOutOfRange (channels, 2, numSamples);
    bool ramping = false;

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        smoothers[i].setTargetValue (parameterValues[i]);
        ramping = ramping || smoothers[i].isSmoothing();
    }

    // With every smoother settled, the coefficients are fixed for the block, so the vector paths
    // can run it whole.
    if (!ramping)
    {
        refreshCoefficients();
        const auto weight = std::clamp (smoothers[highpassPower].getCurrentValue(), 0.0, 1.0);

        // The Kernel needs two distinct channels. It returns how many samples it ran, and
        // processChainPair continues from that point with the same histories; without wide vectors
        // the Kernel runs 0 samples and the pair path takes the whole block.
        if (channels[0] != nullptr && channels[1] != nullptr && channels[0] != channels[1])
        {
            const auto done = Kernel::process (coefficients, weight, filterState[0], filterState[1], channels[0],
                                               channels[1], numSamples);

            if (done < numSamples)
                processChainPair (channels[0] + done, channels[1] + done, numSamples - done, weight);
        }
        else
        {
            // A null channel is skipped while the other keeps its own history.
            for (size_t ch = 0; ch < 2; ++ch)
                if (auto* data = channels[ch])
                    for (int n = 0; n < numSamples; ++n)
                        data[n] = processChain (filterState[ch], coefficients, data[n], weight);
        }
    }
    else
    {
        // Each sample advances every smoother once before the redesign, so coefficients track the
        // ramp sample by sample. The power toggle's weight ramps too, crossfading in and out of
        // the high-pass over 10 ms.
        for (int n = 0; n < numSamples; ++n)
        {
            for (auto& smoother : smoothers)
                smoother.getNextValue();

            refreshCoefficients();
            const auto weight = std::clamp (smoothers[highpassPower].getCurrentValue(), 0.0, 1.0);

            for (size_t ch = 0; ch < 2; ++ch)
                if (auto* data = channels[ch])
                    data[n] = processChain (filterState[ch], coefficients, data[n], weight);
        }
    }

    recoverFromOutOfRangeState (channels, numSamples, firstOutOfRange);
}

void Processor::recoverFromOutOfRangeState (double** channels, int numSamples, int firstOutOfRange) noexcept
{
    // Any one section of either channel failing isInRange is enough to trigger the reset.
    const auto statesInRange =
        std::all_of (filterState.begin(), filterState.end(),
                     [] (const auto& channel) {
                         return std::all_of (channel.begin(), channel.end(),
                                             [] (const auto& section) { return section.isInRange(); });
                     });

    // Returns only when every history is in range and the first out-of-range index lies at or past
    // the block's end.
    if (statesInRange && firstOutOfRange >= numSamples)
        return;

    // Histories are cleared before silencing, so the next block starts from zero state.
    filterState = {};
    silenceFromFirstOutOfRange (channels, 2, numSamples, firstOutOfRange);
}

CppModuleProcessor* create()
{
    // Builds a processor that carries the module's JSON description.
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::ChannelEq
