/*
 * The audio thread copies each channel into its trace's ring and stamps every written slot with
 * the block's host position and a trigger flag, both indexed through one AbstractFifo. Each frame
 * reads a slice sized by the time since the last frame. It advances a sweep whose speed comes from
 * a fixed number of seconds or from the host tempo over one bar, clears the strip the sweep passes
 * over and lets every trace draw into the image. captureLock guards the rings, tags and fifo, and
 * imageLock guards the image. Both are juce::CriticalSection, so the same thread may re-enter
 * them, as several methods here do. Nothing is captured before allocateBuffers creates the fifo.
 */
#include "widgets/OscilloscopeChannelInfo.h"

#include "widgets/OscilloscopeDisplay.h"
#include "widgets/OscilloscopeProcessor.h"
#include "widgets/OscilloscopeTrace.h"

#include <cmath>

namespace QZ::Oscilloscope
{
namespace
{
// A thread killed by force takes the process down with it: on a starved machine a frame may need
// long to finish.
constexpr int stopTimeoutMs = 10000;

/** The smallest power of two, counting 1, 2, 4 ..., not below the value. */
int ringSizeFor (double sampleRate)
{
    // At 44100 Hz twice the rate is 88200, giving 131072; a rate of 0 gives 1, and the loop stops
    // at 2^30.
    const auto wanted = 2.0 * sampleRate;
    auto size = 1;

    while ((double) size < wanted && size < (1 << 30))
        size *= 2;

    return size;
}

/** Keeps a sweep position inside 0 to 1: wraps it, or holds it at the right edge. */
float wrapSweep (float x, bool clamp)
{
    // 1.3 wraps to 0.3 or clamps to 1; exactly 1 wraps to 0. Values below 1, negatives included,
    // pass unchanged.
    if (x < 1.0f)
        return x;

    return clamp ? 1.0f : x - std::floor (x);
}
} // namespace

ChannelInfo::ChannelInfo (Processor& owner)
    : juce::Thread ("ZibboOscilloscope")
    , processor (owner)
{
}

ChannelInfo::~ChannelInfo()
{
    stopThread (stopTimeoutMs);
}

double ChannelInfo::defaultClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

int ChannelInfo::getRingSize() const
{
    const juce::ScopedLock sl (captureLock);
    // 0 before allocateBuffers; getNumReady gives -1 instead, which tells no fifo from an empty
    // one.
    return fifo != nullptr ? fifo->getTotalSize() : 0;
}

int ChannelInfo::getNumReady() const
{
    const juce::ScopedLock sl (captureLock);
    return fifo != nullptr ? fifo->getNumReady() : -1;
}

SampleTag ChannelInfo::getTag (int slot) const
{
    const juce::ScopedLock sl (captureLock);
    // juce::Array returns a default tag for a slot out of range.
    return tags[slot];
}

juce::Image ChannelInfo::getImage() const
{
    const juce::ScopedLock sl (imageLock);
    return image;
}

juce::Rectangle<int> ChannelInfo::readPlotArea() const
{
    const juce::ScopedLock sl (imageLock);
    return display != nullptr ? display->plotArea : juce::Rectangle<int>();
}

juce::Rectangle<int> ChannelInfo::toImagePixels (juce::Rectangle<int> area) const
{
    // Oversampling 2 maps (10, 10, 100, 50) to (20, 20, 200, 100); fractional results round
    // outward.
    return (area.toFloat() * (float) getOversampling()).getSmallestIntegerContainer();
}

void ChannelInfo::resetTraces (juce::Graphics* g)
{
    for (auto* trace : traces)
    {
        trace->resetColumn();

        if (g != nullptr)
            trace->drawZeroLineInto (*g);
        else
            trace->updateZeroLineForInput();
    }
}

//==============================================================================
void ChannelInfo::setChannelLayout (int channels, int sources)
{
    const juce::ScopedLock sl (captureLock);
    updateLayout();

    numChannels = juce::jmax (0, channels);
    numSources = juce::jmax (0, sources);
    numTraces = numChannels * numSources;

    // Surplus traces are deleted. The kept ones restart their column, and new ones only set their
    // zero line. Two channels and three sources give six traces.
    while (traces.size() > numTraces.load())
        traces.removeLast();

    resetTraces (nullptr);

    while (traces.size() < numTraces.load())
        traces.add (new Trace (processor, *this))->updateZeroLineForInput();
}

void ChannelInfo::allocateBuffers()
{
    const juce::ScopedLock sl (captureLock);
    const auto size = ringSizeFor (sampleRate.load());

    // A new fifo discards anything waiting; pushSamples skips any trace whose ring is not this
    // size, such as one added after this call.
    fifo = std::make_unique<juce::AbstractFifo> (size);
    tags.resize (size);

    for (auto& tag : tags)
        tag = {};

    for (auto* trace : traces)
    {
        trace->ring.resize (size);
        juce::FloatVectorOperations::clear (trace->ring.getRawDataPointer(), size);
    }
}

void ChannelInfo::pushSamples (const float* const* channels, int channelsGiven, int numSamples,
                               juce::AudioPlayHead* playHead)
{
    const juce::ScopedTryLock sl (captureLock);

    // The trigger is cleared even for a dropped block, so it never marks a later one.
    if (!sl.isLocked())
    {
        triggerIndex = -1;
        return;
    }

    if (display != nullptr && displayWidth >= 1 && fifo != nullptr && channels != nullptr)
    {
        // What does not fit is dropped; nothing waiting in the ring is overwritten.
        const auto toWrite = juce::jmin (numSamples, fifo->getFreeSpace());
        const auto ringSize = fifo->getTotalSize();

        if (toWrite >= 1)
        {
            int start1, size1, start2, size2;
            // The write may wrap at the ring's end and is split into two regions whose sizes add
            // up to toWrite.
            fifo->prepareToWrite (toWrite, start1, size1, start2, size2);
            // One host position is taken per block and stored in every slot the block fills.
            const auto position =
                playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

            for (int c = 0; c < juce::jmin (channelsGiven, traces.size()); ++c)
            {
                auto& ring = traces.getUnchecked (c)->ring;

                if (ring.size() != ringSize || channels[c] == nullptr)
                    continue;

                juce::FloatVectorOperations::copy (ring.getRawDataPointer() + start1, channels[c], size1);
                juce::FloatVectorOperations::copy (ring.getRawDataPointer() + start2, channels[c] + size1, size2);
            }

            if (tags.size() == ringSize)
            {
                const auto trigger = triggerIndex.load();

                for (int k = 0; k < size1 + size2; ++k)
                {
                    auto& tag = tags.getReference (k < size1 ? start1 + k : start2 + k - size1);
                    tag.position = position;
                    // k counts from the block's first written sample: a trigger index of 5 marks
                    // the sixth. An index at or past the samples written marks none, and so does
                    // -1.
                    tag.trigger = k == trigger;
                }
            }

            fifo->finishedWrite (size1 + size2);
            dataArrived = true;
        }
    }

    triggerIndex = -1;
}

//==============================================================================
void ChannelInfo::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (!wasResized)
        return;

