/*
 * Implements a stereo low cut that runs either a one-pole high-pass (slope 0) or a biquad
 * high-pass (slope 1), with a fixed JSON description and parameter rows. Each Filter holds
 * coefficients and per-channel state for both forms. current plays the present settings, and
 * outgoing is a copy taken when a change starts. process blends the two per sample until the
 * crossfade ends, then runs current alone. setParameter starts the crossfade before storing the
 * new value, so that the copy holds the old filter.
 */
#include "modules/dsp/EqLowCutProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Tessavon::CppFx::EqLowCut
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Eq Low Cut",
  "category": "EQ Kit",
  "description": "The EQ Low Cut module is a classic filter for removing unwanted low frequencies, offering precise control over cutoff, Q, and slope.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "description": "Enables or disables the entire plugin device.",
      "displayName": "Enabled"
    },
    {
      "paramId": "eqLowCut/frequency",
      "description": "Sets the cutoff frequency for the filter.",
      "displayName": "Frequency"
    },
    {
      "paramId": "eqLowCut/q",
      "description": "Controls the peak or emphasis at the cutoff frequency.",
      "displayName": "Q"
    },
    {
      "paramId": "eqLowCut/slope",
      "description": "Adjusts the steepness of the filter curve.",
      "displayName": "Slope"
    }
  ]
}
)";

// clang-format off
constexpr ParameterRow rows[Processor::numParameters] = {
    { "eqLowCut/frequency", "Frequency", "Hz", 200.0, 20.0, 20000.0, 1.0, 0, "slider", "", 700.0, true },
    { "eqLowCut/q", "Q", "Q", 0.707, 0.1, 2.0, 0.001, 1, "slider", "knobCenterFill", 0.707, true },
    { "eqLowCut/slope", "Slope", "", 1.0, 0.0, 1.0, 1.0, 2, "list", "", 0.0, false },
};
// clang-format on

constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
} // namespace

const char* Processor::getTypeId() const
{
    return ModuleTypes::eqLowCutTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  if (row == slopeIndex)
                                  {
                                      // Choice 0 is the one-pole, which ignores Q, so it is
                                      // grouped with "NONE"; choice 1, the biquad, is grouped with
                                      // "q".
                                      spec.choices[0] = "db6";
                                      spec.choices[1] = "dB12";
                                      spec.choiceGroups[0][0] = "NONE";
                                      spec.choiceGroups[1][0] = "q";
                                  }
                              });
}

void Processor::Filter::resetState() noexcept
{
    for (auto& b : biquads)
        b.reset();

    onePoleStates[0] = onePoleStates[1] = 0.0;
}

bool Processor::Filter::isInRange() const noexcept
{
    return biquads[0].isInRange() && biquads[1].isInRange() && areInAudioRange (onePoleStates[0], onePoleStates[1]);
}

double Processor::Filter::processSample (int channel, double x, int filterSlope, double g) noexcept
{
    // lp is a running low-pass average and x minus it is the high-pass: with g = 0.1 and a step to
    // x = 1 from rest, lp becomes 0.1 and the output 0.9, then lp climbs toward 1 and the output
    // decays to 0.
    if (filterSlope <= 0)
    {
        auto& lp = onePoleStates[channel];
        lp = g * x + (1.0 - g) * lp;
        return x - lp;
    }

    return biquads[channel].processSample (coefficients, x);
}

void Processor::Filter::processPair (double* left, double* right, int numSamples, int filterSlope, double g) noexcept
{
    if (filterSlope > 0)
    {
        DirectFormBiquad::processPair (coefficients, biquads, left, right, numSamples);
        return;
    }

    double* const data[] = {left, right};

    for (int ch = 0; ch < 2; ++ch)
    {
        if (data[ch] == nullptr)
            continue;

        // State stays in a local across the loop and is written back once, so the next block
        // continues where this one ended.
        auto lp = onePoleStates[ch];

        for (int i = 0; i < numSamples; ++i)
        {
            lp = g * data[ch][i] + (1.0 - g) * lp;
            data[ch][i] -= lp;
        }

        onePoleStates[ch] = lp;
    }
}

void Processor::designBiquad() noexcept
{
    const auto rate = sanitiseSampleRate (sampleRate);
    // Frequency is held between 1 Hz and Nyquist and Q above zero before designing; this runs for
    // either slope, so switching to the biquad finds coefficients already matching frequency and
    // Q.
    const auto f = frequency < 1.0 ? 1.0 : std::min (frequency, rate / 2.0);
    current.coefficients = BiquadCoefficients::makeHighPass (twoPi * f / rate, std::max (q, 1.0e-9));

    // At the Nyquist frequency the high-pass has a double pole on z = -1 that would grow any
    // history left by another design without bound; from rest it stays silent.
    if (f >= rate / 2.0)
        for (auto& b : current.biquads)
            b.reset();
}

