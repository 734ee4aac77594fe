/*
 * Runs the Compressor module: setParameter stores plain values, and forEachSmoothedTarget turns
 * them into ramp targets that prepareAt, settle and updateTargets apply in their own ways. process
 * cuts each block into chunks and runs three steps on each through the shared scratch arrays:
 * detectChunk builds detector levels and attack lengths, followChunk turns them into
 * gain-reduction ramps, the trace and the block's minima, and applyChunk delays the input for
 * lookahead and applies gain, output gain and mix. Envelopes, RMS windows, ramps and the delay
 * ring carry from chunk to chunk and block to block until clearAudioState resets them.
 */
#include "modules/dsp/CompressorProcessor.h"

#include "modules/dsp/CompressorGainComputer.h"
#include "modules/dsp/GainReductionOutputRow.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/ParameterRow.h"
#include "modules/dsp/RingBlockDelay.h"
#include "modules/dsp/SmoothedValueBlock.h"
#include "modules/dsp/VectorMath.h"

namespace Tessavon::CppFx::Compressor
{
namespace
{
// Module metadata as JSON, handed to createModule in create; its paramIds match the rows below
// plus the device-level enabled switch.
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

// Lengths in samples, at least 1, since envelopes and ramps divide by them; a not-a-number length
// fails the test and also gives 1.
double decayLength (double samples) noexcept
{
    return samples > 1.0 ? samples : 1.0;
}
} // namespace

Processor::Processor()
{
    setGainReductionOutputs (gainReductionOutputs);
}

const char* Processor::getTypeId() const
{
    return ModuleTypes::compressorTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (rows, index, out,
                              [] (int row, ParameterSpec& spec)
                              {
                                  // Mode and side-chain are two-choice lists; lookahead is marked
                                  // with latencyUnit 1 as the parameter whose latency is reported.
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
    // Gains go to their ramps as linear factors, mix and link as fractions of 1, the side-chain
    // switch as 0 or 1 so that switching crossfades the detector, and lookahead as a whole-sample
    // count.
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
    // The longest lookahead is 10 ms, the row's maximum: 480 samples at 48 kHz. It is set before
    // updateLookaheadSamples, which clamps to it.
    maxLookaheadSamples = (int) std::lround (std::max (0.0, 0.01 * sampleRate));
    updateLookaheadSamples();

    // Four lines, raw and gained left and right, holding a block plus the longest lookahead with a
    // little spare: 512-sample blocks at 48 kHz give 512 + 480 + 4 = 996.
    delayLine.setSize (4, blockSize + maxLookaheadSamples + 4);
    // The trace is built here rather than in channel 2, which brings the left side-chain in.
    traceScratch.setSize (1, blockSize);
    traceScratch.clear();
    clearAudioState();

    const auto rampLength = parameterRampLength (sampleRate);

    // Each ramp gets its length and starts at its target, so nothing ramps right after prepare.
    forEachSmoothedTarget (
        [rampLength] (compat::LinearSmoothedValue<double>& smoothed, double target)
        {
            smoothed.reset (rampLength);
            smoothed.setCurrentAndTargetValue (target);
        });

    prepared = true;
}

void Processor::settle()
{
    forEachSmoothedTarget ([] (compat::LinearSmoothedValue<double>& smoothed, double target)
                           { smoothed.setCurrentAndTargetValue (target); });
}

void Processor::clearAudioState() noexcept
{
    // Clears every piece of signal history; prepareAt calls it, and so does process after
    // non-finite audio.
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

bool Processor::isAudioStateInRange() const noexcept
{
    return rms[0].isInRange() && rms[1].isInRange() && gate.isInRange() && linkedReduction.isInRange()
           && channelReduction[0].isInRange() && channelReduction[1].isInRange()
           && areInAudioRange (peakEnvelope[0], peakEnvelope[1], summedEnvelope);
}

void Processor::release()
{
    // With prepared false, the next process prepares again at the stored rate, taking that block's
    // length as the block size.
    delayLine.setSize (0, 0);
    traceScratch.setSize (0, 0);
    prepared = false;
}

void Processor::updateLookaheadSamples() noexcept
{
    // Rounded as the host rounds the latency it reports for this parameter, so the two agree.
    const auto samples = roundHalfToEven (std::max (0.0, lookahead * sanitiseSampleRate (sampleRate) / 1000.0));
    // Clamped to the ring's longest lookahead: 10 ms at 48 kHz gives 480, the limit itself; with
    // half-even rounding, 0.05 ms at 50 kHz gives 2.5, rounded to 2.
    lookaheadSamples = std::clamp ((int) samples, 0, maxLookaheadSamples);
}

void Processor::setParameter (int index, float value)
{
    // A rejected index or value leaves every setting as it was.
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
            // The sample count follows at once; the delay ramp only picks it up through
            // updateTargets.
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
            // Any value from 0.5 up counts as on.
            sidechainEnabled = snapped >= 0.5;
            break;
        case stereoLinkIndex:
            stereoLink = snapped;
            break;
        default:
            break;
    }

    // Before prepare only the plain values change; prepareAt later starts the ramps at them
    // without ramping.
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

    // An unprepared processor prepares itself, taking this block's length as the block size.
    if (!prepared)
        prepareAt (sampleRate, numSamples);

    updateTargets();
    // Inputs and side-chain are checked before any channel is overwritten, so the first bad sample
    // is found in what came in.
    const auto firstOutOfRange = findFirstOutOfRange (channels, std::min (numChannels, 4), numSamples);

    auto* left = channels[0];
    auto* right = numChannels >= 2 ? channels[1] : nullptr;
    const auto* sidechainLeft = numChannels >= 3 ? channels[2] : nullptr;
    const auto* sidechainRight = numChannels >= 4 ? channels[3] : nullptr;
    auto* traceChannel = numChannels >= 3 ? channels[2] : nullptr;
    // Channel 2 is both the left side-chain input and the trace output, so the trace goes to the
    // scratch and is copied out at the end. A block longer than the scratch writes the trace into
    // channel 2 directly; each chunk's side-chain samples are then read by detectChunk before
    // followChunk overwrites them.
    auto* trace = traceChannel != nullptr && numSamples <= traceScratch.getNumSamples()
                      ? traceScratch.getWritePointer (0)
                      : traceChannel;

    // With neither audio channel there is nothing to process and nothing is published.
    if (left == nullptr && right == nullptr)
        return;

    const auto rate = sampleRate;
    const auto summedDecay = decayLength (0.004 * rate);
    // At 48 kHz a 5 ms attack gives 240 samples, the 2 ms length 96 and the 4 ms summed length
    // 192. The fifth field is that length truncated to whole samples: 176.4 at 44.1 kHz gives 176.
    const BlockSettings settings{decayLength (attackMs * rate / 1000.0),
                                 decayLength (releaseMs * rate / 1000.0),
                                 decayLength (0.002 * rate),
                                 summedDecay,
                                 std::max (1.0, std::trunc (summedDecay)),
                                 mode >= 0.5};

    // minima collects the block's lowest trace and channel reductions; reduction holds each
    // channel's latest value.
    Minima minima;
    double reduction[2] = {};

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        // A missing channel stays null at every offset, so the chunk steps can still test for it.
        const auto offset = [start] (auto* channel) { return channel != nullptr ? channel + start : nullptr; };
        const ChunkIo io{offset (left), offset (right), offset (sidechainLeft), offset (sidechainRight),
                         offset (trace)};
        const auto length = std::min (chunkLength, numSamples - start);

        // The order is required: applyChunk writes its delayed signals into scratch arrays that
        // detectChunk filled and followChunk has already read.
        const auto linked = detectChunk (io, length, settings);
        followChunk (io, length, linked, settings.releaseLength, minima, reduction);
        applyChunk (io, length);
    }

    const auto minimumTrace = minima.trace, minimumLeft = minima.left, minimumRight = minima.right;

    // With a trace channel the block's lowest values are published; without one, the values at the
    // block's last sample.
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

    // Non-finite input or out-of-range state clears all signal history and silences the outputs
    // from firstOutOfRange on.
    if (firstOutOfRange < numSamples || !isAudioStateInRange())
    {
        clearAudioState();
        silenceFromFirstOutOfRange (channels, std::min (numChannels, getNumOutputChannels()), numSamples,
                                    firstOutOfRange);
    }
}

bool Processor::detectChunk (const ChunkIo& io, int numSamples, const BlockSettings& settings) noexcept
{
    auto& c = scratch;
    // Fully linked only when the link has stopped ramping at 100 %; then only the louder channel's
    // level counts.
    const auto linkSteady = !linkAmount.isSmoothing() && linkAmount.getTargetValue() >= 1.0;

    double inputGains[chunkLength], sidechainAmounts[chunkLength];
    nextSmoothedValues (inputGainFactor, inputGains, numSamples);
    nextSmoothedValues (sidechainAmount, sidechainAmounts, numSamples);
    nextSmoothedValues (linkAmount, c.link, numSamples);
    // A linked chunk with the curve at rest takes the curve's values once.
    c.steadyCurve = linkSteady && !thresholdDb.isSmoothing() && !kneeDb.isSmoothing() && !ratioValue.isSmoothing();

    if (c.steadyCurve)
    {
        // With a steady curve the per-sample threshold, knee and ratio arrays are left unfilled;
        // only followChunk's linked path runs then, and it reads c.curve.
        c.curve[0] = thresholdDb.getTargetValue();
        c.curve[1] = kneeDb.getTargetValue();
        c.curve[2] = ratioValue.getTargetValue();
    }
    else
    {
        nextSmoothedValues (thresholdDb, c.threshold, numSamples);
        nextSmoothedValues (kneeDb, c.knee, numSamples);
        nextSmoothedValues (ratioValue, c.ratio, numSamples);
    }

    // A missing channel reads the other one, a missing side-chain channel the left one or silence.
    static constexpr double silence[chunkLength] = {};
    const double* const inputs[2] = {io.left != nullptr ? io.left : io.right, io.right != nullptr ? io.right : io.left};
    const auto* const sidechainLeft = io.sidechainLeft != nullptr ? io.sidechainLeft : silence;
    const double* const sidechains[2] = {sidechainLeft,
                                         io.sidechainRight != nullptr ? io.sidechainRight : sidechainLeft};

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* const input = inputs[ch];
        const auto* const sidechain = sidechains[ch];

        for (int i = 0; i < numSamples; ++i)
        {
            // raw feeds the dry path and gained the wet path in applyChunk. The detector
            // crossfades from the gained input at amount 0 to the side-chain at 1, so the
            // side-chain skips the input gain: amount 0.5, gained 0.2 and side-chain 0.6 give 0.4.
            c.raw[ch][i] = input[i];
            c.gained[ch][i] = inputGains[i] * input[i];
            c.detector[ch][i] = sidechainAmounts[i] * (sidechain[i] - c.gained[ch][i]) + c.gained[ch][i];
        }
    }

    // The envelopes follow with the reciprocals of their decay lengths.
    if (settings.rmsMode)
    {
        // RMS: the squares go through the two windows, which leave running means in place, and
        // square roots turn them back into levels.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                c.level[ch][i] = c.detector[ch][i] * c.detector[ch][i];

        RmsWindow::pushSquareMeans (rms[0], rms[1], c.level[0], c.level[1], c.level[0], c.level[1], numSamples);

        for (int ch = 0; ch < 2; ++ch)
            VectorMath::squareRoots (c.level[ch], c.level[ch], numSamples);
    }
    else
    {
        const auto decay = 1.0 / settings.peakDecay;
        auto left = peakEnvelope[0], right = peakEnvelope[1];

        // The envelope jumps to a louder sample and otherwise decays towards it without passing it:
        // one maximum rather than a branch that goes either way on noise, with both channels in
        // one loop so that their recursions overlap.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto a = std::abs (c.detector[0][i]), b = std::abs (c.detector[1][i]);
            // With decay 1 / 96, an envelope of 1.0 and a silent sample give about 0.9896; a
            // sample of 2.0 lifts it to 2.0 at once.
            left = std::max (left + (a - left) * decay, a);
            right = std::max (right + (b - right) * decay, b);
            c.level[0][i] = left;
            c.level[1][i] = right;
        }

        peakEnvelope[0] = left;
        peakEnvelope[1] = right;
    }