    const juce::ScopedLock sl (captureLock);
    // A resize drops the captured audio and rebuilds the image; resizedFlag makes the next block
    // redraw from its start.
    allocateBuffers();
    componentChanged();
    displayWidth = component.getWidth();
    resizedFlag = true;
}

void ChannelInfo::componentChanged()
{
    const juce::ScopedLock sl (imageLock);

    if (display == nullptr)
    {
        image = {};
        // Without a Display the image is released and the thread is asked to stop, waiting up to
        // 200 ms.
        stopThread (200);
        return;
    }

    const auto pixels = toImagePixels (display->plotArea);

    // A plot area with no pixels keeps the previous image.
    if (pixels.getWidth() < 1 || pixels.getHeight() < 1)
        return;

    image = juce::Image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
    updateLayout();
    resetTraces (nullptr);
}

void ChannelInfo::updateLayout()
{
    const juce::ScopedLock sl (imageLock);

    if (image.isValid())
        image.clear (toImagePixels (readPlotArea()).getIntersection (image.getBounds()));
}

void ChannelInfo::drawChannel (juce::Rectangle<int> area, int traceIndex)
{
    // OwnedArray gives null for an index out of range, so such a call does nothing.
    if (auto* trace = traces[traceIndex])
    {
        trace->pixelArea = toImagePixels (area);
        trace->componentArea = area;
    }
}

void ChannelInfo::setOversampling (int factor)
{
    const juce::ScopedLock sl (captureLock);
    oversampling = factor;

    // Pixel areas depend on the factor, so each trace that already has one is recomputed before
    // the image is rebuilt at the new scale.
    for (int i = traces.size(); --i >= 0;)
        if (!traces[i]->pixelArea.isEmpty() && !traces[i]->componentArea.isEmpty())
            drawChannel (traces[i]->componentArea, i);

    componentChanged();
}

