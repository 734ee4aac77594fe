/*
 * Crossfades between the dry input and the wet path when bypass is toggled. The dry signal runs
 * through a DryDelayLine at latencySamples so it stays aligned with the wet path, and a latency
 * change during mixing fades between two read positions over delayFadeLength. After a bypass is
 * lifted, the wet path runs inaudibly for holdSamples (the longer of warm-up and tail) before its
 * proportion rises. prepare must run before process; reset and resetToActive jump straight to a
 * steady state.
 */
#include "modules/host/node/BypassMixer.h"

#include <cmath>

namespace Tessavon::FxRack
{
BypassMixer::BypassMixer (WetPath wetPath)
    : processWet (std::move (wetPath))
{
    jassert (processWet != nullptr);
}

BypassMixer::~BypassMixer() = default;

void BypassMixer::setTailSamples (int newTail) noexcept
{
    tailSamples = newTail;
    // Example: tail 0 with warm-up 4800 gives a hold of 4800; tail 9600 gives 9600.
    holdSamples = juce::jmax (newTail, warmUpSamples);
}

int BypassMixer::getMaximumDelaySamples() const noexcept
{
    return latencyDelay != nullptr ? latencyDelay->getMaximumDelayInSamples() : 0;
}

void BypassMixer::ensureMaximumDelay (int samples)
{
    if (latencyDelay != nullptr && latencyDelay->getMaximumDelayInSamples() < samples)
        latencyDelay->setMaximumDelayInSamples (samples);
}

void BypassMixer::reserve (int samples)
{
    if (latencyDelay != nullptr)
        latencyDelay->reserve (samples);
}

void BypassMixer::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    previousBypassed = bypassed;

    crossfader.prepare (spec.sampleRate);

    dryCopy.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    dryCopy.clear();

    // The line is never smaller than the latency, nor smaller than minimumDelaySeconds worth of
    // samples.
    const auto maximumDelay = juce::jmax (latencySamples, (int) std::ceil (spec.sampleRate * minimumDelaySeconds), 0);

    // An existing delay line is only ever grown, never shrunk.
    if (latencyDelay == nullptr)
        latencyDelay = std::make_unique<DryDelayLine> (maximumDelay);
    else
        ensureMaximumDelay (maximumDelay);

    latencyDelay->prepare ((int) spec.numChannels);
    // Marked idle, so the first process that needs the line resets it before use.
    latencyDelayActive = false;

    warmUpSamples = (int) (spec.sampleRate * warmUpSeconds);
    holdSamples = juce::jmax (warmUpSamples, tailSamples);
    // At least 1, so the fade weight in delayDry never divides by zero.
    delayFadeLength = juce::jmax (1, (int) (spec.sampleRate * delayFadeSeconds));

    reset();
}

void BypassMixer::reset()
{
    previousBypassed = fullyBypassed = bypassed;

    crossfader.setWetMixProportion (bypassed ? 0.0 : 1.0);
    crossfader.reset();

    currentDelay = targetDelay = clampedDelay();
    // Any delay fade counts as finished.
    delayFadePosition = delayFadeLength;
    mixing = false;

    // A latency puts the delay line to work: its memory is brought in here, not while processing.
    if (latencyDelay != nullptr && currentDelay > 0)
        latencyDelay->makeResident();
}

void BypassMixer::resetToActive() noexcept
{
    bypassed = previousBypassed = fullyBypassed = false;
    mixing = false;
    // -1 means no warm-up is counting.
    warmUpCounter = -1;

    crossfader.setWetMixProportion (1.0);
    crossfader.reset();

    currentDelay = targetDelay = clampedDelay();
    delayFadePosition = delayFadeLength;
}

bool BypassMixer::isFullyBypassed() const noexcept
{
    // The unsigned cast turns an idle counter (-1) into a huge value, so it counts as past the
    // hold; with hold 4800, a count of 100 is not yet fully bypassed.
    return bypassed && !crossfader.isRamping() && (unsigned int) warmUpCounter >= (unsigned int) holdSamples;
}

int BypassMixer::clampedDelay() const noexcept
{
    // Example: latency 300 with a maximum delay of 256 gives 256; a negative latency gives 0.
    return juce::jmin (juce::jmax (latencySamples, 0), getMaximumDelaySamples());
}

void BypassMixer::setWetProportionForRequest()
{
    crossfader.setWetMixProportion (bypassed ? 0.0 : 1.0);
}

