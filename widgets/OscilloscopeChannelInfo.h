#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace QZ::Oscilloscope
{
class Display;
class Processor;

/** Frame timing of the display, in milliseconds. */
struct FrameClock
{
    double lastMs = 0.0;  // time of the previous frame
    double deltaMs = 0.0; // time since it
    double nowMs = 0.0;
    double totalMs = 0.0; // sum of the deltas
};

/** The two regions of one ring read: start and size of each. */
struct ReadRange
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
};

/** Written with each ring slot: the host position of the block the sample came from, and
    whether the sample starts a trigger. */
struct SampleTag
{
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    bool trigger = false;
};

/** The oscilloscope's capture ring and renderer.

    Audio blocks arrive on the audio thread through pushSamples, which only tries captureLock
    and drops the block when it is taken. Each display frame (renderFrame, message thread) takes
    a slice of the ring proportional to the time since the previous frame, under captureLock,
    and lets every trace draw it into an off-screen image that the Display paints. Layout,
    resize and setter calls come from the message thread; prepareToPlay may come from the host's
    thread and takes captureLock. captureLock is taken before imageLock where both are held.

    The base thread is never started: rendering runs on the message thread.
*/
class ChannelInfo : public juce::ComponentListener, public juce::Thread
{
public:
    class Trace;

    /** What a block of drawing needs: the ChannelInfo, the plot area and the image's context. */
    struct DrawContext
    {
        ChannelInfo& info;
        juce::Rectangle<int> plotArea;
        juce::Graphics& g;
    };

    /** A millisecond clock; the default reads juce::Time::getMillisecondCounterHiRes. */
    using Clock = double (*)();

    explicit ChannelInfo (Processor& owner);
    ~ChannelInfo() override;

    /** Traces become numChannels x numSources; trace s x numChannels + c carries channel c of source s. */
    void setChannelLayout (int numChannels, int numSources);

    /** Sizes the ring, the tags and every trace's samples to a power of two of at least twice the
        sample rate, all empty. */
    void allocateBuffers();

    /** Audio thread: copies the channels into the ring, as much as fits; never waits. */
    void pushSamples (const float* const* channels, int numChannels, int numSamples, juce::AudioPlayHead* playHead);

    /** The Display's resizes rebuild the ring and the image. */
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Rebuilds the image for the Display's plot area, or releases it without a Display. */
    void componentChanged();

    /** Clears the plot area of the image. */
    void updateLayout();

    /** Where the trace is drawn, in Display coordinates. */
    void drawChannel (juce::Rectangle<int> area, int traceIndex);

    /** Image pixels per Display pixel; below 1 counts as 1. */
    void setOversampling (int factor);

    /** Seconds across the width; 0 or less follows the host tempo over one bar. */
    void setDisplayTime (double seconds) { displaySeconds = seconds; }

    /** One display frame: draws the slice of the ring that the time since the last frame covers. */
    void renderFrame (FrameClock& clock);

    /** Clears the area (the plot area when empty), scaled to image pixels. */
    void clearRegion (juce::Graphics& g, juce::Rectangle<int> area);

    /** Advances the sweep by `count` samples and lets every trace draw the range. */
    void drawBlock (const DrawContext& context, int count, ReadRange& range);

    void run() override;

    //==============================================================================
    void setClock (Clock newClock) noexcept { clock = newClock != nullptr ? newClock : defaultClock; }

    int getNumTraces() const noexcept { return numTraces.load(); }
    int getNumSources() const noexcept { return numSources; }
    Trace* getTrace (int index) const noexcept { return traces[index]; }

    int getRingSize() const;
    int getNumReady() const;
    SampleTag getTag (int slot) const;

    int getMinimumBacklog() const noexcept { return minimumBacklog.load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

    int getDisplayMode() const noexcept { return displayMode.load(); }
    int getOversampling() const noexcept { return juce::jmax (1, oversampling.load()); }

    float getSweepPosition() const noexcept { return xPos; }
    float getSweepStep() const noexcept { return xPerSample; }
    float getScrollOffset() const noexcept { return scrollOffset.load(); }

    /** Index, within the next pushed block, of the sample to mark as a trigger. Audio thread. */
    void setTriggerIndex (int index) noexcept { triggerIndex = index; }

    /** The drawing image; shares its pixels. Read under imageLock. */
    juce::Image getImage() const;

    juce::CriticalSection captureLock, imageLock;
    double defaultBpm = 120.0;

private:
    friend class Display;

    static double defaultClock();
    juce::Rectangle<int> readPlotArea() const;
    juce::Rectangle<int> toImagePixels (juce::Rectangle<int> area) const;
    void resetTraces (juce::Graphics* g);
    void applyTransport (int firstSlot, int numToRead);
    void updateSweepStep();
    bool findTrigger (ReadRange& range, int& count) const;

    juce::Optional<juce::AudioPlayHead::PositionInfo> timingPosition;
    Processor& processor;
    Display* display = nullptr;
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> blockSize{0};
    std::atomic<int> minimumBacklog{1024};
    std::unique_ptr<juce::AbstractFifo> fifo;
    std::atomic<bool> dataArrived{false};
    std::atomic<int> triggerIndex{0};
    std::atomic<int> clampAtEnd{0};
    float sampleRateF = 0.0f;
    int blockSizeI = 0;
    float beatsPerSample = 0.0f;
    float xPerSample = 0.0f;
    float xPos = 0.0f;
    float xAtBlockStart = 0.0f;
    bool restartSweep = false;
    bool wasPlaying = false;
    juce::Image image;
    std::atomic<float> scrollOffset{0.0f};
    int lastPixelTo = 0;
    std::atomic<int> oversampling{1};
    std::atomic<int> displayMode{0};
    juce::Array<SampleTag> tags;
    juce::OwnedArray<Trace> traces;
    int numChannels = 0;
    int numSources = 0;
    std::atomic<int> numTraces{0};
    int displayWidth = 0;
    std::atomic<bool> resizedFlag{false};
    std::atomic<double> displaySeconds{2.0};
    Clock clock = defaultClock;

    friend class Processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelInfo)
};
} // namespace QZ::Oscilloscope
