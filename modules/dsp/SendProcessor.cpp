/*
 * Copies the stereo main pair, scaled by a smoothed send gain, into channels 2 and 3 when the host
 * provides them, then either keeps or silences the main pair. setParameter stores conditioned
 * values and derives gainFactor and passthrough from them. prepareAt rebuilds the ramp from those
 * stored values, so parameters set before preparation still apply. process prepares itself lazily
 * when needed and takes a block fast path while the gain is not ramping.
 */
#include "modules/dsp/SendProcessor.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/ParameterRow.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Tessavon::CppFx::Send
{
namespace
{
// The module description handed to createModule by create().
constexpr std::string_view description = R"({
  "moduleName": "Send",
  "category": "Routing",
  "description": "The Send module routes parts of your effect chain to sidechain-enabled or receiver modules.",
  "tooltips": [
    { "paramId": "device/enabled", "displayName": "Enabled", "description": "Enables or disables the entire plugin device." },
    { "paramId": "gain/gain", "displayName": "Gain", "description": "Adjusts the overall output level of the signal going to the send." },
    { "paramId": "output", "displayName": "Output", "description": "Allows to choose whether the input signal passes through the module or is only sent to receivers and sidechain-enabled modules." }
  ]
})";

// clang-format off
constexpr ParameterRow rows[] = {
    { "output", "Output", "", 0.0, 0.0, 1.0, 1.0, 1, "list", "", 0.0, false },
    { "gain/gain", "Gain", "dB", 0.0, -70.0, 24.0, 0.01, 0, "slider", "knobCenterFill", 0.0, true },
};
// clang-format on

constexpr double changeThreshold = 1.0e-12;

double passthroughFor (double mode) noexcept
{
    // The list's snapped values are 0 (Passthrough) and 1 (SendOnly), so 0 gives a factor of 1.0
    // and 1 gives 0.0; splitting at 0.5 keeps that mapping for any value between them.
    return mode < 0.5 ? 1.0 : 0.0;
}
} // namespace

const char* Processor::getTypeId() const
{
    return ModuleTypes::sendTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  // Choice names follow the list order, so index 0 must stay the
                                  // passing mode to match passthroughFor.
                                  if (row == outputIndex)
                                  {
                                      spec.choices[0] = "Passthrough";
                                      spec.choices[1] = "SendOnly";
                                  }
                              });
}

void Processor::prepare (double newSampleRate, int)
{
    prepareAt (newSampleRate);
}

void Processor::prepareAt (double newSampleRate) noexcept
{
    // Recomputes every derived value from the stored parameters, because setParameter only sets
    // the ramp target once the module is prepared.
    sampleRate = sanitiseSampleRate (newSampleRate);
    passthrough = passthroughFor (outputMode);
    gainFactor = decibelsToGain (gainDecibels);
    // The ramp length must be set before the current value, and current equals target so a fresh
    // start does not ramp.
    sendGain.reset (parameterRampLength (sampleRate));
    sendGain.setCurrentAndTargetValue (gainFactor);
    prepared = true;
}

void Processor::release()
{
    prepared = false;
}

void Processor::settle()
{
    // Jumps straight to the target and ends any ramp in progress.
    gainFactor = decibelsToGain (gainDecibels);
    sendGain.setCurrentAndTargetValue (gainFactor);
}

void Processor::setParameter (int index, float value)
{
    // When conditioning yields nothing (for example, a rejected index or value), the call is
    // ignored.
    const auto conditioned = conditionedValue (rows, index, value);

    if (!conditioned)
        return;

    const auto snapped = *conditioned;

    if (index == outputIndex)
    {
        // Repeated values within the threshold leave the state untouched.
        if (std::abs (snapped - outputMode) >= changeThreshold)
        {
            outputMode = snapped;
            passthrough = passthroughFor (outputMode);
        }

        return;
    }

    if (std::abs (snapped - gainDecibels) < changeThreshold)
        return;

    gainDecibels = snapped;
    gainFactor = decibelsToGain (gainDecibels);

    // Before preparation only gainFactor is stored, and prepareAt picks it up later.
    if (prepared)
        sendGain.setTargetValue (gainFactor);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // Fewer than two channels leaves the buffers untouched.
    if (numSamples < 1 || numChannels < 2 || channels == nullptr)
        return;

    if (!prepared)
        prepareAt (sampleRate);

    auto* left = channels[0];
    auto* right = channels[1];
    // Send outputs are optional: with only two channels the main pair is still kept or silenced.
    auto* sendLeft = numChannels >= 3 ? channels[2] : nullptr;
    auto* sendRight = numChannels >= 4 ? channels[3] : nullptr;

    if (left == nullptr || right == nullptr)
        return;

    // Steady gain: vector operations over the whole block. The sends are copied before the main
    // pair is cleared, so they still carry the input.
    if (!sendGain.isSmoothing())
    {
        const auto g = sendGain.getCurrentValue();

        for (auto [destination, source] : {std::pair{sendLeft, left}, std::pair{sendRight, right}})
        {
            if (destination == nullptr)
                continue;

            if (g == 1.0)
                juce::FloatVectorOperations::copy (destination, source, numSamples);
            else
                juce::FloatVectorOperations::copyWithMultiply (destination, source, g, numSamples);
        }

        // passthrough is only ever 0.0 or 1.0, so a clear stands in for multiplying by zero.
        if (passthrough == 0.0)
        {
            juce::FloatVectorOperations::clear (left, numSamples);
            juce::FloatVectorOperations::clear (right, numSamples);
        }

        return;
    }

    // Ramping gain: each sample takes one step shared by both sends. Each send is written from the
    // input before the main sample is scaled.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = sendGain.getNextValue();

        if (sendLeft != nullptr)
            sendLeft[i] = left[i] * g;

        if (sendRight != nullptr)
            sendRight[i] = right[i] * g;

        left[i] *= passthrough;
        right[i] *= passthrough;
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Send
