#pragma once

#include "compat/LinearSmoothedValue.h"
#include "modules/host/node/BypassMixer.h"
#include "rack/fxrack/RowDryPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** What a row does with each block: its bypass decision from the enable switch and the mix, the
    crossfade through its bypass mixer with a dry path delayed by exactly the row's latency, the
    dry/wet mix, the parallel gain, and the suspension of a bypassed row's modules once its
    crossfade has settled.

    prepare runs while the row cannot render. process and the mixer's callbacks run on the thread
    that renders the row (the audio thread or a worker). The latency and the parallel-gain target
    are atomics that other threads publish and the rendering thread takes at its next block; a
    block longer than prepared runs in chunks of the prepared size. */
class RowAudioPath
{
public:
    explicit RowAudioPath (ProcessorRow& owner);

    static constexpr double parallelGainRampSeconds = 0.02;

    /** The MIDI bytes each chunk of a long block may carry. */
    static constexpr int reservedMidiBytes = 2048;

    /** Sizes the mixer, its dry delay for a quarter of the sample rate or the latency it last
        rendered, and the chunking of long blocks. */
    void prepareMixer (double sampleRate, int maximumBlockSize, int numChannels);

    /** With a mix parameter: sizes the dry path (its ring holds a quarter of the sample rate) and
        takes the mix at its current value with no ramp pending. */
    void prepareDryPath (double sampleRate, int maximumBlockSize, int numChannels);

    /** Snaps the mixer to the settled state of the row's switch and published latency, so that
        the first block after prepare starts there with no crossfade. */
    void settleMixer();

    /** Snaps the parallel gain to its target with a ramp length of 20 ms. */
    void resetParallelGain (double sampleRate);

    /** Renders one block in place. */
    void process (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    /** The row's latency for the next block, with room made for it in the dry ring and the
        mixer's delay line. Any thread but the rendering one, one at a time. */
    void publishLatency (int samples);
    int getPublishedLatency() const noexcept { return latency.load(); }

    /** Any thread: the gain the row's output ramps to over 20 ms. */
    void setParallelGainTarget (float gain) noexcept { parallelGainTarget = gain; }
    float getParallelGainTarget() const noexcept { return parallelGainTarget.load(); }

    /** The mixer has settled into bypass: the modules no longer run. Any thread. */
    bool isIdle() const noexcept { return idle.load(); }

    /** The modules are marked suspended by the row. Any thread. */
    bool areModulesSuspended() const noexcept { return suspendedFlag.load(); }

    const BypassMixer& getMixer() const noexcept { return mixer; }
    const RowDryPath& getDryPath() const noexcept { return dryPath; }
    float getParallelGain() const noexcept { return parallelGain.getCurrentValue(); }

private:
    void processChunk (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    void renderWet (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    void handleProcessState (const BypassMixer::ProcessState& state);
    void handleIdleChange (bool isIdle);
    void applyParallelGain (juce::AudioBuffer<double>& buffer);
    bool isBypassed() const;

    ProcessorRow& row;
    BypassMixer mixer;
    RowDryPath dryPath;
    const std::function<void (bool)> idleCallback;
    const std::function<void (const BypassMixer::ProcessState&)> processStateCallback;

    compat::LinearSmoothedValue<float> parallelGain;
    std::atomic<float> parallelGainTarget{1.0f};
    std::atomic<int> latency{0};
    std::atomic<bool> idle{false}, suspendedFlag{false};
    int blockLatency = 0;
    juce::uint32 markedChainVersion = 0;
    int preparedBlockSize = 0;
    bool suspended = false, suspendPending = false, lastBypassed = false;
    juce::MidiBuffer chunkMidi, chunkMidiOutput;
};
} // namespace Tessavon::FxRack
