/*
 * Implements the band-pass module. A parameter change made after prepare first freezes a copy of
 * the playing filter set for a crossfade. designCurrentSet then redesigns the current set from
 * frequency, Q and slope, and skips the work when its cache matches. Each block runs both channels
 * together in processSteadyPair when no crossfade runs, or runs sample by sample in
 * processBySample, which blends the outgoing and current sets. A one-pole glide moves the output
 * gain towards the normalisation that puts the centre at unity. Out-of-range input or state clears
 * both sets.
 */
#include "modules/dsp/EqBandPassProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace Tessavon::CppFx::EqBandPass
{
namespace
{
// JSON description passed to createModule, with the display name, category, text and one tooltip
// per parameter id, including device/enabled.
constexpr std::string_view description = R"({
  "moduleName": "Eq Band Pass",
  "category": "EQ Kit",
  "description": "The EQ Band Pass module isolates a specific range of frequencies, attenuating content above and below the selected band. Control the center frequency, bandwidth (via Q), and slope for precise tonal shaping without added resonance.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "description": "Enables or disables the entire plugin device.",
      "displayName": "Enabled"
    },
    {
      "paramId": "eqBandPass/frequency",
      "description": "Sets the center frequency of the band being isolated.",
      "displayName": "Frequency"
    },
    {
      "paramId": "eqBandPass/q",
      "description": "Controls the bandwidth of the band. Higher Q makes the band narrower, lower Q makes it wider.",
      "displayName": "Q"
    },
    {
      "paramId": "eqBandPass/slope",
      "description": "Adjusts how steeply frequencies outside the band are attenuated.",
      "displayName": "Slope"
    }
  ]
}
)";

// clang-format off
constexpr ParameterRow rows[Processor::numParameters] = {
    { "eqBandPass/frequency", "Frequency", "Hz", 200.0, 20.0, 20000.0, 1.0, 0, "slider", "", 700.0, true },
    { "eqBandPass/q", "Q", "Q", 0.707, 0.1, 4.0, 0.001, 1, "slider", "knobCenterFill", 0.707, true },
    { "eqBandPass/slope", "Slope", "", 1.0, 0.0, 3.0, 1.0, 2, "list", "", 0.0, false },
};
// clang-format on

// Butterworth section Qs per slope, highest first.
constexpr double sectionQs[4][Processor::maxSections] = {
    {0.70710678},
    {1.30656296, 0.5411961},
    {1.93185165, 0.70710678, 0.51763809},
    {2.56291545, 0.89997622, 0.60134489, 0.50979558},
};

// Divided by the rate, this turns a frequency in Hz into radians per sample for the biquad
// designs.
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// Expands the index pack into one pair-coefficient entry per used section; with three sections it
// reads set[0] to set[2] and nothing beyond.
template <size_t... k>
std::array<TransposedBiquad::PairState::Coefficients, sizeof...(k)> pairCoefficientsOf (const BiquadCoefficients* set,
                                                                                        std::index_sequence<k...>)
{
    return {TransposedBiquad::PairState::Coefficients (set[k])...};
}

// Joins section k of channel 0 and channel 1 into one PairState, so a steady block runs both
// channels' recursions as one; processSteadyPair writes them back with storeTo.
template <size_t... k>
std::array<TransposedBiquad::PairState, sizeof...(k)> pairStatesOf (const TransposedBiquad (&states)[2][4],
                                                                    std::index_sequence<k...>)
{
    return {TransposedBiquad::PairState (states[0][k], states[1][k])...};
}

// One-pole coefficient with a time constant of 0.01 * rate samples, i.e. 10 ms. At 48000 Hz it is
// exp(-1/480), about 0.99792, so the glide closes about 0.21 % of the remaining gap per sample. A
// rate of 0 or less takes the value for 44100 Hz.
double normalisationCoefficient (double sampleRate) noexcept
{
    return sampleRate > 0.0 ? std::exp (-1.0 / (0.01 * sampleRate)) : std::exp (-1.0 / 441.0);
}
} // namespace

const char* Processor::getTypeId() const
{
    return ModuleTypes::eqBandPassTypeId;
}

// Fills the info from rows; for the slope list the extra step writes four labels, one for each
// slope value 0 to 3.
bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  if (row == slopeIndex)
                                  {
                                      const char* labels[] = {"db12", "db24", "db36", "dB48"};

                                      for (int i = 0; i < 4; ++i)
                                          spec.choices[i] = labels[i];
                                  }
                              });
}

// Clears every section, including those above the current slope, so a later, steeper slope starts
// its extra sections from silence.
void Processor::FilterSet::resetStates() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto& s : lowPassStates[ch])
            s.reset();

        for (auto& s : highPassStates[ch])
            s.reset();
    }
}

// Checks every section of both channels, used or not; a single out-of-range state fails the whole
// set.
bool Processor::FilterSet::isInRange() const noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < maxSections; ++k)
            if (!lowPassStates[ch][k].isInRange() || !highPassStates[ch][k].isInRange())
                return false;

    return true;
}

// High-pass sections first, then low-pass, then the normalisation gain; sections from numSections
// upwards are neither run nor changed.
double Processor::FilterSet::processSample (int channel, double x, int numSections) noexcept
{
    for (int k = 0; k < numSections; ++k)
        x = highPassStates[channel][k].processSample (highPass[k], x);

    for (int k = 0; k < numSections; ++k)
        x = lowPassStates[channel][k].processSample (lowPass[k], x);

    return x * normalisation;
}

void Processor::designCurrentSet() noexcept
{
    const auto rate = sanitiseSampleRate (sampleRate);
    // Edges stay below 98 % of Nyquist: at 48000 Hz, top is 23520 Hz.
    const auto top = rate * 0.5 * 0.98;
    const auto f = frequency < 10.0 ? 10.0 : std::min (frequency, top);
    const auto designQ = q < 0.1 ? 0.1 : std::min (q, 40.0);
    const auto s = std::clamp (slope, 0, 3);

    // Same clamped values and rate as the last design: the coefficients and normalisation target
    // stay as they are.
    if (f == cache.frequency && designQ == cache.q && s == cache.slope && rate == cache.sampleRate)
        return;

    // A new slope changes the number and Qs of the sections, so the old histories are cleared; the
    // cache's slope of -1 after prepare makes this happen on the first design too.
    if (s != cache.slope)
        current.resetStates();

    const auto limitEdge = [top] (double edge) { return edge < 10.0 ? 10.0 : std::min (edge, top); };
    // r is the ratio of each edge to the centre: r - 1/r = 1/Q, so the edges f/r and f*r have f as
    // their geometric mean and lie f/Q apart. For Q 0.707, r = (1.4144 + sqrt(2.0006 + 4)) / 2,
    // about 1.932, so at 200 Hz the edges are about 103.5 Hz and 386.4 Hz.
    const auto r = (1.0 / designQ + std::sqrt (1.0 / (designQ * designQ) + 4.0)) / 2.0;
    // The lower edge sets the high-pass cutoff and the upper edge the low-pass cutoff, each held
    // to 10 Hz up to top.
    const auto wLow = twoPi * limitEdge (f / r) / rate;
    const auto wHigh = twoPi * limitEdge (f * r) / rate;
    const auto w0 = twoPi * f / rate;

    auto product = 1.0;

    // Sections 0 to s take this slope's Butterworth Qs; the rest become identity, so no stale
    // coefficients remain.
    for (int k = 0; k < maxSections; ++k)
    {
        if (k <= s)
        {
            current.lowPass[k] = BiquadCoefficients::makeLowPass (wHigh, sectionQs[s][k]);
            current.highPass[k] = BiquadCoefficients::makeHighPass (wLow, sectionQs[s][k]);
            // Product of every section's gain at the centre; its inverse is the gain that brings
            // the centre to unity.
            product *= current.lowPass[k].magnitudeAt (w0) * current.highPass[k].magnitudeAt (w0);
        }
        else
        {
            current.lowPass[k] = current.highPass[k] = BiquadCoefficients::identity();
        }
    }

    // The floor keeps the target finite, at most 1e9, when the product is zero or tiny.
    current.normalisationTarget = 1.0 / std::max (product, 1.0e-9);
    // The clamped values are cached, so a new raw value that clamps to the same design is skipped
    // as well.
    cache = {f, designQ, s, rate};
}