double Processor::onePoleCoefficient() const noexcept
{
    const auto nyquist = sampleRate > 0.0 ? sampleRate / 2.0 : 22050.0;
    const auto f = frequency < 1.0 ? 1.0 : std::min (frequency, nyquist);
    // g = 1 - exp(-2πf/sampleRate): at 200 Hz and 44100 Hz, 2π·200/44100 ≈ 0.0285 and g ≈ 0.0281.
    // The clamp keeps g strictly between 0 and 1 so lp never freezes or simply copies the input.
    return std::clamp (1.0 - std::exp (-twoPi * f / sampleRate), 0.00001, 0.99999);
}

void Processor::startCrossfade() noexcept
{
    // Changes that arrive together blend from the filter that was playing, not from a half-changed one.
    if (crossfade.isAtStart())
        return;

    // The copy includes history, so the old filter carries on from exactly where it was; its g and
    // slope are frozen here because the members are about to change.
    outgoing = current;
    outgoingG = onePoleCoefficient();
    outgoingSlope = slope;
    crossfade.start (sampleRate);
}

void Processor::stopAndClear() noexcept
{
    crossfade.stop();
    current.resetState();
    outgoing.resetState();
}

void Processor::prepare (double newSampleRate, int)
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    // The design depends on the rate, so it is redone for the new rate before the histories are
    // cleared.
    designBiquad();
    stopAndClear();
    prepared = true;
}

void Processor::release()
{
    prepared = false;
    stopAndClear();
}

void Processor::settle()
{
    // Ends the blend at once; current keeps its history and outgoing is no longer read.
    crossfade.stop();
}

void Processor::setParameter (int index, float value)
{
    // An empty result means the index or value was rejected, and nothing changes.
    const auto v = conditionedValue (rows, index, value);

    if (!v)
        return;

    const auto conditioned = *v;

    if (index == slopeIndex)
    {
        const auto newSlope = (int) conditioned;

        if (newSlope == slope)
            return;

        // Before prepare there is no running audio to blend from, so the change applies directly.
        if (prepared)
            startCrossfade();

        slope = newSlope;
        // The new form starts from rest because its state sat unused under the other slope; no
        // redesign is needed since frequency and Q are unchanged.
        current.resetState();
        return;
    }

    auto& target = index == frequencyIndex ? frequency : q;

    // Repeating the stored value starts no crossfade and no redesign.
    if (conditioned == target)
        return;

    if (prepared)
        startCrossfade();

    target = conditioned;
    designBiquad();
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    // An unprepared module prepares itself with the last rate it had, 44100 Hz at first.
    if (!prepared)
        prepare (sampleRate, numSamples);

    const juce::ScopedNoDenormals noDenormals;

    // g follows the current frequency once per block; outgoing keeps the g frozen when its
    // crossfade began.
    const auto g = onePoleCoefficient();
    const auto numProcessed = std::min (numChannels, 2);
    // Input is scanned before filtering overwrites it; a result below numSamples marks the first
    // bad input sample.
    const auto firstOutOfRange = findFirstOutOfRange (channels, numProcessed, numSamples);
    int i = 0;

    for (; i < numSamples && crossfade.isRunning(); ++i)
    {
        const auto t = crossfade.weight();

        for (int ch = 0; ch < numProcessed; ++ch)
        {
            if (auto* data = channels[ch])
            {
                const auto x = data[i];
                const auto yNew = current.processSample (ch, x, slope, g);
                const auto yOld = outgoing.processSample (ch, x, outgoingSlope, outgoingG);
                // Linear blend from old to new: with yOld 0.2, yNew 0.6 and weight 0.25 the output
                // is 0.3.
                data[i] = yOld + (yNew - yOld) * t;
            }
        }

        crossfade.advance();
    }

    // The rest of the block from i, all of it when no crossfade runs, goes through current alone;
    // a null or absent second channel is passed as null and skipped.
    auto* left = channels[0] != nullptr ? channels[0] + i : nullptr;
    auto* right = numProcessed > 1 && channels[1] != nullptr ? channels[1] + i : nullptr;
    current.processPair (left, right, numSamples - i, slope, g);

    // Bad input, or state that has left its range, clears both filters so nothing carries into
    // later blocks, and output is silenced from the first bad input sample.
    if (firstOutOfRange < numSamples || !current.isInRange() || !outgoing.isInRange())
    {
        current.resetState();
        outgoing.resetState();
        silenceFromFirstOutOfRange (channels, numProcessed, numSamples, firstOutOfRange);
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqLowCut
