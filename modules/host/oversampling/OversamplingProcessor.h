#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

namespace QZ
{
/** One complete oversampled path: an up- and down-sampler of 2^stageCount with the inner
    processing that a subclass runs at the raised rate. Built whole away from the audio thread
    (OversamplingSwitcher), shared through counted references, and deleted on the message thread.

    Threads: the builder calls initialise, prepare and updateParameters before anybody else can
    reach the processor; afterwards only the processing thread calls process, updateParameters,
    parameterChanged and refreshLatency. latencySamples is atomic so that other threads may read
    it. */
class OversamplingProcessor : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OversamplingProcessor>;

    /** At most 4 stages (16x) and 16 channels; 0 stages is one pass-through stage. Filter type 0 is half-band FIR
        equiripple, 1 half-band polyphase IIR; both in maximum quality with integer latency. */
    static constexpr int maxStageCount = 4;

    OversamplingProcessor (int numChannels, int stageCount, int filterType);
    ~OversamplingProcessor() override;

    //==============================================================================
    /** Prepares the inner processing for the raised rate and the raised largest block. */
    virtual void prepare (double oversampledRate, int oversampledBlockSize) = 0;

    /** Processes one oversampled block in place. */
    virtual void processOversampled (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) = 0;

    /** The inner processing's delay in base-rate samples, added to the oversampler's. */
    virtual int getProcessorLatency (double factor) = 0;

    /** Brings the inner processing up to date with the owner's parameters and recomputes the
        latency, without telling anybody. */
    virtual void updateParameters (bool force) = 0;

    /** One of the owner's parameters changed. */
    virtual void parameterChanged (int parameterIndex, float newValue) = 0;

    /** Called once at the end of a build. */
    virtual void buildFinished (bool) {}

    /** The latency changed outside a build. */
    virtual void latencyChanged() = 0;

    //==============================================================================
    /** Builder: sizes the oversampler and the MIDI copy for base-rate blocks of blockSize. */
    void initialise (int maximumBlockSize);

    /** Processing thread: the input block, upsampled, processed and downsampled, into output,
        which may be the input itself. Blocks longer than the processor was built for run in
        chunks. */
    void process (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output,
                  const juce::MidiBuffer& midi) noexcept;

    /** The processor latency plus the oversampler's whole latency. */
    int computeLatencySamples();

    /** Recomputes the latency and stores it; true when it changed. */
    bool refreshLatency();

    int getLatencySamples() const noexcept { return latencySamples.load(); }
    int getNumChannels() const noexcept { return numChannels; }
    int getStageCount() const noexcept { return stageCount; }
    int getFactor() const noexcept { return 1 << stageCount; }
    int getFilterType() const noexcept { return filterType; }
    int getBlockSize() const noexcept { return blockSize; }

    /** The oversampler's latency in base-rate samples, whole with integer latency on. */
    int getOversamplerLatency() const noexcept;

    /** Set by the switcher on the processing thread: only the processor that is heard on its own
        publishes readings such as gain reduction. */
    void setMetered (bool shouldBeMetered) noexcept { metered = shouldBeMetered; }
    bool isMetered() const noexcept { return metered; }

    /** Bytes reserved for the re-timed MIDI copy; events that do not fit are dropped. */
    static constexpr int midiCapacityBytes = 2048;

    /** Channels an oversampled block can carry. */
    static constexpr int maxViewChannels = 16;

private:
    void processChunk (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& output, int start,
                       int numSamples, const juce::MidiBuffer& midi) noexcept;

    const int numChannels, stageCount, filterType;
    std::atomic<int> latencySamples{0};
    int blockSize = 0;
    bool metered = false;
    juce::dsp::Oversampling<double> oversampling;
    juce::MidiBuffer oversampledMidi;

    JUCE_DECLARE_NON_COPYABLE (OversamplingProcessor)
};
} // namespace QZ