    const auto summedDecay = 1.0 / settings.summedDecay;
    const auto attackReciprocal = 1.0 / std::max (1.0, settings.attackLength);
    auto envelope = summedEnvelope;

    for (int i = 0; i < numSamples; ++i)
    {
        // Linked detection uses the louder channel.
        c.levelMax[i] = std::max (c.level[0][i], c.level[1][i]);

        // The summed envelope follows |L + R| with an instant rise and a decay; the gate is driven
        // towards 1 while it is above 0 and towards 0 once it is exactly 0.
        const auto summed = std::abs (c.detector[0][i] + c.detector[1][i]);
        envelope = envelope < summed ? summed : envelope + (summed - envelope) * summedDecay;
        const auto gateValue = gate.next (envelope > 0.0 ? 1.0 : 0.0, settings.gateLength);

        // While the gate is open the attack is the set one; otherwise it shortens with the gate.
        c.attack[i] = std::max (1.0, gateValue * settings.attackLength);
        // A half-open gate with a 240-sample attack gives 120; a fully open gate reuses the
        // reciprocal computed before the loop.
        c.attackReciprocal[i] = gateValue == 1.0 ? attackReciprocal : 1.0 / c.attack[i];
    }

    summedEnvelope = envelope;

    VectorMath::levelsToDecibels (c.levelMax, c.levelMax, numSamples);