// Drops any crossfade and clears the histories of both sets; coefficients and normalisation stay.
void Processor::stopAndClear() noexcept
{
    crossfade.stop();
    current.resetStates();
    outgoing.resetStates();
}

void Processor::prepare (double newSampleRate, int)
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    // An empty cache, with slope -1, forces a full design and a state reset in designCurrentSet
    // below.
    cache = {};
    // Normalisation starts at 1 and glides to the new target during process; settle jumps to it
    // instead.
    current.normalisation = current.normalisationTarget = 1.0;
    stopAndClear();
    designCurrentSet();
    prepared = true;
}

// Unprepared again, so the next process prepares at the stored rate.
void Processor::release()
{
    prepared = false;
    stopAndClear();
}

// Jumps to the end of any change: designs now, drops the blend and puts the normalisation on its
// target with no glide.
void Processor::settle()
{
    designCurrentSet();
    crossfade.stop();
    current.normalisation = current.normalisationTarget;
}

void Processor::startCrossfade() noexcept
{
    // Changes that arrive together blend from the filter that was playing, not from a half-changed one.
    if (crossfade.isAtStart())
        return;

    // setParameter stores the new value only after this call, so this design and the copy below
    // freeze what was playing.
    designCurrentSet();
    outgoing = current;
    // Still the old slope, for the same reason.
    outgoingSlope = slope;
    // A change arriving mid-blend restarts the blend from the set that blend was heading to.
    crossfade.start (sampleRate);
}

void Processor::setParameter (int index, float value)
{
    // Nothing comes back for an index or value that conditionedValue rejects, and the call is then
    // ignored.
    const auto v = conditionedValue (rows, index, value);

    if (!v)
        return;

    const auto conditioned = *v;
    // Slope compares as an integer; frequencyIndex compares with frequency, and any other index
    // with q.
    const auto changed =
        index == slopeIndex ? (int) conditioned != slope : conditioned != (index == frequencyIndex ? frequency : q);

    // Before prepare there is no crossfade: prepare designs straight from the stored values.
    if (changed && prepared)
        startCrossfade();

    if (index == slopeIndex)
        slope = (int) conditioned;
    else if (index == frequencyIndex)
        frequency = conditioned;
    else
        q = conditioned;
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    // An unprepared module prepares itself at the stored rate, which clears and redesigns.
    if (!prepared)
        prepare (sampleRate, numSamples);

    // Picks up values stored without a crossfade, as before prepare.
    designCurrentSet();

    const auto approach = 1.0 - normalisationCoefficient (sampleRate);
    const auto numCurrentSections = sectionCount (slope);
    const auto numProcessed = std::min (numChannels, 2);
    // Scanned before filtering, because both paths overwrite the samples in place.
    const auto firstOutOfRange = findFirstOutOfRange (channels, numProcessed, numSamples);

    // The pair path needs two distinct, non-null channels. With one pointer used twice,
    // processBySample feeds channel 0's output into channel 1, which the pair path would not
    // match.
    if (!crossfade.isRunning() && numProcessed == 2 && channels[0] != nullptr && channels[1] != nullptr
        && channels[0] != channels[1])
    {
        // The section count becomes a template argument, so the section loops have a fixed length.
        switch (numCurrentSections)
        {
            case 1:
                processSteadyPair<1> (channels[0], channels[1], numSamples, approach);
                break;
            case 2:
                processSteadyPair<2> (channels[0], channels[1], numSamples, approach);
                break;
            case 3:
                processSteadyPair<3> (channels[0], channels[1], numSamples, approach);
                break;
            default:
                processSteadyPair<4> (channels[0], channels[1], numSamples, approach);
                break;
        }
    }
    else
    {
        processBySample (channels, numProcessed, numSamples, approach);
    }

    // Out-of-range input, or state in either set, clears both sets and passes the block to
    // silenceFromFirstOutOfRange.
    if (firstOutOfRange < numSamples || !current.isInRange() || !outgoing.isInRange())
    {
        current.resetStates();
        outgoing.resetStates();
        silenceFromFirstOutOfRange (channels, numProcessed, numSamples, firstOutOfRange);
    }
}

