/*
 * Runs a lookahead limiter over channels 0 and 1, with channel 2 as an optional trace. process
 * ramps the input gain in chunks of Unit::maximumBlock, runs the unit picked by mode in place, and
 * publishes the lowest trace value as gain reduction. postProcess then clips both channels to the
 * ramped ceiling. Bad input or a unit out of range clears both units and restarts both ramps from
 * 0, so the input fades in again.
 */
#include "modules/dsp/LimiterV2Processor.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

namespace Tessavon::CppFx::LimiterV2
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Limiter V2",
  "category": "Dynamics",
  "description": "The Limiter V2 module is an advanced brickwall limiter with lookahead that prevents clipping by applying fast, predictive gain reduction when the signal exceeds a set threshold.",
  "tooltips": [
    { "paramId": "device/enabled", "displayName": "Enabled", "description": "Enables or disables the entire plugin device." },
    { "paramId": "limiterV2/release", "displayName": "Release", "description": "Sets the time it takes for the limiter to stop reducing gain after the signal falls below the threshold." },
    { "paramId": "limiterV2/ceiling", "displayName": "Threshold", "description": "Sets the level above which gain reduction occurs." },
    { "paramId": "limiterV2/inputGain", "displayName": "Gain", "description": "Sets the input gain that goes into the limiting circuit." },
    { "paramId": "limiterV2/lookahead", "displayName": "Lookahead", "description": "Sets the overall lookahead time of the limiting." },
    { "paramId": "limiterV2/reactivity", "displayName": "Reactivity", "description": "Sets how quickly the limiter's slow (sustain) envelope follows level changes." },
    { "paramId": "limiterV2/punch", "displayName": "Punch", "description": "Allows a small portion of the transient to pass before limiting, adding extra impact and punch to the sound." },
    { "paramId": "limiterV2/hold", "displayName": "Hold", "description": "Sets the minimum time the limiter holds gain reduction before release begins. Useful to prevent distortion and keep the sound stable." },
    { "paramId": "limiterV2/mode", "displayName": "Mode", "description": "Selects the limiting algorithm. Mode A is reactive and fast, ideal for dynamic and transient-heavy material. Mode B is smoother and cleaner, with longer releases" }
  ]
})";

// clang-format off
constexpr ParameterRow rows[Processor::numParameters] = {
    { "limiterV2/lookahead", "Lookahead", "ms", 1.5, 0.0, 20.0, 0.01, 1, "slider", "valueBox", 1.0, true },
    { "limiterV2/inputGain", "Input Gain", "dB", 0.0, -24.0, 24.0, 0.01, 0, "slider", "knobCenterFill", 0.0, false },
    { "limiterV2/release", "Release", "ms", 40.0, 1.0, 300.0, 1.0, 4, "slider", "", 80.0, true },
    { "limiterV2/ceiling", "Ceiling", "dB", -1.0, -60.0, 0.0, 0.01, 2, "slider", "sliderVertical", -6.0, true },
    { "limiterV2/punch", "Punch", "%", 0.0, 0.0, 100.0, 1.0, 6, "slider", "", 0.0, false },
    { "limiterV2/hold", "Hold", "ms", 0.5, 0.0, 5.0, 0.01, 7, "slider", "", 0.0, false },
    { "limiterV2/reactivity", "Reactivity", "", 1.0, 0.0, 2.0, 1.0, 5, "list", "", 0.0, false },
    { "limiterV2/mode", "Mode", "", 0.0, 0.0, 1.0, 1.0, 8, "list", "", 0.0, false },
};
// clang-format on

int lookaheadSamplesFor (double lookaheadMs, double rate, int maximum) noexcept
{
    // Rounded as the host rounds the latency it reports for this parameter, so the two agree.
    return std::clamp ((int) roundHalfToEven (lookaheadMs * rate / 1000.0), 0, std::max (0, maximum));
}

// This is 20 ms, the largest lookahead, plus 8 samples; at 48000 Hz that gives 960 + 8 = 968.
int maximumDelayFor (double rate) noexcept
{
    return std::max (1, (int) std::ceil (0.02 * rate) + 8);
}

// Channel 2 here is the channel index that process reads the trace from.
constexpr GainReductionOutputRow gainReductionOutputs[] = {{"gainReduction", "Gain Reduction", 0, -1, 2}};
} // namespace