    // Per-channel levels are needed in dB only by the unlinked path.
    if (!linkSteady)
    {
        VectorMath::levelsToDecibels (c.level[0], c.level[0], numSamples);
        VectorMath::levelsToDecibels (c.level[1], c.level[1], numSamples);
    }

    return linkSteady;
}

void Processor::followChunk (const ChunkIo& io, int numSamples, bool linked, double releaseLength, Minima& minima,
                             double (&reduction)[2]) noexcept
{
    auto& c = scratch;
    const auto releaseReciprocal = 1.0 / releaseLength;

    const auto follow = [releaseLength, releaseReciprocal, &c] (DynamicsRamp& ramp, double target, int i)
    {
        // Reductions are 0 or below, so a target under the current value means more reduction and
        // takes the per-sample attack; otherwise the release applies.
        const auto attacking = target < ramp.getCurrentValue();
        return ramp.next (target, attacking ? c.attack[i] : releaseLength,
                          attacking ? c.attackReciprocal[i] : releaseReciprocal);
    };

    const auto reductionAt = [&c] (double levelDb, int i)
    { return GainComputer::gainReductionDb (levelDb, c.threshold[i], c.knee[i], c.ratio[i]); };

    if (linked && numSamples > 0)
    {
        // Fully linked throughout: one ramp, run on a local copy (the chunk's arrays could alias
        // the member), and the channels' ramps placed on its value once at the end.
        // The targets first, out of the ramp's recursion; a curve at rest keeps its constants out
        // of the loop.
        double targets[chunkLength];

        if (c.steadyCurve)
        {
            const auto threshold = c.curve[0], knee = c.curve[1], ratio = c.curve[2];

            for (int i = 0; i < numSamples; ++i)
                targets[i] = GainComputer::gainReductionDb (c.levelMax[i], threshold, knee, ratio);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                targets[i] = reductionAt (c.levelMax[i], i);
        }

        auto ramp = linkedReduction;

        for (int i = 0; i < numSamples; ++i)
            c.reduction[0][i] = c.reduction[1][i] = follow (ramp, targets[i], i);

        linkedReduction = ramp;
        // The reported reduction is the ramp's value at the chunk's last sample.
        reduction[0] = reduction[1] = ramp.getCurrentValue();

        // Placing the channel ramps on the linked state lets a later unlinked chunk carry on from
        // where the linked ramp ended.
        for (auto& channelRamp : channelReduction)
            channelRamp.setState (ramp.getCurrentValue(), ramp.getLastTarget());
    }

    for (int i = 0; i < numSamples && !linked; ++i)
    {
        // The linked ramp advances on every sample, even below full link, so it stays current for
        // the blend and for a return to full link.
        const auto linkedValue = follow (linkedReduction, reductionAt (c.levelMax[i], i), i);

        if (c.link[i] >= 1.0)
        {
            // At full link both channels take the linked value, and their own ramps are placed on
            // it.
            reduction[0] = reduction[1] = linkedValue;

            for (auto& ramp : channelReduction)
                ramp.setState (linkedValue, linkedReduction.getLastTarget());
        }
        else
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto own = follow (channelReduction[ch], reductionAt (c.level[ch][i], i), i);
                // Blends from the channel's own value at link 0 to the linked one at 1: link 0.25,
                // linked -8 dB and own -4 dB give -5 dB.
                reduction[ch] = c.link[i] * (linkedValue - own) + own;
            }
        }

        c.reduction[0][i] = reduction[0];
        c.reduction[1][i] = reduction[1];
    }

    double traceValues[chunkLength];

    // The trace shows the deeper of the two channels' reductions.
    for (int i = 0; i < numSamples; ++i)
        traceValues[i] = std::min (c.reduction[0][i], c.reduction[1][i]);

    if (io.trace != nullptr)
        std::copy (traceValues, traceValues + numSamples, io.trace);

    if (linked)
    {
        // The trace and both channels hold the same values: their lowest is taken once. The
        // minima are 0 or below, so a zero never replaces one, as in lowestOf.
        const auto lowest = lowestOf (traceValues, numSamples, 0.0);
        minima.trace = std::min (minima.trace, lowest);
        minima.left = std::min (minima.left, lowest);
        minima.right = std::min (minima.right, lowest);
    }
    else
    {
        // lowestOf starts from the minima so far, carrying them across chunks.
        minima.trace = lowestOf (traceValues, numSamples, minima.trace);
        minima.left = lowestOf (c.reduction[0], numSamples, minima.left);
        minima.right = lowestOf (c.reduction[1], numSamples, minima.right);
    }

    // One gain for both channels when linked.
    VectorMath::decibelsToGains (c.reduction[0], c.reduction[0], numSamples);

    // Only channel 0 was converted for a linked chunk; channel 1 takes the same gains.
    if (linked)
        std::copy (c.reduction[0], c.reduction[0] + numSamples, c.reduction[1]);
    else
        VectorMath::decibelsToGains (c.reduction[1], c.reduction[1], numSamples);
}

