/*
 * Renders one row's blocks through its bypass mixer, which calls renderWet for the wet side: the
 * dry input is recorded, the chain renders in place, the delayed dry signal is mixed back and the
 * parallel gain is applied. Blocks longer than the prepared size run in chunks that point into the
 * caller's samples, with their MIDI moved to and from each chunk's time base. Mixer state reports
 * drive a small state machine that marks the modules suspended only once a bypass crossfade has
 * fully settled.
 */
#include "rack/fxrack/RowAudioPath.h"

#include "rack/GraphRenderSequence.h"

#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowChainWalks.h"
#include "rack/fxrack/RowMixParameter.h"

#include <cmath>

namespace Tessavon::FxRack
{
RowAudioPath::RowAudioPath (ProcessorRow& owner)
    : row (owner)
    , mixer ([this] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) { renderWet (buffer, midi); })
    , idleCallback ([this] (bool isIdle) { handleIdleChange (isIdle); })
    , processStateCallback ([this] (const BypassMixer::ProcessState& state) { handleProcessState (state); })
{
}

void RowAudioPath::prepareMixer (double sampleRate, int maximumBlockSize, int numChannels)
{
    preparedBlockSize = juce::jmax (0, maximumBlockSize);
    mixer.prepare ({sampleRate, (juce::uint32) preparedBlockSize, (juce::uint32) juce::jmax (0, numChannels)});
    idle = mixer.isFullyBypassed();

    chunkMidi.ensureSize ((size_t) reservedMidiBytes);
    chunkMidiOutput.ensureSize ((size_t) reservedMidiBytes);
}

void RowAudioPath::prepareDryPath (double sampleRate, int maximumBlockSize, int numChannels)
{
    if (auto* mix = row.getMixParameter())
        dryPath.prepare (sampleRate, maximumBlockSize, numChannels, RowMixParameter::rampSeconds, mix->getValue());
}

void RowAudioPath::publishLatency (int samples)
{
    // The dry ring and the mixer's delay line are made long enough before the rendering thread
    // sees the latency.
    const auto published = juce::jmax (0, samples);
    // Reserving before storing means any block that reads the new latency finds rings long enough
    // for it.
    dryPath.reserve (published);
    mixer.reserve (published);
    latency = published;
}

void RowAudioPath::settleMixer()
{
    // Setting latency and bypass and then resetting makes the mixer start from the settled state
    // rather than crossfade to it.
    blockLatency = latency.load();
    mixer.setLatencySamples (blockLatency);
    mixer.setBypassed (isBypassed());
    mixer.reset();
    idle = mixer.isFullyBypassed();
}

void RowAudioPath::resetParallelGain (double sampleRate)
{
    // At 48 kHz this is floor(0.02 * 48000) = 960 samples.
    parallelGain.reset ((int) std::floor (parallelGainRampSeconds * sampleRate));
    parallelGain.setCurrentAndTargetValue (parallelGainTarget.load());
}

//==============================================================================
void RowAudioPath::process (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    if (preparedBlockSize <= 0 || numSamples <= preparedBlockSize)
    {
        processChunk (buffer, midi);
        return;
    }

    chunkMidiOutput.clear();

    // Example: 1000 samples with a prepared size of 256 run as chunks at 0, 256, 512 and 768, the
    // last one 232 samples long, each pointing into the block's own channels.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<double> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        chunkMidi.clear();
        addMidiWithinCapacity (chunkMidi, midi, start, length, -start, reservedMidiBytes);
        processChunk (chunk, chunkMidi);
        addMidiWithinCapacity (chunkMidiOutput, chunkMidi, 0, length, start, reservedMidiBytes);
    }

    // The block's own buffer held at least what comes back: clearing keeps its storage.
    const auto blockMidiBytes = midi.data.size();
    midi.clear();
    addMidiWithinCapacity (midi, chunkMidiOutput, 0, numSamples, 0, blockMidiBytes);
}

bool RowAudioPath::isBypassed() const
{
    // A disabled row always bypasses; otherwise the row bypasses only when the mix is at or below
    // 0 and processing at zero mix is disabled.
    if (!row.isEnabled())
        return true;

    const auto* mix = row.getMixParameter();
    return mix != nullptr && mix->isProcessingAtZeroMixDisabled() && mix->getValue() <= 0.0f;
}

void RowAudioPath::processChunk (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // Latency is read per chunk and the dry path reuses blockLatency, so the mixer and the dry
    // delay agree within a chunk.
    blockLatency = latency.load();
    mixer.setBypassed (isBypassed());
    mixer.setLatencySamples (blockLatency);

    if (const auto settle = row.getTotalLatency(); settle != mixer.getTailSamples())
        mixer.setTailSamples (settle);

    mixer.process (buffer, midi, idleCallback, processStateCallback);

    // Modules that joined the chain while it was suspended are marked too.
    if (suspended && row.getChainVersion() != markedChainVersion)
    {
        markedChainVersion = row.getChainVersion();
        row.markModulesSuspended (true);
    }
}

void RowAudioPath::renderWet (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    auto* mix = row.getMixParameter();

    if (mix != nullptr)
    {
        // The dry input is recorded before renderChain overwrites the buffer in place.
        dryPath.setMixTarget (mix->getValue());
        dryPath.record (buffer);
    }

    RowChainWalks::orderSwitches (row);
    row.renderChain (buffer, midi);

    if (mix != nullptr)
        dryPath.mixInto (buffer, blockLatency);

    // The parallel gain scales the mixed output, dry part included.
    applyParallelGain (buffer);
}

void RowAudioPath::applyParallelGain (juce::AudioBuffer<double>& buffer)
{
    parallelGain.setTargetValue (parallelGainTarget.load());

    const auto numSamples = buffer.getNumSamples();
    const auto start = parallelGain.getCurrentValue();
    const auto end = parallelGain.skip (numSamples);

    // At unity on both ends the buffer is left alone; skip has still advanced the ramp.
    if (start != 1.0f || end != 1.0f)
        buffer.applyGainRamp (0, numSamples, start, end);
}

//==============================================================================
void RowAudioPath::handleProcessState (const BypassMixer::ProcessState& state)
{
    // Entering bypass only arms suspension; the modules stay unmarked until a report of full
    // bypass arrives.
    if (state.bypassed && !lastBypassed)
    {
        suspendPending = true;
        suspended = false;
        row.markModulesSuspended (false);
    }
    else if (!state.bypassed && lastBypassed)
    {
        suspended = false;
        suspendPending = false;
        row.markModulesSuspended (false);
    }

    // If bypass starts in a report that is already fully bypassed, the modules are suspended at
    // once.
    if (suspendPending && state.fullyBypassed)
    {
        suspended = true;
        suspendPending = false;
        // The noted chain version lets processChunk mark modules added later.
        markedChainVersion = row.getChainVersion();
        row.markModulesSuspended (true);
    }

    lastBypassed = state.bypassed;
    suspendedFlag = suspended;
}

void RowAudioPath::handleIdleChange (bool isIdle)
{
    idle = isIdle;
    row.wakeActiveModules();
}
} // namespace Tessavon::FxRack
