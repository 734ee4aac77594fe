#pragma once

#include "widgets/OscilloscopeChannelInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace QZ::Oscilloscope
{
/** The audio side of the oscilloscope. Each audio callback collects one block, one channel per
    trace (beginBlock, writeChannel for each trace, pushBlock), and hands it to the ChannelInfo's
    ring. The intake only tries blockLock and does nothing when it is taken, so the audio thread
    never waits and allocates nothing; prepareToPlay (any thread the host prepares on) waits for it.
    Layout changes and listener calls are for the message thread.
*/
class Processor : public juce::AudioProcessorListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The owner changed the trace layout and prepared again. */
        virtual void channelLayoutChanged() = 0;
    };

    /** Listens to the audio processor when one is given. */
    explicit Processor (juce::AudioProcessor* audioProcessor = nullptr);
    ~Processor() override;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** Sizes the ring for the rate and the block collection for the block size and trace count. */
    void prepareToPlay (double sampleRate, int blockSize);

    /** Sets every trace's envelope fall time. */
    void updateRampLengths (float seconds);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Calls the callback on every listener, e.g. &Listener::channelLayoutChanged. */
    void callListeners (void (Listener::*callback)()) { listeners.call (callback); }

    //==============================================================================
    /** Audio thread: starts collecting a block when the collection matches the trace layout. */
    void beginBlock (int numSamples);

    /** Audio thread: copies one trace's samples of the block being collected. */
    void writeChannel (int traceIndex, const float* samples);

    /** Audio thread: converts one trace's samples of the block being collected, at most numSamples
        of them; the rest of the trace's collection keeps what it held. */
    void writeChannel (int traceIndex, const double* samples, int numSamples);

    /** Audio thread: hands the collected block to the ring. */
    void pushBlock (juce::AudioPlayHead* playHead);

    ChannelInfo& getChannelInfo() noexcept { return channelInfo; }

    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize.load(); }

    juce::SpinLock blockLock;

private:
    /** Whether a write to the trace may go into the collection; the caller holds blockLock. */
    bool canWrite (int traceIndex, const void* samples) const noexcept;

    juce::AudioProcessor* audioProcessor;
    juce::ListenerList<Listener> listeners;
    juce::AudioBuffer<float> blockBuffer;
    juce::Array<float*> channelPointers;
    int pendingChannels = 0;
    int pendingSamples = 0;
    bool collecting = false;
    bool copyIntoBuffer = false;
    ChannelInfo channelInfo;
    std::atomic<double> preparedSampleRate{0.0};
    std::atomic<int> preparedBlockSize{0};

    JUCE_DECLARE_WEAK_REFERENCEABLE (Processor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
} // namespace QZ::Oscilloscope