void ChannelInfo::clearRegion (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        area = readPlotArea();

    auto& context = g.getInternalContext();
    context.setFill (juce::Colours::transparentBlack);
    // The second argument replaces the pixels instead of blending them, which a transparent fill
    // needs in order to erase.
    context.fillRect (toImagePixels (area), true);
}

//==============================================================================
void ChannelInfo::applyTransport (int firstSlot, int numToRead)
{
    if (numToRead > 0 && tags.size() == fifo->getTotalSize())
    {
        // Only a position with a positive tempo replaces the timing; others keep the last good
        // one.
        const auto& tagged = tags.getReference (firstSlot).position;

        if (tagged.hasValue() && tagged->getBpm().hasValue() && *tagged->getBpm() > 0.0)
            timingPosition = tagged;
    }

    if (!timingPosition.hasValue())
    {
        // Until a usable position arrives, the timing is 4/4 at defaultBpm, playing.
        juce::AudioPlayHead::PositionInfo fallback;
        fallback.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
        fallback.setBpm (defaultBpm);
        fallback.setIsPlaying (true);
        timingPosition = fallback;
    }

    if (timingPosition->getIsPlaying() || timingPosition->getIsRecording())
    {
        // Going from stopped to playing restarts the sweep at the left edge, unless clampAtEnd is
        // nonzero.
        if (!wasPlaying && clampAtEnd.load() == 0)
        {
            restartSweep = true;
            xPos = 0.0f;
        }

        wasPlaying = true;
    }
    else
    {
        wasPlaying = false;
    }

    const auto bpm = timingPosition->getBpm();

    // 120 bpm at 48000 Hz gives 120 / 60 / 48000, about 4.17e-5 beats per sample.
    if (bpm.hasValue() && timingPosition->getTimeSignature().hasValue() && sampleRateF > 0.0f)
        beatsPerSample = (float) (*bpm / 60.0 / (double) sampleRateF);
}

void ChannelInfo::updateSweepStep()
{
    const auto seconds = displaySeconds.load();
    auto step = 0.0;

    if (seconds > 0.0)
    {
        // 2 seconds at 48000 Hz give 1 / 96000 of the width per sample.
        step = 1.0 / (seconds * (double) sampleRateF);
    }
    else if (display != nullptr)
    {
        const auto [numerator, denominator] = display->getTimeSignature();
        // One bar is numerator x 4 / denominator beats: 4 in 4/4, 3 in 6/8. At 4/4 and 120 bpm a
        // bar crosses the width in 96000 samples at 48000 Hz.
        step = (double) beatsPerSample / ((double) numerator * 4.0 / (double) denominator);
    }

    // A step that is not a finite number would stall the sweep; the previous one stays.
    if (std::isfinite ((float) step) && step >= 0.0)
        xPerSample = (float) step;
}

bool ChannelInfo::findTrigger (ReadRange& range, int& count) const
{
    // The search runs newest first, so it starts with the second region, which holds the later
    // samples. The range is trimmed to start at the latest trigger, and count becomes the number
    // of samples from the trigger to the end. With size1 100, size2 50 and a trigger only at
    // start1 + 90, count is 60.
    for (int k = range.size2; --k >= 0;)
    {
        if (tags.getReference (range.start2 + k).trigger)
        {
            count = range.size2 - k;
            range = {range.start2 + k, range.size2 - k, 0, 0};
            return true;
        }
    }

    for (int k = range.size1; --k >= 0;)
    {
        if (tags.getReference (range.start1 + k).trigger)
        {
            count = range.size1 - k + range.size2;
            range.start1 += k;
            range.size1 -= k;
            return true;
        }
    }

    return false;
}

