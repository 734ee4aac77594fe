/*
 * Runs the Clipper module: setParameter stores plain values, and each process call turns them into
 * Kernel settings and one Meter that the kernel carries from run to run. While the push ramps, the
 * block is cut into 64-sample chunks, each given its own per-sample push gains; otherwise one
 * kernel pass uses the steady gain. The held meter level is kept between blocks, and the block's
 * lowest trace value becomes the gain reduction published after every call, even an empty one.
 * postProcess then clamps the two audio channels to the ceiling when the mix is fully wet.
 */
#include "modules/dsp/ClipperProcessor.h"

#include "modules/dsp/ClipperKernel.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"
#include "modules/dsp/SmoothedValueBlock.h"
#include "modules/dsp/VectorMath.h"

#include <cmath>
#include <limits>

namespace Tessavon::CppFx::Clipper
{
namespace
{
// Module metadata as JSON, handed to createModule in create; its paramIds match the rows below
// plus the device-level enabled switch.
constexpr std::string_view description = R"json({
  "moduleName": "Clipper",
  "category": "Saturation & Crunch",
  "description": "The Clipper module is a clipper with adjustable soft and hard clipping, designed to add saturation and control peak levels.",
  "tooltips": [
    {
      "paramId": "device/enabled",
      "displayName": "Enabled",
      "description": "Enables or disables the entire plugin device."
    },
    {
      "paramId": "clipper/Ceiling/ceiling",
      "displayName": "Ceiling",
      "description": "Sets the maximum output level allowed before clipping occurs, effectively limiting the peak amplitude of the signal."
    },
    {
      "paramId": "clipper/Ceiling/shape",
      "displayName": "Shape",
      "description": "Adjusts the curve or profile of the clipping, influencing how the signal is distorted once it exceeds the ceiling, ranging from soft, rounded clipping to hard, abrupt clipping."
    },
    {
      "paramId": "clipper/Push/push",
      "displayName": "Push",
      "description": "Controls how much the input signal is driven into the clipper, increasing or decreasing the level of saturation and harmonic distortion."
    },
    {
      "paramId": "clipper/mix",
      "displayName": "Mix",
      "description": "Blends the clipped signal with the original, unprocessed audio, allowing for a balance between the processed and natural sounds."
    }
  ]
})json";

// id, name, unit, default, minimum, maximum, step, position, widget, style, skew centre, has skew
constexpr ParameterRow rows[Processor::numParameters] = {
    {"clipper/mix", "Mix", "%", 100.0, 0.0, 100.0, 0.01, 3, "slider", "", 0.0, false},
    {"clipper/Ceiling/ceiling", "Ceiling", "dB", 0.0, -48.0, 0.0, 0.01, 0, "slider", "", -6.0, true},
    {"clipper/Ceiling/shape", "Shape", "%", 50.0, 0.0, 100.0, 1.0, 2, "slider", "", 0.0, false},
    {"clipper/Push/push", "Push", "dB", 0.0, 0.0, 48.0, 0.01, 1, "slider", "", 12.0, true},
};

constexpr GainReductionOutputRow gainReductionOutputs[] = {{"gainReduction", "Gain Reduction", 0, -1, 2}};
} // namespace

double Processor::clip (double v, double k) noexcept
{
    // q is v clamped to [-k, k]; a not-a-number v fails the first test, and std::min then returns
    // k.
    const auto q = v < -k ? -k : std::min (k, v);
    // e is 0 inside the knee and grows with the overshoot over the room 1 - k above the knee; at k
    // = 1 there is no room, so the division is skipped. Example k = 0.5, v = 1: q = 0.5, e = -0.5
    // * 2 / 0.5 = -2.
    const auto e = (1.0 - k) == 0.0 ? -0.0 : -(v - q) * 2.0 / (1.0 - k);
    // Inside the knee exp (e) + 1 is 2, so the result is (1 - k) + (v + k - 1) = v; far outside it
    // nears +1 or -1. Continuing: 1 / (e^-2 + 1) is about 0.881, plus 0.
    return (2.0 - 2.0 * k) / (std::exp (e) + 1.0) + (q + k - 1.0);
}

double Processor::kneeForShape (double shapePercent) noexcept
{
    // Maps 0..100 % linearly onto 0.01..1, so 50 % gives 0.505.
    const auto k = shapePercent * 0.99 / 100.0 + 0.01;
    return k < 0.001 ? 0.001 : std::min (k, 1.0);
}

