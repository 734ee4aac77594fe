#include "modules/dsp/ClipperProcessor.h"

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
    const auto q = v < -k ? -k : std::min (k, v);
    const auto e = (1.0 - k) == 0.0 ? -0.0 : -(v - q) * 2.0 / (1.0 - k);
    return (2.0 - 2.0 * k) / (std::exp (e) + 1.0) + (q + k - 1.0);
}

void Processor::clipBlock (const double* driven, double* clipped, int numValues, double k) noexcept
{
    // clip() over a block, with the exponentials in one vectorised pass.
    const auto exponentScale = (1.0 - k) == 0.0 ? 0.0 : 2.0 / (1.0 - k);

    for (int i = 0; i < numValues; ++i)
    {
        const auto v = driven[i];
        const auto q = v < -k ? -k : std::min (k, v);
        clipped[i] = (1.0 - k) == 0.0 ? -0.0 : -(v - q) * exponentScale;
    }

    VectorMath::exp (clipped, clipped, numValues);

    // The clamp as a maximum of a minimum (the same value for every input, not-a-number and
    // signed zeros included), so that the loop runs without branches, two samples at a time.
    for (int i = 0; i < numValues; ++i)
    {
        const auto q = std::max (-k, std::min (k, driven[i]));
        clipped[i] = (2.0 - 2.0 * k) / (clipped[i] + 1.0) + (q + k - 1.0);
    }
}

double Processor::kneeForShape (double shapePercent) noexcept
{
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

void Processor::setParameter (int index, float value)
{
    if (const auto v = conditionedValue (rows, index, value))
        values[(size_t) index] = *v;
}

void Processor::publish() noexcept
{
    publishGainReductionValue (0, std::isfinite (blockGainReduction) ? std::min (blockGainReduction, 0.0) : 0.0);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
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
    const auto ceilingFactor = std::pow (10.0, ceiling * 0.05);
    const auto driveIntoCeiling = std::pow (10.0, std::abs (ceiling) * 0.05);
    const auto wet = std::clamp (values[mixParameter] * 0.01, 0.0, 1.0);
    const auto dry = 1.0 - wet;
    const auto knee = kneeForShape (values[shapeParameter]);
    const auto meterDivisor = std::max (1.0, 0.075 * sampleRate);

    auto minimum = 0.0;
    const auto meterDecay = 1.0 / meterDivisor;
    const auto steadyPush = !push.isSmoothing();
    const auto steadyPushFactor = std::pow (10.0, push.getTargetValue() * 0.05);

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = std::min (chunkLength, numSamples - start);
        auto& c = scratch;
        auto* l = left + start;
        auto* r = right != nullptr ? right + start : nullptr;

        if (steadyPush)
        {
            std::fill (c.push, c.push + length, steadyPushFactor);
        }
        else
        {
            nextSmoothedValues (push, c.push, length);
            VectorMath::decibelsToGains (c.push, c.push, length);
        }

        for (int n = 0; n < length; ++n)
        {
            c.dry[0][n] = l[n];
            c.dry[1][n] = r != nullptr ? r[n] : 0.0;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < length; ++n)
                c.driven[ch][n] = c.dry[ch][n] * c.push[n] * driveIntoCeiling;

        for (int n = 0; n < length; ++n)
            c.level[n] = std::clamp (std::max (std::abs (c.driven[0][n]), std::abs (c.driven[1][n])), 1.0, 99999.0);

        VectorMath::decibels (c.level, c.level, length);

        // The meter first: its recursion can then overlap the clipping, which does not depend on
        // it. It runs in a local: stores to the scratch could otherwise alias it.
        auto held = meter;

        for (int n = 0; n < length; ++n)
        {
            const auto level = c.level[n];
            held = held < level ? level : held + (level - held) * meterDecay;
            c.level[n] = -held;
            minimum = std::min (minimum, -held);
        }

        meter = held;

        clipBlock (c.driven[0], c.clipped[0], length, knee);
        l = left + start;

        for (int n = 0; n < length; ++n)
            l[n] = c.dry[0][n] * dry + c.clipped[0][n] * ceilingFactor * wet;

        if (r != nullptr)
        {
            clipBlock (c.driven[1], c.clipped[1], length, knee);

            for (int n = 0; n < length; ++n)
                r[n] = c.dry[1][n] * dry + c.clipped[1][n] * ceilingFactor * wet;
        }

        if (trace != nullptr)
            std::copy (c.level, c.level + length, trace + start);

        if (dryLeft != nullptr)
            std::copy (c.dry[0], c.dry[0] + length, dryLeft + start);

        if (dryRight != nullptr)
            std::copy (c.dry[1], c.dry[1] + length, dryRight + start);
    }

    blockGainReduction = minimum;
    publish();

    if (!isFiniteValue (meter))
    {
        meter = 0.0;
        silenceFromFirstNonFinite (channels, std::min (numChannels, getNumOutputChannels()), numSamples);
    }
}

void Processor::postProcess (double** channels, int numChannels, int numSamples, double)
{
    if (numSamples >= 1 && numChannels >= 1 && channels != nullptr && channels[0] != nullptr
        && values[mixParameter] >= 99.999999999)
    {
        const auto limit = std::max (std::pow (10.0, values[ceilingParameter] * 0.05), 1.0e-10);

        for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
            if (auto* data = channels[ch])
                for (int n = 0; n < numSamples; ++n)
                    data[n] = std::max (-limit, std::min (limit, data[n]));
    }

    publish();
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Clipper