void ChannelInfo::renderFrame (FrameClock& frameClock)
{
    if (sampleRate.load() <= 0.0)
        return;

    const auto now = clock();
    frameClock.nowMs = now;

    // The first frame only records the time: its delta stays 0 and the check below returns.
    if (frameClock.lastMs != 0.0)
        frameClock.deltaMs = now - frameClock.lastMs;

    frameClock.totalMs += frameClock.deltaMs;
    frameClock.lastMs = now;

    // The rings, the tags and the fifo are read under captureLock; pushes meanwhile are dropped.
    const juce::ScopedLock captured (captureLock);

    if (frameClock.deltaMs <= 0.0 || display == nullptr)
        return;

    auto ready = fifo != nullptr ? fifo->getNumReady() : -1;

    // While audio arrives and the backlog is short, wait; a frame that waited clears the flag, so
    // that once audio stops the next frame draws what is waiting.
    if (ready < minimumBacklog.load() && dataArrived.exchange (false))
        return;

    dataArrived = false;

    if (fifo == nullptr)
        return;

    // At 16.7 ms since the last frame and 48000 Hz this is 802 samples.
    const auto toConsume = juce::roundToIntAccurate (frameClock.deltaMs / 1000.0 * (double) sampleRateF);

    // A backlog above half the ring is trimmed to what this frame consumes.
    if (ready > fifo->getTotalSize() / 2 && ready - toConsume > 0)
        fifo->finishedRead (ready - toConsume);

    // A ring of 131072 with 70000 ready has been trimmed to the 802 this frame consumes.
    ready = fifo->getNumReady();
    const juce::ScopedLock imaged (imageLock);

    if (image.isValid())
    {
        const auto n = juce::jmax (0, juce::jmin (ready, toConsume));
        juce::Graphics g (image);
        ReadRange range;
        fifo->prepareToRead (n, range.start1, range.size1, range.start2, range.size2);

        applyTransport (range.start1, n);
        updateSweepStep();

        if (restartSweep)
        {
            clearRegion (g, {});
            resetTraces (&g);
        }

        const auto plotArea = readPlotArea();
        auto count = toConsume;

        // In display mode 1 a trigger inside the slice clears the plot and restarts the sweep from
        // the trigger sample.
        if (displayMode.load() == 1 && tags.size() == fifo->getTotalSize() && findTrigger (range, count))
        {
            updateLayout();
            resetTraces (&g);
            restartSweep = true;
            xPos = 0.0f;
        }

        drawBlock ({*this, plotArea, g}, count, range);
        fifo->finishedRead (n);
    }

    scrollOffset = 1.0f - xPos;
}

void ChannelInfo::drawBlock (const DrawContext& context, int count, ReadRange& range)
{
    auto fullRedraw = restartSweep;

    // resizedFlag is consumed only when no restart is pending; otherwise it stays set for a later
    // block.
    if (!fullRedraw)
        fullRedraw = resizedFlag.exchange (false);

    // xPos 0.995 plus 802 samples of 1 / 96000 gives 1.00335, which wraps to 0.00335 or clamps to
    // 1.
    const auto newX = wrapSweep ((float) count * xPerSample + xPos, clampAtEnd.load() == 1);
    xAtBlockStart = xPos;
    xPos = newX;
    restartSweep = false;

    const auto [x, y, w, h] = std::tuple (context.plotArea.getX(), context.plotArea.getY(), context.plotArea.getWidth(),
                                          context.plotArea.getHeight());
    // Unless the block redraws fully, clearing resumes at the previous block's last pixel. With
    // plot x 10, width 400 and newX 0.00335, pxTo is ceil(11.34) = 12.
    const auto pxFrom = fullRedraw ? (int) std::floor (xAtBlockStart * (float) w + (float) x) : lastPixelTo;
    const auto pxTo = (int) std::ceil (newX * (float) w + (float) x);
    lastPixelTo = pxTo;

    juce::Rectangle<int> clear1, clear2;

    if (pxTo > pxFrom)
    {
        clear1 = {pxFrom, y, pxTo - pxFrom, h};
    }
    else if (pxTo < pxFrom)
    {
        // The sweep wrapped: clear to the right edge, and from the left edge.
        clear1 = {juce::jmin (pxFrom, x + w), y, juce::jmax (0, x + w - pxFrom), h};
        // After a wrap from pxFrom 408 in that plot, 2 pixels are cleared at 408 and 2 at 10.
        clear2 = {juce::jmin (x, pxTo), y, juce::jmax (0, pxTo - x), h};
    }

    const juce::ScopedLock sl (imageLock);

    for (const auto& area : {clear1, clear2})
        if (!area.isEmpty())
            clearRegion (context.g, area);

    for (auto* trace : traces)
        trace->drawSamples (context.g, count, range);
}

void ChannelInfo::run()
{
    FrameClock threadClock;
    auto carry = 0.0;

    while (!threadShouldExit())
    {
        renderFrame (threadClock);
        // The time each frame takes accumulates; each whole millisecond lets one pass skip its 1
        // ms wait.
        carry += clock() - threadClock.lastMs;

        if (carry < 1.0)
        {
            wait (1);
        }
        else
        {
            carry -= 1.0;
        }
    }
}
} // namespace QZ::Oscilloscope