Processor::Processor()
{
    setGainReductionOutputs (gainReductionOutputs);
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::clipperTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out);
}

void Processor::prepare (double newSampleRate, int)
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    // The push starts at its current value, so the first block after prepare does not ramp.
    push.reset (parameterRampLength (sampleRate));
    push.setCurrentAndTargetValue (values[pushParameter]);
    meter = 0.0;
    blockGainReduction = 0.0;
    prepared = true;
}

void Processor::release()
{
    prepared = false;
}

void Processor::settle()
{
    push.setCurrentAndTargetValue (values[pushParameter]);
}

void Processor::setParameter (int index, float value)
{
    // A rejected index or value changes nothing.
    if (const auto v = conditionedValue (rows, index, value))
        values[(size_t) index] = *v;
}

void Processor::publish() noexcept
{
    // Reports this block's lowest trace value, kept at or below 0 and replaced by 0 when not
    // finite.
    publishGainReductionValue (0, std::isfinite (blockGainReduction) ? std::min (blockGainReduction, 0.0) : 0.0);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // An empty block still publishes, repeating the last gain reduction.
    if (numSamples < 1 || numChannels < 1 || channels == nullptr || channels[0] == nullptr)
    {
        publish();
        return;
    }

    double* left = channels[0];
    double* right = numChannels >= 2 ? channels[1] : nullptr;
    double* trace = numChannels >= 3 ? channels[2] : nullptr;
    double* dryLeft = numChannels >= 4 ? channels[3] : nullptr;
    double* dryRight = numChannels >= 5 ? channels[4] : nullptr;

    push.setTargetValue (values[pushParameter]);

    const auto ceiling = values[ceilingParameter];
    const auto wet = std::clamp (values[mixParameter] * 0.01, 0.0, 1.0);
    // For a ceiling at or below 0 dB, as its row allows, drive and ceilingFactor are reciprocals:
    // -6 dB gives about 1.995 and 0.501. meterDecay is one over 75 ms of samples, 1 / 3600 at 48
    // kHz.
    const Kernel::Settings settings{std::pow (10.0, std::abs (ceiling) * 0.05),
                                    kneeForShape (values[shapeParameter]),
                                    std::pow (10.0, ceiling * 0.05),
                                    wet,
                                    1.0 - wet,
                                    1.0 / std::max (1.0, 0.075 * sampleRate),
                                    std::pow (10.0, push.getTargetValue() * 0.05)};
    const Kernel::Channels all{left, right, trace, dryLeft, dryRight};
    // The held level carries over, but the minimum starts at 0, so the reduction reflects this
    // block only.
    Kernel::Meter levels{meter, 0.0};

    if (!push.isSmoothing())
    {
        Kernel::process (all, numSamples, nullptr, settings, levels);
    }
    else
    {
        // A 150-sample block runs as 64, 64 and 22; each chunk's dB ramp values become gains in
        // place before the kernel reads them.
        for (int start = 0; start < numSamples; start += chunkLength)
        {
            const auto length = std::min (chunkLength, numSamples - start);
            nextSmoothedValues (push, pushGains, length);
            VectorMath::decibelsToGains (pushGains, pushGains, length);
            Kernel::process (all.from (start), length, pushGains, settings, levels);
        }
    }

    meter = levels.held;
    blockGainReduction = levels.minimum;
    publish();

    // A held level outside the audio range resets the meter and silences the outputs from the
    // first out-of-range sample.
    if (!isInAudioRange (meter))
    {
        meter = 0.0;
        silenceFromFirstOutOfRange (channels, std::min (numChannels, getNumOutputChannels()), numSamples);
    }
}

void Processor::postProcess (double** channels, int numChannels, int numSamples, double)
{
    if (numSamples >= 1 && numChannels >= 1 && channels != nullptr && channels[0] != nullptr
        && values[mixParameter] >= 99.999999999)
    {
        // The ceiling as a gain, -6 dB giving about 0.501, with a floor of 1e-10.
        const auto limit = std::max (std::pow (10.0, values[ceilingParameter] * 0.05), 1.0e-10);

        for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
            if (auto* data = channels[ch])
                Kernel::clamp (data, numSamples, limit);
    }

    publish();
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Clipper