void BypassMixer::process (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi,
                           const std::function<void (bool)>& onFullyBypassedChanged,
                           const std::function<void (const ProcessState&)>& onProcessState)
{
    // Reserved memory is taken before the line is used in this block.
    if (latencyDelay != nullptr)
        latencyDelay->takeReserved();

    // Only the first block after a change from bypassed starts the warm-up at 0; becoming or
    // staying bypassed idles it, and staying active leaves it running.
    if (previousBypassed)
        warmUpCounter = bypassed ? -1 : 0;
    else if (bypassed)
        warmUpCounter = -1;

    ProcessState state;
    state.bypassed = bypassed;
    bool resetDue = false;

    // A changed request or a ramp still running means mixing; the crossfader is reset only on the
    // block that starts mixing.
    if (previousBypassed != bypassed || crossfader.isRamping())
    {
        state.mixing = true;
        state.fullyBypassed = false;
        resetDue = !mixing;
    }
    else
    {
        // A running counter always mixes: the block that finds it at or past the hold starts the
        // crossfade, also when the hold shrank meanwhile.
        const auto warmingUp = warmUpCounter >= 0;
        state.mixing = warmingUp;
        state.fullyBypassed = !warmingUp && bypassed;
        resetDue = state.mixing != mixing;
    }

    if (onProcessState != nullptr)
        onProcessState (state);

    // The callback fires only when the fully bypassed state changes.
    if (onFullyBypassedChanged != nullptr && state.fullyBypassed != fullyBypassed)
        onFullyBypassedChanged (state.fullyBypassed);

    fullyBypassed = state.fullyBypassed;
    previousBypassed = bypassed;
    mixing = state.mixing;

    if (resetDue)
        crossfader.reset();

    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) spec.numChannels);
    const auto numSamples = buffer.getNumSamples();
    buffer.setNotClear();
    // dry is a view over the first channels of buffer, not a copy.
    juce::AudioBuffer<double> dry (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    if (!mixing)
    {
        if (bypassed)
        {
            // Steady bypass: the input is delayed in place, so the output is the dry signal
            // aligned to the latency.
            delayDry (dry, &dry);
        }
        else
        {
            // Steady active: the dry signal is still pushed so the line's history stays current,
            // and the wet path writes the buffer.
            delayDry (dry, nullptr);
            processWet (buffer, midi);
        }

        return;
    }

    dryCopy.setSize (numChannels, numSamples, false, false, true);
    delayDry (dry, &dryCopy);
    dryCopy.setNotClear();

    if (warmUpCounter < 0)
    {
        // No warm-up is counting: the fade follows the request directly.
        setWetProportionForRequest();
    }
    else if (warmUpCounter >= holdSamples)
    {
        // The wet path has now run on the whole hold: it may become audible.
        warmUpCounter = -1;
        setWetProportionForRequest();
    }
    else
    {
        // The wet proportion stays where it was until the hold is reached. Example: with hold 4800
        // and 512-sample blocks, the count goes 0, 512, …, 5120, and the eleventh block starts the
        // fade.
        warmUpCounter += numSamples;
    }

    processWet (buffer, midi);
    // Blends the wet result in buffer with the delayed dry copy at the crossfader's current
    // proportion.
    crossfader.mix (buffer, dryCopy, numChannels, numSamples);
}

void BypassMixer::delayDry (juce::AudioBuffer<double>& in, juce::AudioBuffer<double>* out)
{
    const auto delay = clampedDelay();

    if (delay != targetDelay)
    {
        // With no output, or while the line is idle, the delay jumps to the new value without a
        // fade.
        if (out == nullptr || !latencyDelayActive)
        {
            targetDelay = currentDelay = delay;
            delayFadePosition = delayFadeLength;
        }
        else
        {
            // A new target restarts the fade from the previous target; a fade still in progress
            // jumps to that target first.
            currentDelay = targetDelay;
            targetDelay = delay;
            delayFadePosition = 0;
        }
    }

    // Zero latency and no fade pending: the line is skipped, and the input is copied only when the
    // output is a separate buffer.
    if (delay < 1 && currentDelay < 1 && (currentDelay == targetDelay || delayFadePosition >= delayFadeLength))
    {
        latencyDelayActive = false;

        if (out != nullptr && out != &in)
            for (int ch = 0; ch < in.getNumChannels(); ++ch)
                out->copyFrom (ch, 0, in, ch, 0, in.getNumSamples());

        return;
    }

    if (latencyDelay == nullptr)
        return;

    if (!latencyDelayActive)
    {
        // The line is cleared when it becomes active, so stale samples are never read.
        latencyDelay->reset();
        latencyDelayActive = true;
    }

    const auto crossfading = currentDelay != targetDelay && delayFadePosition < delayFadeLength;
    const auto numSamples = in.getNumSamples();
    const auto numChannels = juce::jmin (in.getNumChannels(), (int) spec.numChannels);
    const auto fadeLength = (double) delayFadeLength;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* source = in.getReadPointer (ch);

        if (out == nullptr)
        {
            // Without an output, the line only records input to keep its history.
            latencyDelay->push (ch, source, numSamples);
            continue;
        }

        auto* destination = out->getWritePointer (ch);

        if (crossfading)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                latencyDelay->pushSample (ch, source[i]);
                const auto a = latencyDelay->readSample (ch, currentDelay);
                const auto b = latencyDelay->readSample (ch, targetDelay);
                // Example: fade length 480, position 0 and sample 240 give a weight of 0.5,
                // halfway between the old and new delay.
                const auto w = (double) juce::jmin (delayFadeLength, delayFadePosition + i) / fadeLength;
                destination[i] = a + (b - a) * w;
            }
        }
        else
        {
            latencyDelay->pushAndRead (ch, source, destination, numSamples, targetDelay);
        }
    }

    if (crossfading)
    {
        delayFadePosition = juce::jmin (delayFadePosition + numSamples, delayFadeLength);

        // When the fade completes, the old read position is dropped.
        if (delayFadePosition >= delayFadeLength)
            currentDelay = targetDelay;
    }
}
} // namespace Tessavon::FxRack
