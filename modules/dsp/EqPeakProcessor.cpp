/*
 * Implements a stereo peaking EQ band with a fixed JSON description and parameter rows.
 * refreshCurrentFilter turns frequency, gain and Q into current's coefficients, redesigning only
 * when its cached inputs change, and uses an identity design at Nyquist or under pass-through. A
 * change while prepared copies current into outgoing, and process blends the two per sample until
 * the crossfade ends, then runs current alone. Bad input or state clears both filters and silences
 * from the first bad sample.
 */
#include "modules/dsp/EqPeakProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Tessavon::CppFx::EqPeak
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Eq Peak",
  "category": "EQ Kit",
  "description": "The EQ Peak module is a classic peaking filter for precise tonal shaping, offering control over frequency, Q, and gain.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "description": "Enables or disables the entire plugin device.",
      "displayName": "Enabled"
    },
    {
      "paramId": "eqPeak/frequency",
      "description": "Sets the cutoff frequency for the filter.",
      "displayName": "Frequency"
    },
    {
      "paramId": "eqPeak/q",
      "description": "Controls the peak or emphasis at the cutoff frequency.",
      "displayName": "Q"
    },
    {
      "paramId": "eqPeak/gain",
      "description": "Sets the amount of gain in dB for the EQ Band.",
      "displayName": "Gain"
    }
  ]
}
)";

// clang-format off
constexpr ParameterRow rows[Processor::numParameters] = {
    { "eqPeak/frequency", "Frequency", "Hz", 700.0, 20.0, 20000.0, 1.0, 0, "slider", "", 700.0, true },
    { "eqPeak/gain", "Gain", "dB", 0.0, -24.0, 24.0, 0.01, 2, "slider", "knobCenterFill", 0.0, false },
    { "eqPeak/q", "Q", "Q", 0.707, 0.1, 20.0, 0.001, 1, "slider", "knobCenterFill", 0.707, true },
};
// clang-format on
} // namespace

const char* Processor::getTypeId() const
{
    return ModuleTypes::eqPeakTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out);
}

void Processor::Filter::resetHistory() noexcept
{
    for (auto& c : channels)
        c.reset();
}

bool Processor::Filter::isInRange() const noexcept
{
    return channels[0].isInRange() && channels[1].isInRange();
}

double Processor::Filter::processSample (int channel, double x, bool passThrough) noexcept
{
    // Under pass-through the sample goes through passSample, and the coefficients are not applied.
    return passThrough ? channels[channel].passSample (x) : channels[channel].processSample (coefficients, x);
}

void Processor::refreshCurrentFilter() noexcept
{
    const auto rate = sanitiseSampleRate (sampleRate);
    // The cache compares these clamped values, so two settings that clamp alike share one design.
    const auto f = frequency < 1.0 ? 1.0 : std::min (frequency, rate / 2.0);
    const auto designQ = q > 1.0e-9 ? q : 1.0e-9;
    const auto passThrough = passThroughDecision();

    // This runs from every block and every setParameter, so the unchanged case must return without
    // redesigning; the rate is part of the key, so a new rate forces a fresh design.
    if (cache.valid && cache.frequency == f && cache.gain == gain && cache.q == designQ && cache.sampleRate == rate
        && cache.passThrough == passThrough)
        return;

    // At half the rate the bell's poles and zeros coincide on z = -1: the design is the identity,
    // which the formula would only reach through an undamped double pole.
    if (passThrough || f >= rate / 2.0)
    {
        current.coefficients = BiquadCoefficients::identity();
    }
    else
    {
        const auto w = 2.0 * juce::MathConstants<double>::pi * f / rate;
        // The peak design takes the square root of the linear gain, 10^(gain/40): +12 dB gives
        // 10^0.3 ≈ 1.995.
        current.coefficients = BiquadCoefficients::makePeak (w, designQ, std::pow (10.0, gain / 40.0));
    }

    cache = {f, gain, designQ, rate, passThrough, true};
}

void Processor::startCrossfade() noexcept
{
    // Changes that arrive together blend from the filter that was playing, not from a half-changed one.
    if (crossfade.isAtStart())
        return;

    // Brings current up to date first, so outgoing is exactly the filter that has been playing.
    refreshCurrentFilter();
    outgoing = current;
    // The outgoing copy runs as pass-through only while gain is 0 now and has stayed 0 through
    // every block since the last reset.
    outgoingIsPassThrough = gain == 0.0 && passThroughSinceReset;
    crossfade.start (sampleRate);
}

void Processor::stopAndClear() noexcept
{
    current.resetHistory();
    outgoing.resetHistory();
    crossfade.stop();
    // Clearing starts a fresh pass-through record, true only if gain is 0 at this point.
    passThroughSinceReset = gain == 0.0;
}

void Processor::prepare (double newSampleRate, int)
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    stopAndClear();
    // Invalidating the cache forces a redesign even when every cached input matches.
    cache.valid = false;
    refreshCurrentFilter();
    prepared = true;
}

void Processor::release()
{
    prepared = false;
    stopAndClear();
}

void Processor::settle()
{
    crossfade.stop();
}

void Processor::setParameter (int index, float value)
{
    const auto v = conditionedValue (rows, index, value);

    if (!v)
        return;

    const auto conditioned = *v;
    // Any accepted index that is neither frequency nor gain is taken as Q.
    auto& target = index == frequencyIndex ? frequency : (index == gainIndex ? gain : q);

    // The crossfade starts before the value is stored, so outgoing holds the old settings; an
    // unchanged value or an unprepared module starts none.
    if (conditioned != target && prepared)
        startCrossfade();

    target = conditioned;
    // This runs even for an unchanged value, where the cache makes it a no-op.
    refreshCurrentFilter();
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    if (!prepared)
        prepare (sampleRate, numSamples);

    // Refreshed first so that the pass-through choice read below matches the present settings.
    refreshCurrentFilter();

    if (gain != 0.0)
        passThroughSinceReset = false;

    const auto numProcessed = std::min (numChannels, 2);
    const auto firstOutOfRange = findFirstOutOfRange (channels, numProcessed, numSamples);
    // Read once, so the whole block, crossfade included, uses one pass-through choice.
    const auto passThrough = cache.passThrough;
    int i = 0;

    for (; i < numSamples && crossfade.isRunning(); ++i)
    {
        const auto t = crossfade.weight();

        for (int ch = 0; ch < numProcessed; ++ch)
        {
            if (auto* data = channels[ch])
            {
                const auto x = data[i];
                const auto yNew = current.processSample (ch, x, passThrough);
                const auto yOld = outgoing.processSample (ch, x, outgoingIsPassThrough);
                data[i] = yOld + (yNew - yOld) * t;
            }
        }

        crossfade.advance();
    }

    auto* left = channels[0] != nullptr ? channels[0] + i : nullptr;
    auto* right = numProcessed > 1 && channels[1] != nullptr ? channels[1] + i : nullptr;

    // The rest of the block from i runs through current alone, either as a biquad pair or as
    // per-channel pass blocks; null channels are skipped.
    if (!passThrough)
    {
        DirectFormBiquad::processPair (current.coefficients, current.channels, left, right, numSamples - i);
    }
    else
    {
        if (left != nullptr)
            current.channels[0].passBlock (left, numSamples - i);

        if (right != nullptr)
            current.channels[1].passBlock (right, numSamples - i);
    }

    // Both histories are cleared so the bad values do not carry into later blocks, and output is
    // silenced from the first bad input sample.
    if (firstOutOfRange < numSamples || !current.isInRange() || !outgoing.isInRange())
    {
        current.resetHistory();
        outgoing.resetHistory();
        silenceFromFirstOutOfRange (channels, numProcessed, numSamples, firstOutOfRange);
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqPeak
