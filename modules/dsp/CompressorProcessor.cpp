#include "modules/dsp/CompressorProcessor.h"

#include "modules/dsp/CompressorGainComputer.h"
#include "modules/dsp/GainReductionOutputRow.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"

namespace Tessavon::CppFx::Compressor
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Compressor",
  "category": "Dynamics",
  "description": "The Compressor module is a standard dynamic processor that balances audio levels and controls transients with adjustable attack, release, ratio, and threshold settings.",
  "tooltips": [
    { "paramId": "device/enabled", "displayName": "Enabled", "description": "Enables or disables the Compressor module." },
    { "paramId": "compressor/attack", "displayName": "Attack", "description": "Sets the time it takes for the compressor to start reducing gain after the signal surpasses the threshold, impacting the initial transients." },
    { "paramId": "compressor/inputGain", "displayName": "Input Gain", "description": "Adjusts the level of the incoming signal, affecting how easily it triggers the compressor threshold." },
    { "paramId": "compressor/knee", "displayName": "Knee", "description": "Controls the compressor knee size, determining how gradually the compressor engages around the threshold." },
    { "paramId": "compressor/lookahead", "displayName": "Lookahead", "description": "Delays the processed signal so gain reduction can react before peaks reach the output." },
    { "paramId": "compressor/mix", "displayName": "Mix", "description": "Blends the compressed signal with the unprocessed signal for parallel compression." },
    { "paramId": "compressor/mode", "displayName": "Mode", "description": "Selects peak or RMS detection." },
    { "paramId": "compressor/outputGain", "displayName": "Output Gain", "description": "Adjusts the output level after compression." },
    { "paramId": "compressor/ratio", "displayName": "Ratio", "description": "Sets the amount of gain reduction applied once the signal exceeds the threshold." },
    { "paramId": "compressor/release", "displayName": "Release", "description": "Sets how quickly gain reduction recovers after the signal falls below the threshold." },
    { "paramId": "compressor/threshold", "displayName": "Threshold", "description": "Sets the level above which compression is applied." },
    { "paramId": "compressor/dsp_sidechaintoggle/enableSidechain", "displayName": "Enable Sidechain", "description": "Uses the sidechain input as the compressor detector source." },
    { "paramId": "compressor/stereoLink", "displayName": "Stereo Link", "description": "Controls stereo coupling. 100% uses the current linked detector behavior; lower values move smoothly toward independent dual-mono compression." }
  ]
})";

// clang-format off
constexpr ParameterRow rows[Processor::numParameters] = {
    { "compressor/mode", "Mode", "", 0.0, 0.0, 1.0, 1.0, 8, "list", "", 0.0, false },
    { "compressor/mix", "Mix", "%", 100.0, 0.0, 100.0, 0.01, 6, "slider", "", 0.0, false },
    { "compressor/outputGain", "Output Gain", "dB", 0.0, -24.0, 24.0, 0.01, 7, "slider", "", 0.0, false },
    { "compressor/inputGain", "Input Gain", "dB", 0.0, -24.0, 24.0, 0.01, 0, "slider", "", 0.0, false },
    { "compressor/lookahead", "Lookahead", "ms", 0.0, 0.0, 10.0, 0.01, 10, "slider", "valueBox", 0.0, false },
    { "compressor/release", "Release", "ms", 30.0, 1.0, 3000.0, 0.01, 5, "slider", "", 500.0, true },
    { "compressor/attack", "Attack", "ms", 0.0, 0.0, 1000.0, 0.1, 4, "slider", "", 5.0, true },
    { "compressor/threshold", "Threshold", "dB", 0.0, -60.0, 0.0, 0.01, 2, "slider", "sliderVertical", -18.0, true },
    { "compressor/knee", "Knee", "dB", 0.0, 0.0, 24.0, 0.01, 9, "slider", "", 4.0, true },
    { "compressor/ratio", "Ratio", ":1", 4.0, 1.0, 100.0, 0.01, 1, "slider", "", 4.0, true },
    { "compressor/dsp_sidechaintoggle/enableSidechain", "Enable Sidechain", "", 0.0, 0.0, 1.0, 1.0, -1, "toggle", "", 0.0, false },
    { "compressor/stereoLink", "Stereo Link", "%", 100.0, 0.0, 100.0, 1.0, 11, "slider", "knob", 0.0, false },
};
// clang-format on