void Processor::processBySample (double** channels, int numProcessed, int numSamples, double approach) noexcept
{
    const auto numCurrentSections = sectionCount (slope);
    const auto numOutgoingSections = sectionCount (outgoingSlope);

    // Both channels and all sections run sample by sample, so their recursions overlap.
    for (int i = 0; i < numSamples; ++i)
    {
        // The outgoing set glides only while the blend runs.
        current.advanceNormalisation (approach);
        const auto fading = crossfade.isRunning();

        if (fading)
            outgoing.advanceNormalisation (approach);

        // t is the current set's weight: 0 at the first blended sample, then 1/480 at the second
        // when the blend is 480 samples long.
        const auto t = fading ? crossfade.weight() : 1.0;

        for (int ch = 0; ch < numProcessed; ++ch)
        {
            // A null channel is skipped, but the sample still counts towards the blend.
            if (auto* data = channels[ch])
            {
                const auto x = data[i];
                const auto yNew = current.processSample (ch, x, numCurrentSections);

                if (fading)
                {
                    const auto yOld = outgoing.processSample (ch, x, numOutgoingSections);
                    // Linear blend from the old output at t = 0 towards the new output.
                    data[i] = yOld + (yNew - yOld) * t;
                }
                else
                {
                    data[i] = yNew;
                }
            }
        }

        // Advanced once per sample, after both channels, so both see the same weight.
        if (fading)
            crossfade.advance();
    }
}

template <int numSections>
void Processor::processSteadyPair (double* left, double* right, int numSamples, double approach) noexcept
{
    using Sections = std::make_index_sequence<numSections>;

    // Locals, so that the recursions stay in registers.
    const auto coefficients = [] (const BiquadCoefficients* set) { return pairCoefficientsOf (set, Sections{}); };
    // Coefficients, states and gain are copied into locals here and written back after the loop.
    const auto highPass = coefficients (current.highPass), lowPass = coefficients (current.lowPass);
    auto highStates = pairStatesOf (current.highPassStates, Sections{});
    auto lowStates = pairStatesOf (current.lowPassStates, Sections{});
    auto normalisation = current.normalisation;
    const auto target = current.normalisationTarget;

    for (int i = 0; i < numSamples; ++i)
    {
        // The same glide as advanceNormalisation, one step per sample.
        normalisation += (target - normalisation) * approach;
        auto x = makePair (left[i], right[i]);

        for (int k = 0; k < numSections; ++k)
            x = highStates[(size_t) k].process (highPass[(size_t) k], x);

        for (int k = 0; k < numSections; ++k)
            x = lowStates[(size_t) k].process (lowPass[(size_t) k], x);

        // Both lanes take the same gain, as each channel does in processBySample.
        const auto y = x * splat (normalisation);
        left[i] = y[0];
        right[i] = y[1];
    }

    // Writes the recursions back to each channel's sections, so the next block on either path
    // carries on from them.
    for (int k = 0; k < numSections; ++k)
    {
        highStates[(size_t) k].storeTo (current.highPassStates[0][k], current.highPassStates[1][k]);
        lowStates[(size_t) k].storeTo (current.lowPassStates[0][k], current.lowPassStates[1][k]);
    }

    // The glided gain is kept for the next block.
    current.normalisation = normalisation;
}

// Returns a new module built by createModule with the description above.
CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqBandPass
