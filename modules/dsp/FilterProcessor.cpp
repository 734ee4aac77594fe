/*
 * Runs a five-parameter multimode filter over a stereo pair. setParameter only stores conditioned
 * values; process retargets three glides each block, picks one of six shape sections by shape
 * index, and either runs that section's biquad over the whole block when nothing glides and its
 * design already matches, or walks sample by sample, feeding glide values into the section's
 * redesign rule or into a one-pole filter when a pass shape has slope 0. After the block, bad
 * input or out-of-range state clears all filter memory and silences from the first bad sample.
 * process calls prepareAt itself when the module is unprepared.
 */
#include "modules/dsp/FilterProcessor.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tessavon::CppFx::Filter
{
namespace
{
constexpr std::string_view description = R"json({
  "moduleName": "Filter",
  "category": "Filters & EQ",
  "description": "The Filter module offers versatile tone shaping with adjustable cutoff, resonance, filter type (including lowpass, highpass, shelf, and peak), slope, and gain.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "displayName": "Enabled",
      "description": "Enables or disables the entire plugin device."
    },
    {
      "paramId": "filter/frequency",
      "displayName": "Frequency",
      "description": "Sets the cutoff frequency for the filter."
    },
    {
      "paramId": "filter/resonance",
      "displayName": "Resonance",
      "description": "Controls the peak or emphasis at the cutoff frequency."
    },
    {
      "paramId": "filter/shape",
      "displayName": "Shape",
      "description": "Selects the type of filter to apply (e.g., low-pass, high-pass)."
    },
    {
      "paramId": "filter/slope",
      "displayName": "Slope",
      "description": "Adjusts the steepness of the filter curve."
    },
    {
      "paramId": "filter/gain",
      "displayName": "Gain",
      "description": "Sets the gain of the filter band in dB. Only available for shelf and peak filter shapes."
    }
  ]
}
)json";

// id, name, unit, default, minimum, maximum, step, position, widget, style, skew centre, has skew
constexpr ParameterRow rows[Processor::numParameters] = {
    {"filter/slope", "Slope", "", 1.0, 0.0, 1.0, 1.0, 1, "list", "", 0.0, false},
    {"filter/shape", "Shape", "", 0.0, 0.0, 5.0, 1.0, 3, "list", "", 0.0, false},
    {"filter/frequency", "Frequency", "Hz", 2000.0, 20.0, 20000.0, 1.0, 0, "slider", "", 2000.0, true},
    {"filter/resonance", "Resonance", "%", 0.0, -100.0, 100.0, 1.0, 2, "slider", "knobCenterFill", 0.0, false},
    {"filter/gain", "Gain", "dB", 0.0, -24.0, 24.0, 0.01, 1, "slider", "knobCenterFill", 0.0, false},
};
} // namespace

Processor::Processor() = default;

const char* Processor::getTypeId() const
{
    return ModuleTypes::filterTypeId;
}

// The lambda adds the choice labels. Each choice is paired with a parameter id, or "NONE", in its
// choiceGroups entry.
bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  if (row == slopeParameter)
                                  {
                                      // Choice 0 is the one-pole path (slope == 0 in process),
                                      // which ignores resonance; choice 1 is the biquad, so only
                                      // it is paired with resonance.
                                      spec.choices[0] = "db6";
                                      spec.choices[1] = "dB12";
                                      spec.choiceGroups[0][0] = "NONE";
                                      spec.choiceGroups[1][0] = "filter/resonance";
                                  }
                                  else if (row == shapeParameter)
                                  {
                                      // Labels follow the Shape enumerator order, because process
                                      // casts the stored shape index straight to Shape.
                                      const char* labels[] = {"Lowpass", "Highpass", "Peak",
                                                              "Notch",   "Lowshelf", "Highshelf"};
                                      const char* groups[] = {"filter/slope", "filter/slope", "filter/gain",
                                                              "NONE",         "filter/gain",  "filter/gain"};

                                      for (size_t i = 0; i < 6; ++i)
                                      {
                                          spec.choices[i] = labels[i];
                                          spec.choiceGroups[i][0] = groups[i];
                                      }
                                  }
                              });
}

void Processor::prepare (double newSampleRate, int maximumBlockSize)
{
    prepareAt (newSampleRate, maximumBlockSize);
}

// Puts the module in its start state: it clears the one-pole states and the section histories,
// returns every section to the identity, and snaps the glides to the stored values, so the first
// block does not glide from defaults.
void Processor::prepareAt (double newSampleRate, int blockSize) noexcept
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    // The block size becomes each section's redesign interval, so it is kept at 1 or more.
    blockSizeSetting = std::max (1, blockSize);
    lowpassStates = {};
    highpassStates = {};

    for (auto& section : sections)
        section.reset (blockSizeSetting);

    frequencyGlide.reset (frequency);
    resonanceGlide.reset (resonance);
    gainGlide.reset (linearGain);
    prepared = true;
}

void Processor::release()
{
    prepared = false;
}

// Jumps the glides to the stored values so the next block starts there without a 10 ms glide. The
// sections keep their design and redesign at their next update if the values differ.
void Processor::settle()
{
    frequencyGlide.reset (frequency);
    resonanceGlide.reset (resonance);
    gainGlide.reset (linearGain);
}

void Processor::setParameter (int index, float value)
{
    // An empty result leaves every stored value as it is.
    const auto conditioned = conditionedValue (rows, index, value);

    if (!conditioned)
        return;

    const auto v = *conditioned;

    switch (index)
    {
        case slopeParameter:
            // Slope and shape are truncated to int. A shape outside the section range is not
            // clamped here; process then leaves the audio untouched.
            slope = (int) v;
            break;
        case shapeParameter:
            shape = (int) v;
            break;
        case frequencyParameter:
            frequency = v;
            break;
        case resonanceParameter:
            resonance = v;
            break;
        case gainParameter:
            // Gain is stored as a linear factor, so the glide moves linearly in amplitude, not in
            // dB. For example, 6 dB gives 10^0.3, about 1.995.
            linearGain = std::pow (10.0, 0.05 * v);
            break;
        default:
            break;
    }
}

// One-pole filter: the state moves a fraction `coefficient` of the way toward x. The highpass
// output is x minus that lowpass state. Each mode has its own per-channel state, so a shape switch
// does not carry over the other mode's memory.
double Processor::processOnePole (int channel, double x, double coefficient, bool highpass) noexcept
{
    auto& state = highpass ? highpassStates[(size_t) channel] : lowpassStates[(size_t) channel];
    state += (x - state) * coefficient;
    return highpass ? x - state : state;
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // The pair must be present as two channel slots, though either pointer may be null and is then
    // skipped.
    if (numSamples < 1 || numChannels < 2 || channels == nullptr)
        return;

    // After release, or before any prepare, the module prepares at the stored rate with this
    // block's length as the redesign interval.
    if (!prepared)
        prepareAt (sampleRate, numSamples);

    // The scan runs before filtering, because filtering overwrites the input in place.
    const auto firstOutOfRange = findFirstOutOfRange (channels, 2, numSamples);
    // setTarget ignores an unchanged target, so a glide in progress keeps going; a changed one
    // restarts 10 ms from the present value.
    frequencyGlide.setTarget (frequency, sampleRate);
    resonanceGlide.setTarget (resonance, sampleRate);
    gainGlide.setTarget (linearGain, sampleRate);

    // An invalid shape falls back to the lowpass section only for the range check at the end; the
    // loop skips it, so its samples pass unchanged while the glides still advance.
    const auto validShape = shape >= 0 && shape < (int) sections.size();
    const auto currentShape = validShape ? (Shape) shape : Shape::lowpass;
    const auto isPass = currentShape == Shape::lowpass || currentShape == Shape::highpass;
    const auto onePole = isPass && slope == 0;
    auto& section = sections[(size_t) currentShape];

    // Q and the one-pole coefficient follow resonance and frequency, which rest most of the time.
    auto qResonance = std::numeric_limits<double>::quiet_NaN();
    auto q = 1.0;
    // NaN equals no frequency, so the first one-pole sample always computes the coefficient.
    // qResonance works the same way for q.
    auto coefficientFrequency = std::numeric_limits<double>::quiet_NaN();
    auto coefficient = 0.0;

    // At rest, with the section designed for the values, every sample runs the same biquad.
    const auto resting =
        validShape && !onePole && !frequencyGlide.isGliding() && !resonanceGlide.isGliding() && !gainGlide.isGliding()
        && section.restsAt (frequencyGlide.current, ShapeSection::resonanceToQ (currentShape, resonanceGlide.current),
                            gainGlide.current);

    // This path neither advances the glides nor calls update; both would leave everything
    // unchanged at rest.
    if (resting)
        section.processPair (channels[0], channels[1], numSamples);

    for (int n = 0; n < numSamples && !resting; ++n)
    {
        // next returns the value before stepping, so the first sample after a new target still
        // uses the old value.
        const auto f = frequencyGlide.next();
        const auto r = resonanceGlide.next();
        const auto g = gainGlide.next();

        if (!validShape)
            continue;

        if (onePole)
        {
            if (f != coefficientFrequency)
            {
                constexpr double twoPi = 6.283185307179586;
                coefficientFrequency = f;
                // The coefficient is 1 - exp(-2π f / fs). For 2000 Hz at 44100 Hz, exp(-0.285) ≈
                // 0.752, so the coefficient is about 0.248. The clamp keeps it strictly between 0
                // and 1.
                coefficient = std::clamp (1.0 - std::exp (-twoPi * f / sampleRate), 0.00001, 0.99999);
            }

            for (int ch = 0; ch < 2; ++ch)
                if (auto* data = channels[ch])
                    data[n] = processOnePole (ch, data[n], coefficient, currentShape == Shape::highpass);

            continue;
        }

        // resonanceToQ only runs when the resonance changed since the previous sample.
        if (r != qResonance)
        {
            qResonance = r;
            q = ShapeSection::resonanceToQ (currentShape, r);
        }

        // update redesigns at most once per interval. Between redesigns, changed values keep
        // running the older coefficients.
        section.update (f, q, g, sampleRate);

        for (int ch = 0; ch < 2; ++ch)
            if (auto* data = channels[ch])
                data[n] = section.process (ch, data[n]);
    }

    // Samples before the first bad input keep their filtered output. From there on, the channels
    // are silenced, and every history and one-pole state is cleared so the fault does not reach
    // the next block.
    if (firstOutOfRange < numSamples || !section.isInRange()
        || !areInAudioRange (lowpassStates[0], lowpassStates[1], highpassStates[0], highpassStates[1]))
    {
        section.clearHistory();
        lowpassStates = {};
        highpassStates = {};
        silenceFromFirstOutOfRange (channels, 2, numSamples, firstOutOfRange);
    }
}

// The module is built with the description JSON above; the caller owns it.
CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Filter