constexpr GainReductionOutputRow gainReductionOutputs[] = {
    {"gainReduction", "Gain Reduction", 0, -1, 2},
    {"gainReduction_left", "Left", 1, 0, -1},
    {"gainReduction_right", "Right", 1, 0, -1},
};

/** 10^(dB / 20) through exp, which is cheaper per sample than pow. */
double reductionToFactor (double decibels) noexcept
{
    constexpr double ln10Over20 = 2.302585092994046 / 20.0;
    return std::exp (decibels * ln10Over20);
}

double decayLength (double samples) noexcept
{
    return samples > 1.0 ? samples : 1.0;
}
} // namespace

Processor::Processor()
{
    setNumGainReductionValues (3);
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::compressorTypeId;
}

int Processor::getGainReductionOutputChannel (int output) const
{
    return gainReductionOutputChannel (gainReductionOutputs, output);
}

bool Processor::getGainReductionOutputInfo (int output, GainReductionOutputInfo* out) const
{
    return fillGainReductionOutputInfo (gainReductionOutputs, output, out);
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  if (row == modeIndex)
                                  {
                                      spec.choices[0] = "Peak";
                                      spec.choices[1] = "Rms";
                                  }
                                  else if (row == sidechainIndex)
                                  {
                                      spec.choices[0] = "Off";
                                      spec.choices[1] = "On";
                                  }
                                  else if (row == lookaheadIndex)
                                  {
                                      spec.latencyUnit = 1;
                                  }
                              });
}

void Processor::prepare (double newSampleRate, int maximumBlockSize)
{
    prepareAt (newSampleRate, maximumBlockSize);
}

template <typename Apply>
void Processor::forEachSmoothedTarget (Apply&& apply) noexcept
{
    apply (inputGainFactor, decibelsToGain (inputGain));
    apply (outputGainFactor, decibelsToGain (outputGain));
    apply (thresholdDb, threshold);
    apply (kneeDb, knee);
    apply (ratioValue, ratio);
    apply (mixAmount, mix / 100.0);
    apply (sidechainAmount, sidechainEnabled ? 1.0 : 0.0);
    apply (linkAmount, stereoLink / 100.0);
    apply (lookaheadDelay, (double) lookaheadSamples);
}

void Processor::prepareAt (double newSampleRate, int maximumBlockSize)
{
    sampleRate = sanitiseSampleRate (newSampleRate);
    blockSize = std::max (1, maximumBlockSize);
    maxLookaheadSamples = (int) std::lround (std::max (0.0, 0.01 * sampleRate));
    updateLookaheadSamples();

    delayLine.setSize (4, blockSize + maxLookaheadSamples + 4);
    traceScratch.setSize (1, blockSize);
    traceScratch.clear();
    clearAudioState();

    const auto rampLength = parameterRampLength (sampleRate);

    forEachSmoothedTarget (
        [rampLength] (compat::LinearSmoothedValue<double>& smoothed, double target)
        {
            smoothed.reset (rampLength);
            smoothed.setCurrentAndTargetValue (target);
        });

    prepared = true;
}

void Processor::clearAudioState() noexcept
{
    delayLine.clear();
    delayWriteIndex = 0;

    for (auto& window : rms)
        window.reset();

    peakEnvelope[0] = peakEnvelope[1] = summedEnvelope = 0.0;
    gate.reset();
    linkedReduction.reset();
    channelReduction[0].reset();
    channelReduction[1].reset();
}

bool Processor::isAudioStateFinite() const noexcept
{
    return rms[0].isFinite() && rms[1].isFinite() && gate.isFinite() && linkedReduction.isFinite()
           && channelReduction[0].isFinite() && channelReduction[1].isFinite()
           && areFinite (peakEnvelope[0], peakEnvelope[1], summedEnvelope);
}

void Processor::release()
{
    delayLine.setSize (0, 0);
    traceScratch.setSize (0, 0);
    prepared = false;
}

void Processor::updateLookaheadSamples() noexcept
{
    // Rounded as the host rounds the latency it reports for this parameter, so the two agree.
    const auto samples = roundHalfToEven (std::max (0.0, lookahead * sanitiseSampleRate (sampleRate) / 1000.0));
    lookaheadSamples = std::clamp ((int) samples, 0, maxLookaheadSamples);
}

void Processor::setParameter (int index, float value)
{
    const auto conditioned = conditionedValue (rows, index, value);

    if (!conditioned)
        return;

    const auto snapped = *conditioned;

    switch (index)
    {
        case modeIndex:
            mode = snapped;
            break;
        case mixIndex:
            mix = snapped;
            break;
        case outputGainIndex:
            outputGain = snapped;
            break;
        case inputGainIndex:
            inputGain = snapped;
            break;
        case lookaheadIndex:
            lookahead = snapped;
            updateLookaheadSamples();
            break;
        case releaseIndex:
            releaseMs = snapped;
            break;
        case attackIndex:
            attackMs = snapped;
            break;
        case thresholdIndex:
            threshold = snapped;
            break;
        case kneeIndex:
            knee = snapped;
            break;
        case ratioIndex:
            ratio = snapped;
            break;
        case sidechainIndex:
            sidechainEnabled = snapped >= 0.5;
            break;
        case stereoLinkIndex:
            stereoLink = snapped;
            break;
        default:
            break;
    }

    if (prepared)
        updateTargets();
}

void Processor::updateTargets() noexcept
{
    forEachSmoothedTarget ([] (compat::LinearSmoothedValue<double>& smoothed, double target)
                           { smoothed.setTargetValue (target); });
}

void Processor::publishValues (double trace, double left, double right) noexcept
{
    publishGainReductionValue (0, trace);
    publishGainReductionValue (1, left);
    publishGainReductionValue (2, right);
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    if (!prepared)
        prepareAt (sampleRate, numSamples);

    updateTargets();

    auto* left = channels[0];
    auto* right = numChannels >= 2 ? channels[1] : nullptr;
    const auto* sidechainLeft = numChannels >= 3 ? channels[2] : nullptr;
    const auto* sidechainRight = numChannels >= 4 ? channels[3] : nullptr;
    auto* traceChannel = numChannels >= 3 ? channels[2] : nullptr;
    auto* trace = traceChannel != nullptr && numSamples <= traceScratch.getNumSamples()
                      ? traceScratch.getWritePointer (0)
                      : traceChannel;

    if (left == nullptr && right == nullptr)
        return;

    const auto rate = sampleRate;
    const auto attackLength = decayLength (attackMs * rate / 1000.0);
    const auto releaseLength = decayLength (releaseMs * rate / 1000.0);
    const auto peakDecay = decayLength (0.002 * rate);
    const auto summedDecay = decayLength (0.004 * rate);
    const auto gateLength = std::max (1.0, std::trunc (summedDecay));
    const auto rmsMode = mode >= 0.5;

    const auto lineLength = delayLine.getNumSamples();
    double* const line[4] = {delayLine.getWritePointer (0), delayLine.getWritePointer (1),
                             delayLine.getWritePointer (2), delayLine.getWritePointer (3)};

    double minimumTrace = 0.0, minimumLeft = 0.0, minimumRight = 0.0;
    double reduction[2] = {};

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = inputGainFactor.getNextValue();
        const auto s = sidechainAmount.getNextValue();
        const auto k = linkAmount.getNextValue();

        const double raw[2] = {left != nullptr ? left[i] : right[i], right != nullptr ? right[i] : left[i]};
        const double scLeft = sidechainLeft != nullptr ? sidechainLeft[i] : 0.0;
        const double sc[2] = {scLeft, sidechainRight != nullptr ? sidechainRight[i] : scLeft};

        double gained[2], detector[2], level[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            gained[ch] = g * raw[ch];
            detector[ch] = s * (sc[ch] - gained[ch]) + gained[ch];

            if (rmsMode)
            {
                level[ch] = rms[ch].pushSquare (detector[ch] * detector[ch]);
            }
            else
            {
                const auto a = std::abs (detector[ch]);
                auto& envelope = peakEnvelope[ch];
                envelope = envelope < a ? a : envelope + (a - envelope) / peakDecay;
                level[ch] = envelope;
            }
        }

        const auto thresholdNow = thresholdDb.getNextValue();
        const auto kneeNow = kneeDb.getNextValue();
        const auto ratioNow = ratioValue.getNextValue();
        const auto computeReduction = [&] (double levelValue) {
            return GainComputer::gainReductionDb (GainComputer::levelToDb (levelValue), thresholdNow, kneeNow,
                                                  ratioNow);
        };

        const auto summed = std::abs (detector[0] + detector[1]);
        summedEnvelope = summedEnvelope < summed ? summed : summedEnvelope + (summed - summedEnvelope) / summedDecay;
        const auto gateValue = gate.next (summedEnvelope > 0.0 ? 1.0 : 0.0, gateLength);
        const auto effectiveAttack = std::max (1.0, gateValue * attackLength);

        const auto follow = [&] (DynamicsRamp& ramp, double target)
        { return ramp.next (target, target < ramp.getCurrentValue() ? effectiveAttack : releaseLength); };

        const auto linked = follow (linkedReduction, computeReduction (std::max (level[0], level[1])));

        if (k >= 1.0)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                channelReduction[ch].setState (linked, linkedReduction.getLastTarget());
                reduction[ch] = linked;
            }
        }
        else
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto own = follow (channelReduction[ch], computeReduction (level[ch]));
                reduction[ch] = k * (linked - own) + own;
            }
        }

        const auto traceValue = std::min (reduction[0], reduction[1]);

        // Lookahead: the gain reduction acts on the input of D samples ago.
        const auto delay = std::max (0L, std::lround (lookaheadDelay.getNextValue()));
        const double current[4] = {raw[0], raw[1], gained[0], gained[1]};
        double delayed[4];

        if (delay >= 1 && delay < lineLength)
        {
            auto readIndex = delayWriteIndex - (int) delay;

            if (readIndex < 0)
                readIndex += lineLength;

            for (int j = 0; j < 4; ++j)
                delayed[j] = line[j][readIndex];
        }
        else
        {
            std::copy (current, current + 4, delayed);
        }

        for (int j = 0; j < 4; ++j)
            line[j][delayWriteIndex] = current[j];

        if (++delayWriteIndex == lineLength)
            delayWriteIndex = 0;

        const auto o = outputGainFactor.getNextValue();
        const auto m = mixAmount.getNextValue();

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* destination = ch == 0 ? left : right;

            if (destination != nullptr)
            {
                const auto factor = reductionToFactor (reduction[ch]);
                destination[i] = (factor * delayed[2 + ch] * o - delayed[ch]) * m + delayed[ch];
            }
        }

        if (trace != nullptr)
            trace[i] = traceValue;

        minimumTrace = std::min (minimumTrace, traceValue);
        minimumLeft = std::min (minimumLeft, reduction[0]);
        minimumRight = std::min (minimumRight, reduction[1]);
    }

    if (traceChannel != nullptr)
    {
        if (trace != traceChannel)
            std::copy (trace, trace + numSamples, traceChannel);

        publishValues (minimumTrace, minimumLeft, minimumRight);
    }
    else
    {
        publishValues (std::min (reduction[0], reduction[1]), reduction[0], reduction[1]);
    }

    if (!isAudioStateFinite())
    {
        clearAudioState();
        silenceFromFirstNonFinite (channels, std::min (numChannels, getNumOutputChannels()), numSamples);
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Compressor