void Processor::applyChunk (const ChunkIo& io, int numSamples) noexcept
{
    auto& c = scratch;
    const auto lineLength = delayLine.getNumSamples();
    double* const line[4] = {delayLine.getWritePointer (0), delayLine.getWritePointer (1),
                             delayLine.getWritePointer (2), delayLine.getWritePointer (3)};
    // Four signals are delayed together, the raw input for the dry path and the gained input for
    // the wet path, so both stay aligned.
    const double* const current[4] = {c.raw[0], c.raw[1], c.gained[0], c.gained[1]};
    // The delayed signals land in the detector and level arrays, whose contents followChunk has
    // already used.
    double* const delayed[4] = {c.detector[0], c.detector[1], c.level[0], c.level[1]};

    // A smoothed delay is rounded to whole samples and kept at 0 or above.
    const auto delayOf = [] (double smoothedDelay) { return std::max (0L, std::lround (smoothedDelay)); };
    const auto steadyDelay = !lookaheadDelay.isSmoothing();
    const auto fixedDelay = delayOf (lookaheadDelay.getTargetValue());

    // Lookahead: the gain reduction acts on the input of D samples ago. A steady delay reads and
    // writes the ring in runs.
    const auto steadyLength = fixedDelay >= 1 && fixedDelay < lineLength ? (int) fixedDelay : 0;
    // Runs need a steady delay and room in the ring for the whole chunk; a delay of 0 or one the
    // ring cannot hold gives a run length of 0.
    const auto inRuns = steadyDelay && numSamples + steadyLength < lineLength;

    if (inRuns)
    {
        for (int j = 0; j < 4; ++j)
            delayThroughRing (current[j], line[j], lineLength, delayWriteIndex, steadyLength, numSamples, delayed[j]);

        // Keeps the write position where the per-sample path expects it.
        delayWriteIndex = (delayWriteIndex + numSamples) % lineLength;
    }

    for (int i = 0; i < numSamples && !inRuns; ++i)
    {
        // A ramping delay takes one ramp value per sample, so the lookahead changes by whole
        // samples as the ramp moves.
        const auto delay = steadyDelay ? fixedDelay : delayOf (lookaheadDelay.getNextValue());

        if (delay >= 1 && delay < lineLength)
        {
            // A 996-sample ring, write index 3 and delay 10 read index 3 - 10 + 996 = 989.
            auto readIndex = delayWriteIndex - (int) delay;

            if (readIndex < 0)
                readIndex += lineLength;

            for (int j = 0; j < 4; ++j)
                delayed[j][i] = line[j][readIndex];
        }
        else
        {
            // No usable delay, so the current samples pass straight through.
            for (int j = 0; j < 4; ++j)
                delayed[j][i] = current[j][i];
        }

        // Written after the read, so a delay of D returns the sample written D steps earlier.
        for (int j = 0; j < 4; ++j)
            line[j][delayWriteIndex] = current[j][i];

        if (++delayWriteIndex == lineLength)
            delayWriteIndex = 0;
    }

    double outputGains[chunkLength], mixes[chunkLength];
    nextSmoothedValues (outputGainFactor, outputGains, numSamples);
    nextSmoothedValues (mixAmount, mixes, numSamples);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* destination = ch == 0 ? io.left : io.right;

        // A missing output is skipped, though its input may still have fed detection through the
        // fallback above.
        if (destination == nullptr)
            continue;

        const auto* gains = c.reduction[ch];
        const auto* dry = delayed[ch];
        const auto* wet = delayed[2 + ch];

        for (int i = 0; i < numSamples; ++i)
            destination[i] = (gains[i] * wet[i] * outputGains[i] - dry[i]) * mixes[i] + dry[i];
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::Compressor