// The ramps start at 0 even before the first prepare.
Processor::Processor()
{
    setGainReductionOutputs (gainReductionOutputs);
    inputGain.prepare (sampleRate);
    ceiling.prepare (sampleRate);
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::limiterV2TypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  // These three choices match the 0 to 2 values that makeSettings
                                  // rounds reactivity to.
                                  if (row == reactivityIndex)
                                  {
                                      spec.choices[0] = "Safe";
                                      spec.choices[1] = "Balanced";
                                      spec.choices[2] = "Forward";
                                  }
                                  else if (row == modeIndex)
                                  {
                                      spec.choices[0] = "A";
                                      spec.choices[1] = "B";
                                  }
                                  else if (row == lookaheadIndex)
                                  {
                                      spec.latencyUnit = 1;
                                  }
                              });
}

// This uses maximumDelayFor rather than maxDelay, so it still gives a value after release sets
// maxDelay to 0.
int Processor::getLookaheadSamples() const noexcept
{
    return lookaheadSamplesFor (lookaheadMs, sampleRate, maximumDelayFor (sampleRate));
}

// Reports 1 sample only when the lookahead rounds to 0 samples, and otherwise 0; 1.5 ms at 48000
// Hz is 72 samples, giving 0.
int Processor::getLatencySamples() const
{
    return getLookaheadSamples() < 1 ? 1 : 0;
}

void Processor::prepare (double newSampleRate, int maximumBlockSize)
{
    // Putting the ramps back to 0 makes the input fade in and the ceiling rise from 0 after each
    // prepare.
    sampleRate = sanitiseSampleRate (newSampleRate);
    blockSize = std::max (1, maximumBlockSize);
    maxDelay = maximumDelayFor (sampleRate);
    unitA.prepare (sampleRate, maxDelay);
    unitB.prepare (sampleRate, maxDelay);
    inputGain.prepare (sampleRate);
    ceiling.prepare (sampleRate);
    lastMinimumTrace = 0.0;
    prepared = true;
}

void Processor::release()
{
    // With maxDelay at 0, process returns early and only republishes the last value.
    unitA.clear();
    unitB.clear();
    maxDelay = 0;
    prepared = false;
}

void Processor::settle()
{
    // Jumps both ramps to their targets, with no fade.
    inputGain.settleAt (decibelsToGain (inputGainDb));
    ceiling.settleAt (decibelsToGain (ceilingDb));
}

void Processor::setParameter (int index, float value)
{
    const auto snapped = conditionedValue (rows, index, value);

    if (!snapped)
        return;

    // The index is used unchecked, so this order must match the rows table, and a value must come
    // back only for indices inside it.
    double* const targets[numParameters] = {&lookaheadMs, &inputGainDb, &releaseMs,  &ceilingDb,
                                            &punch,       &holdMs,      &reactivity, &mode};
    *targets[index] = *snapped;
}

// setTarget ignores an unchanged target, so calling this in both process and postProcess does not
// restart a running ramp.
void Processor::retargetRamps() noexcept
{
    inputGain.setTarget (decibelsToGain (inputGainDb));
    ceiling.setTarget (decibelsToGain (ceilingDb));
}

Unit::Settings Processor::makeSettings() const noexcept
{
    // The unit gets the ceiling's target, not its ramping value. The lookahead is clamped to
    // maxDelay, and a mode of 0.5 or more selects peakHold.
    return Unit::Settings::make (sampleRate, lookaheadSamplesFor (lookaheadMs, sampleRate, maxDelay), releaseMs,
                                 ceiling.getTargetValue(), punch, holdMs, (int) std::lround (reactivity), mode >= 0.5);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // Even on an early return, the last minimum is republished so the meter holds its value.
    if (channels == nullptr || numChannels < 1 || numSamples < 1 || !prepared || maxDelay < 1 || channels[0] == nullptr)
    {
        publishGainReductionValue (0, lastMinimumTrace);
        return;
    }

    auto* left = channels[0];
    auto* right = numChannels >= 2 ? channels[1] : nullptr;
    auto* trace = numChannels >= 3 ? channels[2] : nullptr;
    // A missing right channel, or one that shares left's buffer, is processed as a scratch copy of
    // the scaled left.
    const auto separateRight = right != nullptr && right != left;
    // Only the two audio channels are scanned; the trace channel is output only.
    const auto firstOutOfRange = findFirstOutOfRange (channels, std::min (numChannels, 2), numSamples);

    retargetRamps();
    const auto settings = makeSettings();
    auto& unit = settings.peakHold ? unitB : unitA;
    double minimumTrace = 0.0;

    // The loop works in chunks because the scratch arrays on the stack hold only
    // Unit::maximumBlock samples.
    for (int start = 0; start < numSamples; start += Unit::maximumBlock)
    {
        const auto length = std::min (Unit::maximumBlock, numSamples - start);

        // The unit works in place on the channels; a missing (or shared) right channel and a
        // missing trace get scratch.
        double rightScratch[Unit::maximumBlock], traceScratch[Unit::maximumBlock];
        auto* const l = left + start;
        auto* const r = separateRight ? right + start : rightScratch;
        auto* const t = trace != nullptr ? trace + start : traceScratch;

        const auto applyInputGain = [&] (auto gainAt)
        {
            for (int i = 0; i < length; ++i)
            {
                l[i] *= gainAt (i);
                // A scratch right takes left after left's gain, so it is not scaled twice.
                r[i] = separateRight ? gainAt (i) * r[i] : l[i];
            }
        };

        if (inputGain.isRamping())
        {
            // Ramp values are taken once per sample into this array, so both channels use the same
            // gain for each sample.
            double gains[Unit::maximumBlock];

            for (int i = 0; i < length; ++i)
            {
                gains[i] = inputGain.getCurrentValue();
                inputGain.advance();
            }

            applyInputGain ([&gains] (int i) { return gains[i]; });
        }
        else
        {
            // A settled gain stays in a register.
            const auto g = inputGain.getCurrentValue();
            applyInputGain ([g] (int) { return g; });
        }

        // The unit overwrites l and r in place and writes its trace into t.
        unit.processBlock (l, r, t, length, settings);
        // The running minimum starts at 0.0 for each process call and folds in every chunk's
        // trace.
        minimumTrace = lowestOf (t, length, minimumTrace);
    }

    // Kept for the early return and for postProcess, which both republish it.
    lastMinimumTrace = minimumTrace;
    publishGainReductionValue (0, lastMinimumTrace);

    if (firstOutOfRange < numSamples || !unitA.isInRange() || !unitB.isInRange())
    {
        // Starts over as after a prepare, the input fading in again.
        unitA.clear();
        unitB.clear();
        // prepare puts the ramps at 0, so after the clear the input fades in again over 10 ms.
        inputGain.prepare (sampleRate);
        ceiling.prepare (sampleRate);
        // Silencing covers at most the output channels, starting at the first bad input sample.
        silenceFromFirstOutOfRange (channels, std::min (numChannels, getNumOutputChannels()), numSamples,
                                    firstOutOfRange);
    }
}

// Clips both channels to the ceiling after process; the last argument is unused.
void Processor::postProcess (double** channels, int numChannels, int numSamples, double)
{
    if (channels != nullptr && numChannels > 0 && numSamples > 0 && channels[0] != nullptr)
    {
        auto* left = channels[0];
        auto* right = numChannels >= 2 ? channels[1] : nullptr;
        retargetRamps();

        // The same limit c applies to both channels at sample i.
        const auto clip = [left, right] (int i, double c)
        {
            left[i] = std::clamp (left[i], -c, c);

            if (right != nullptr)
                right[i] = std::clamp (right[i], -c, c);
        };

        int i = 0;

        // While the ceiling ramps, every sample advances it one step and clips at its own value.
        for (; i < numSamples && ceiling.isRamping(); ++i)
        {
            // The limit never drops below 1e-12, so right after a prepare, with the ramp at 0, the
            // output is held within ±1e-12.
            const auto c = std::max (1.0e-12, ceiling.getCurrentValue());
            ceiling.advance();
            clip (i, c);
        }

        // The rest of the block at the ramp's end, channel by channel.
        const auto c = std::max (1.0e-12, ceiling.getCurrentValue());

        for (auto* channel : {left, right})
            if (channel != nullptr)
                for (int j = i; j < numSamples; ++j)
                    channel[j] = std::clamp (channel[j], -c, c);
    }

    // This publishes even when the channels were unusable and nothing was clipped.
    publishGainReductionValue (0, lastMinimumTrace);
}

CppModuleProcessor* create()
{
    // The module is built with the description JSON above; the caller owns it.
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::LimiterV2
