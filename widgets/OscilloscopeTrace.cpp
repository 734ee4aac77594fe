/*
 * Draws a trace's samples into the ChannelInfo's image as a sweep. drawSamples feeds each sample
 * to addSample. addSample tracks a peak envelope and the current column's extremes, and calls
 * drawColumn once the sweep leaves the column. Drawing state such as lastX, lastDrawnPixel and the
 * column statistics persists between blocks, so each block's segments join onto the previous
 * block's. The zero line is drawn separately into the same image.
 */
#include "widgets/OscilloscopeTrace.h"

#include "compat/DrawLineWithThickness.h"

#include <cmath>

namespace QZ::Oscilloscope
{
namespace
{
// A sample this large resets the envelope; a column reaching this far down is never drawn.
constexpr float resetMagnitude = 999.0f;
constexpr float silentDecibels = -100.0f;

/** Level +1 at the top edge of the area, -1 at its bottom edge. */
float levelToY (float level, float top, float height)
{
    // Level 0 maps to the middle of the area: with top 10 and height 100, it gives y = 60.
    return (0.5f - level * 0.5f) * height + top;
}
} // namespace

ChannelInfo::Trace::Trace (Processor& processorToUse, ChannelInfo& ownerToUse)
    : processor (&processorToUse)
    , owner (&ownerToUse)
{
}

void ChannelInfo::Trace::resetRamp (double sampleRate)
{
    rampSampleRate = sampleRate;
    // The step count is floor(seconds × rate); for example, 0.005 s at 48 kHz gives 240 steps.
    envelope.reset ((int) std::floor ((double) rampSeconds.load() * sampleRate));
}

void ChannelInfo::Trace::setRampSeconds (float seconds)
{
    rampSeconds = seconds;

    // Without a known rate, only the time is stored, and resetRamp applies it later.
    if (rampSampleRate > 0.0)
        envelope.reset ((int) std::floor (rampSampleRate * (double) seconds));
}

void ChannelInfo::Trace::updateZeroLineForInput()
{
    const juce::ScopedLock sl (owner->imageLock);

    if (!owner->image.isValid())
        return;

    juce::Graphics g (owner->image);
    drawZeroLineInto (g);
}

void ChannelInfo::Trace::drawZeroLineInto (juce::Graphics& g) const
{
    if (absolute.load() || !drawZeroLine.load())
        return;

    const auto area = pixelArea.toFloat();
    const auto y = levelToY (zeroLevel, area.getY(), area.getHeight());
    g.setColour (getColour());
    compat::drawLineWithThickness (g, {area.getX(), y, area.getRight(), y}, thickness.load());
}

void ChannelInfo::Trace::drawSamples (juce::Graphics& g, int count, const ReadRange& range)
{
    // A fully transparent trace returns here, leaving its sweep position and column statistics
    // unchanged.
    if (getColour().getAlpha() == 0)
        return;

    g.setColour (getColour());
    // lastX starts at the block's first position, so the first sample extends the current column
    // rather than drawing from an old position.
    auto x = owner->xAtBlockStart;
    lastX = x;
    auto visited = 0;

    // The ring is read only while it has the fifo's size.
    if (ring.size() == owner->getRingSize())
    {
        for (const auto& [start, size] : {std::pair{range.start1, range.size1}, std::pair{range.start2, range.size2}})
        {
            for (int i = 0; i < size; ++i, ++visited)
            {
                const auto v = ring.getUnchecked (start + i);

                if (!std::isnan (v))
                    addSample (v, x, g);
            }
        }
    }

    // The sweep keeps pace with the elapsed time when the ring held fewer samples.
    for (; visited < count; ++visited)
        addSample (zeroLevel, x, g);
}

float ChannelInfo::Trace::nextEnvelope (float magnitude)
{
    // The envelope rises at once and falls linearly over the ramp's steps. A magnitude of
    // resetMagnitude or more that exceeds it sets the envelope to 0 instead.
    if (magnitude > envelope.getCurrentValue())
        envelope.setCurrentAndTargetValue (magnitude < resetMagnitude ? magnitude : 0.0f);
    else
        envelope.setTargetValue (magnitude);

    return envelope.getNextValue();
}

void ChannelInfo::Trace::addSample (float v, float& x, juce::Graphics& g)
{
    const auto env = nextEnvelope (std::abs (v));
    const auto left = (float) pixelArea.getX();
    const auto width = (float) pixelArea.getWidth();
    const auto pxOld = (int) std::floor (lastX * width + left);
    const auto pxNew = (int) std::floor (x * width + left);

    columnMin = juce::jmin (columnMin, v);
    // Including columnMin keeps the maximum at or above the minimum.
    columnMax = juce::jmax (columnMax, v, columnMin);
    envelopeMin = juce::jmin (envelopeMin, env);
    envelopeMax = juce::jmax (envelopeMax, env, envelopeMin);

    // Still in the same column, or at most two columns back: keep collecting.
    const auto columnsBack = pxOld - pxNew;

    // With a width of 200, lastX 0.1 gives pixel 20 and x 0.105 gives pixel 21; columnsBack is -1,
    // so the column is drawn. A jump of more than two pixels back is a wrap, which is drawn too.
    if (columnsBack < 0 || columnsBack > 2)
    {
        auto pxFrom = pxOld;
        // For example, with the last segment ending at pixel 15 and this column starting at pixel
        // 20, the gap is 5, so the line starts at 15.
        const auto gap = pxOld - lastDrawnPixel;

        // Short gaps since the last segment are bridged.
        if (gap >= 1 && gap <= 9)
            pxFrom = lastDrawnPixel;

        lastDrawnPixel = pxNew;
        drawColumn (g, pxFrom, pxNew, env);

        // The next column's statistics start from this sample, and previous records its value so
        // the rising test can compare against it.
        envelopeMax = env;
        columnMin = columnMax = previous = v;
        envelopeMin = env;
        lastX = x;
    }

    x += owner->xPerSample;

    // In modes other than Trigger, the sweep wraps: 1.02 becomes 0.02. Trigger holds the sweep at
    // 1.0.
    if (x >= 1.0f)
        x = owner->clampAtEnd.load() == 0 ? x - std::floor (x) : 1.0f;
}

void ChannelInfo::Trace::drawColumn (juce::Graphics& g, int pxFrom, int pxNew, float env) const
{
    const auto left = (float) pixelArea.getX();
    const auto top = (float) pixelArea.getY();
    const auto width = (float) pixelArea.getWidth();
    const auto height = (float) pixelArea.getHeight();
    const auto from = (float) pxFrom;
    const auto to = (float) pxNew;

    if (absolute.load())
    {
        // An envelopeMax of 0.5 gives about -6 dB, which normalises to (-6 + 100) / 112 ≈ 0.84, so
        // the bar's top sits 16% of the height below the area's top.
        auto level =
            envelopeMax > 0.0f ? juce::jmax (20.0f * std::log10 (envelopeMax), silentDecibels) : silentDecibels;
        level = juce::jlimit (dbRange.start, dbRange.end, level);
        const auto norm = juce::jlimit (0.0f, 1.0f, dbRange.convertTo0to1 (level));
        const auto yTop = top + (1.0f - norm) * height;
        const auto bottom = top + height;

        if (pxNew > pxFrom)
        {
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (from, yTop, to, bottom));
        }
        else
        {
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (from, yTop, left + width, bottom));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (left, yTop, to, bottom));
        }

        return;
    }

    // Columns drawn only the zero-crossing case and silent columns are skipped according to the
    // trace's flags.
    if (columnMin <= -resetMagnitude)
        return;

    if (!drawZeroCrossings.load() && columnMin <= 0.0f && 0.0f <= columnMax)
        return;

    if (!drawZeroLine.load() && env <= 0.0f)
        return;

    const auto yMin = levelToY (columnMin, top, height);
    const auto yMax = levelToY (columnMax, top, height);
    // A column that rose since its start is drawn from its minimum to its maximum, so it joins the
    // previous segment at the right end.
    const auto rising = columnMax > previous;
    const auto y1 = rising ? yMin : yMax;
    const auto y2 = rising ? yMax : yMin;
    const auto lineThickness = thickness.load();

    if (pxNew > pxFrom)
    {
        compat::drawLineWithThickness (g, {from, y1, to, y2}, lineThickness);
        return;
    }

    // The sweep wrapped: the segment leaves at the right edge and comes back at the left.
    const auto yEdge = y1 + (1.0f - from / width) * (y2 - y1);
    compat::drawLineWithThickness (g, {from, y1, left + width, yEdge}, lineThickness);
    compat::drawLineWithThickness (g, {0.0f, yEdge, to, y2}, lineThickness);
}
} // namespace QZ::Oscilloscope
