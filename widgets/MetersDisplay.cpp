/*
 * Draws a per-channel level meter from geometry cached at layout time. resized cuts a scale band
 * from the bounds, divides the rest into one rectangle per channel and spreads segment edges over
 * the width. paint then walks those rectangles and turns each channel's shown level into a
 * proportion of the skewed range. It draws either a filmstrip frame or three colour zones clipped
 * to the optional shape and snapped to segments. The timer advances LevelState on the message
 * thread and repaints only on change, while blocks are forwarded to LevelState from the
 * processor's side.
 */
#include "widgets/MetersDisplay.h"

#include <cmath>

namespace QZ::Meters
{
namespace
{
constexpr int tickIntervalMs = 33;

// Indexed by ColourIds, so the order follows that enum: low, middle, high, track, scale text.
const juce::Colour defaultColours[] = {
    juce::Colour (0xff008000), // low
    juce::Colour (0xffffff00), // middle
    juce::Colour (0xffff0000), // high
    juce::Colour (0xff808080), // track
    juce::Colour (0xb2ffffff), // scale text
};

juce::String markText (float markDb)
{
    return juce::String ((double) markDb, 0);
}

/** Scales the area uniformly into the target and centres it there. */
juce::AffineTransform fitCentred (juce::Rectangle<float> area, juce::Rectangle<float> target)
{
    // Fitting an area of 10×20 into 40×40 gives a scale of min(4, 2) = 2, so the result is 20×40,
    // centred in the target.
    const auto scale = juce::jmin (target.getWidth() / area.getWidth(), target.getHeight() / area.getHeight());
    return juce::AffineTransform::translation (-area.getCentreX(), -area.getCentreY())
        .scaled (scale)
        .translated (target.getCentreX(), target.getCentreY());
}
} // namespace

Display::Display (Processor& source, const Orientation& barOrientation, const Mode& initialMode)
    : orientation (barOrientation)
    , levels (initialMode)
    , processor (&source)
{
    // Each setColour runs colourChanged, which copies the colour into `colours`, the array the
    // painting code reads.
    for (const auto id : {scaleTextColourId, trackColourId, lowColourId, midColourId, highColourId})
        setColour (id, defaultColours[id]);

    setRampTimeInSeconds (0.4);
    source.addListener (this);
    setRange (-64.0f, 12.0f, 1.5f);
    startTimer (tickIntervalMs);
    setInterceptsMouseClicks (false, false);
}

Display::~Display()
{
    // The weak reference is null once the processor is gone, and then there is nothing to detach
    // from.
    if (auto* source = processor.get())
        source->removeListener (this);
    stopTimer();
}

//==============================================================================
void Display::numChannelsChanged (int)
{
    // The relayout is posted rather than run here, since this is called under the processor's
    // listener lock. The SafePointer drops it if the display is deleted first, and the parent is
    // resized too so it can rearrange around the new bar count.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<Display> (this)]
        {
            if (safeThis == nullptr)
                return;
            safeThis->resized();
            if (auto* parent = safeThis->getParentComponent())
                parent->resized();
        });
}

void Display::newBlock (const juce::AudioBuffer<double>& block)
{
    levels.newBlock (block);
}

void Display::newBlock (const juce::AudioBuffer<float>& block)
{
    levels.newBlock (block);
}

void Display::timerCallback()
{
    // The tick is given the bar count and whether the processor still exists. levelsChanged and a
    // repaint run only when it reports a change, so a still meter does not repaint.
    if (levels.tick (barRectangles.size(), processor != nullptr))
    {
        levelsChanged();
        repaint();
    }
}

//==============================================================================
void Display::setRange (float minimumDb, float maximumDb, float skew)
{
    range = juce::NormalisableRange<float> (minimumDb, maximumDb, 0.01f, skew, false);

    // Counting down lets marks be removed inside the loop without skipping the next one.
    for (int i = scaleMarks.size(); --i >= 0;)
        if (scaleMarks[i] < minimumDb || scaleMarks[i] > maximumDb)
            scaleMarks.remove (i);

    levels.setRange (minimumDb, maximumDb);
    repaint();
    resized();
}

void Display::setScaleMarks (const juce::Array<float>& marksDb)
{
    scaleMarks = marksDb;
    resized();
}

void Display::setMeterShape (juce::Drawable* shape, bool keepInside)
{
    meterShape.clear();
    meterShape.setUsingNonZeroWinding (true);
    if (shape == nullptr)
        return;

    meterShape = shape->getOutlineAsPath();
    if (!keepInside)
        meterShape.addRectangle (shape->getDrawableBounds());
}

void Display::setMeterImage (const juce::Image& image, int frameCount, bool reverse)
{
    reverseFrames = reverse;
    if (!image.isValid())
    {
        meterImage = {};
        numFrames = frameWidth = frameHeight = 0;
        framesHorizontal = false;
        return;
    }

    const auto width = image.getWidth();
    const auto height = image.getHeight();
    if (frameCount <= 0)
        frameCount = (width >= 1 && height >= 1) ? juce::jmax (width, height) / juce::jmin (width, height) : 0;

    // A square image counts as vertical, since the width must exceed the height for horizontal
    // frames.
    framesHorizontal = width > height;
    frameWidth = framesHorizontal && frameCount > 0 ? width / frameCount : width;
    frameHeight = !framesHorizontal && frameCount > 0 ? height / frameCount : height;
    meterImage = image;
    numFrames = frameCount;
}

void Display::setReductionMode (bool shouldMeasureReduction)
{
    levels.setReductionMode (shouldMeasureReduction);
    repaint();
}

void Display::setRampTimeInSeconds (double seconds)
{
    if (!levels.setRampTimeInSeconds (seconds))
        return;

    repaint();
    listeners.call ([this] (Listener& l) { l.meterSettingsChanged (this); });
}

void Display::setMode (Mode newMode)
{
    if (levels.setMode (newMode))
        listeners.call ([this] (Listener& l) { l.meterSettingsChanged (this); });
}

void Display::setRampCurveEnabled (bool shouldBeEnabled)
{
    levels.setRampCurveEnabled (shouldBeEnabled);
}

void Display::setRampCurveAmount (double amount)
{
    levels.setRampCurveAmount (amount);
}

void Display::addListener (Listener* listener)
{
    listeners.add (listener);
}

void Display::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void Display::colourChanged()
{
    for (int id = lowColourId; id <= scaleTextColourId; ++id)
        if (isColourSpecified (id))
            colours[(size_t) id] = findColour (id);
}

//==============================================================================
float Display::getScaleTextHeight() const noexcept
{
    // Above 1 it is a pixel size; at 0.16 on a horizontal meter 50 px high the text is 8 px.
    if (scaleSize > 1.0f)
        return scaleSize;
    return scaleSize * (float) (orientation == horizontal ? getHeight() : getWidth());
}

void Display::resized()
{
    ++numLayouts;
    barRectangles.clearQuick();
    scaleRectangles.clearQuick();
    segmentEdges.clearQuick();

    auto barsArea = getLocalBounds();
    // The scale is laid out first, so its band is cut from barsArea before the bars share what
    // remains.
    if (scaleSize > 0.0f && !scaleMarks.isEmpty())
        layOutScale (barsArea);

    // Without a processor or a channel no bars are laid out, which also keeps layOutBars from
    // dividing by zero.
    if (processor != nullptr && processor->getNumChannels() >= 1)
        layOutBars (barsArea);

    if (numSegments > 0)
    {
        // Edges are spread over the width: 4 segments on 200 px give 0, 50, 100 and 150.
        const auto step = (float) getWidth() / (float) numSegments;
        for (int i = 0; i < numSegments; ++i)
            segmentEdges.add ((float) i * step);
    }

    repaint();
}

void Display::layOutScale (juce::Rectangle<int>& barsArea)
{
    const auto textHeight = getScaleTextHeight();
    const auto font = scaleFont.withHeight (textHeight);
    const auto bounds = getLocalBounds();
    // The band's default size is the full width by the text height when horizontal, and twice the
    // text height wide by the full height when vertical.
    auto band = orientation == horizontal ? juce::Rectangle<float> ((float) getWidth(), textHeight)
                                          : juce::Rectangle<float> (2.0f * textHeight, (float) getHeight());

    const auto across = juce::jmin ((int) band.getWidth(), barsArea.getWidth());
    const auto along = juce::jmin ((int) textHeight, barsArea.getHeight());
    // Left and right cut a column of the band's width from barsArea, and top and bottom cut a row
    // of text height. Centred leaves barsArea whole and places the scale over the bars.
    switch (scalePosition)
    {
        case juce::Justification::left:
            band = barsArea.removeFromLeft (across).toFloat();
            break;
        case juce::Justification::right:
            band = barsArea.removeFromRight (across).toFloat();
            break;
        case juce::Justification::top:
            band = barsArea.removeFromTop (along).toFloat();
            break;
        case juce::Justification::bottom:
            band = barsArea.removeFromBottom (along).toFloat();
            break;
        case juce::Justification::centred:
            band = band.withCentre (bounds.toFloat().getCentre());
            break;
        default:
            break;
    }

    // An empty band places no boxes; paintScale then finds the counts differ and draws no scale.
    if (band.getWidth() <= 0.0f || band.getHeight() <= 0.0f)
        return;

    // Negative labels shift left by half a minus sign, so their digits rather than the sign sit
    // over the mark.
    const auto minusShift = font.getStringWidthFloat ("-") * 0.5f;
    for (const auto mark : scaleMarks)
    {
        const auto p = range.convertTo0to1 (mark);
        const auto text = markText (mark);
        auto box = juce::Rectangle<float> (font.getStringWidthFloat (text), font.getHeight());
        // A vertical scale measures from the bottom, so higher levels sit higher up.
        box = orientation == horizontal
                  ? box.withCentre ({band.getX() + p * band.getWidth(), band.getCentreY()})
                  : box.withCentre ({band.getCentreX(), band.getY() + (1.0f - p) * band.getHeight()});
        if (mark < 0.0f)
            box.translate (-minusShift, 0.0f);
        scaleRectangles.add (box);
    }
}

void Display::layOutBars (juce::Rectangle<int> barsArea)
{
    // The level state holds 64 channels: further channels get no bar.
    const auto numBars = juce::jmin (processor->getNumChannels(), LevelState::maxChannels);
    const auto crossSize = orientation == vertical ? barsArea.getWidth() : barsArea.getHeight();
    // A vertical meter 100 px wide with 3 channels gets 33 px slices and a gap of 0.1 × 100 × 0.5
    // = 5 px on each side, so each bar is 23 px wide.
    const auto pitch = crossSize / numBars;
    const auto gap = (int) (barGap * (float) crossSize * 0.5f);

    for (int ch = 0; ch < numBars; ++ch)
    {
        // jmin keeps each slice inside what is left of barsArea.
        auto slice = orientation == vertical ? barsArea.removeFromLeft (juce::jmin (pitch, barsArea.getWidth()))
                                             : barsArea.removeFromTop (juce::jmin (pitch, barsArea.getHeight()));
        auto bar = slice.withX (slice.getX() + gap).withWidth (slice.getWidth() - 2 * gap);
        // Bars thinner than 2 px are kept at 1 px.
        if (bar.getWidth() < 2)
            bar.setWidth (1);
        if (bar.getHeight() < 2)
            bar.setHeight (1);
        barRectangles.add (bar);
    }
}

//==============================================================================
void Display::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // snapToLegalValue clamps the zone limits into the range before they become proportions of the
    // bar length.
    const auto thresholdProportion = range.convertTo0to1 (range.snapToLegalValue (threshold.load()));
    const auto upperProportion = range.convertTo0to1 (range.snapToLegalValue (upperZoneStart));

    for (int ch = 0; ch < barRectangles.size(); ++ch)
    {
        const auto p = range.convertTo0to1 (levels.getShownLevelDb (ch));
        const auto bar = barRectangles.getReference (ch).toFloat();
        if (bar.getWidth() <= 0.0f || bar.getHeight() <= 0.0f)
            continue;

        if (backgroundDrawable != nullptr)
            backgroundDrawable->drawWithin (g, bar, juce::RectanglePlacement::centred, 1.0f);

        // A valid filmstrip with frames takes the place of the zone bars.
        if (meterImage.isValid() && numFrames > 0)
            paintFrame (g, bar, p);
        else
            paintBar (g, bar, p, thresholdProportion, upperProportion);
    }

    paintScale (g);
}

void Display::paintFrame (juce::Graphics& g, juce::Rectangle<float> bar, float proportion) const
{
    auto q = juce::jlimit (0.0f, 1.0f, proportion);
    if (reverseFrames)
        q = 1.0f - q;

    // Ties go to the even frame.
    const auto index = (int) std::nearbyint ((double) (numFrames - 1) * (double) q);
    // A frame lying outside the image clips to nothing and is skipped below.
    const auto frame = meterImage.getClippedImage (
        framesHorizontal ? juce::Rectangle<int> (index * frameWidth, 0, frameWidth, frameHeight)
                         : juce::Rectangle<int> (0, index * frameHeight, frameWidth, frameHeight));
    if (!frame.isValid())
        return;

    auto transform = juce::AffineTransform();
    if (frame.getWidth() >= 1 && frame.getHeight() >= 1)
        transform = fitCentred (frame.getBounds().toFloat(), bar);

    if (!g.isClipEmpty())
        g.drawImageTransformed (frame, transform);
}

void Display::clipToShape (juce::Graphics& g, juce::Rectangle<float> bar) const
{
    // An empty path means no shape is set, so the bar stays unclipped.
    if (meterShape.getLength() <= 0.0f)
        return;

    const auto shapeBounds = meterShape.getBounds();
    auto transform = juce::AffineTransform();
    // Both sizes are checked so fitCentred cannot divide by zero; otherwise the shape is used
    // untransformed.
    if (bar.getWidth() > 0.0f && bar.getHeight() > 0.0f && shapeBounds.getWidth() > 0.0f
        && shapeBounds.getHeight() > 0.0f)
        transform = fitCentred (shapeBounds, bar);

    g.reduceClipRegion (meterShape, transform);
}

float Display::snapToSegment (float end) const noexcept
{
    // Returns the first edge e with previous < end ≤ e. With edges 0, 50, 100 and 150, an end of
    // 60 becomes 100 and 30 becomes 50, while 170 lies past the last edge and is kept.
    auto previous = 0.0f;
    for (const auto edge : segmentEdges)
    {
        if (previous < end && end <= edge)
            return edge;
        previous = edge;
    }
    return end;
}

void Display::paintBar (juce::Graphics& g, juce::Rectangle<float> bar, float proportion, float thresholdProportion,
                        float upperProportion) const
{
    // The saved state restores the clip after this bar, so the shape clip does not reach the next
    // bar or the scale.
    juce::Graphics::ScopedSaveState savedState (g);
    clipToShape (g, bar);

    const auto inner =
        juce::Rectangle<float> (bar.getX() + 1.0f, bar.getY() + 1.0f, juce::jmax (0.0f, bar.getWidth() - 2.0f),
                                juce::jmax (0.0f, bar.getHeight() - 2.0f));
    g.setColour (colours[trackColourId]);
    g.fillRect (inner);

    const auto isVertical = orientation == vertical;
    const auto reduction = levels.isReductionMode();
    const auto length = isVertical ? inner.getHeight() : inner.getWidth();
    // In reduction mode the lit length is the complement: on a 100 px bar a proportion of 0.7
    // lights 70 px normally and 30 px in reduction.
    const auto levelLength = juce::jmin (length, (reduction ? 1.0f - proportion : proportion) * length);

    // A run of the bar from `start` for `runLength` pixels, along the bar's direction.
    const auto run = [&] (float start, float runLength)
    {
        return isVertical ? juce::Rectangle<float> (inner.getX(), inner.getBottom() - start - runLength,
                                                    inner.getWidth(), runLength)
                          : juce::Rectangle<float> (inner.getX() + start, inner.getY(), runLength, inner.getHeight());
    };

    if (reduction)
    {
        // Reduction grows from the top (vertical) or from the right (horizontal).
        g.setColour (colours[lowColourId]);
        g.fillRect (isVertical ? inner.withHeight (levelLength)
                               : inner.withTrimmedLeft (inner.getWidth() - levelLength));
    }
    else
    {
        // With threshold 0.6, upper 0.8, length 100 and a level of 70, low is 60, rest is 10,
        // middle is min(10, 20) = 10 and top is 0.
        const auto lowLength = juce::jmin (levelLength, thresholdProportion * length);
        const auto rest = levelLength - lowLength;
        const auto middleLength = juce::jmin (rest, (upperProportion - thresholdProportion) * length);
        const auto topLength = rest - middleLength;

        // Each zone reaches up to one pixel into the next non-empty one, hiding the seam.
        const auto lowSeam = middleLength > 0.0f ? juce::jmin (middleLength, 1.0f) : 0.0f;
        const auto middleSeam = topLength > 0.0f && middleLength > 0.0f ? juce::jmin (topLength, 1.0f) : 0.0f;
        // With those numbers the zones are runs of 61, 10 and 0 pixels starting at 0, 60 and 70.
        juce::Rectangle<float> zones[] = {run (0.0f, lowLength + lowSeam), run (lowLength, middleLength + middleSeam),
                                          run (lowLength + middleLength, topLength)};

        if (!segmentEdges.isEmpty())
        {
            // Zone ends move up to the segment edge they fall in; the zones are rebuilt to touch.
            auto previousEnd = zones[0].getX();
            // The first zone keeps its own start; each later zone starts where the previous one
            // now ends, capped at its own end.
            for (auto& zone : zones)
            {
                // An empty zone stays empty rather than lighting a whole segment.
                const auto end = zone.getWidth() > 0.0f ? snapToSegment (zone.getRight()) : zone.getRight();
                const auto start = juce::jmin (end, &zone == zones ? zone.getX() : previousEnd);
                zone = zone.withX (start).withRight (end);
                previousEnd = end;
            }
        }

        // Painting low, middle, then high lets each later zone cover the seam pixel that the one
        // before reached into.
        for (int zone = 0; zone < 3; ++zone)
        {
            g.setColour (colours[(size_t) (lowColourId + zone)]);
            g.fillRect (zones[zone]);
        }
    }

    // The foreground is drawn while the shape clip is still active, so it shares the bar's
    // outline.
    if (foregroundDrawable != nullptr)
        foregroundDrawable->drawWithin (g, bar, juce::RectanglePlacement::centred, 1.0f);
}

void Display::paintScale (juce::Graphics& g) const
{
    if (scaleSize <= 0.0f || scaleMarks.isEmpty() || scaleRectangles.size() != scaleMarks.size())
        return;

    g.setFont (scaleFont.withHeight (getScaleTextHeight()));
    g.setColour (colours[scaleTextColourId]);
    for (int i = 0; i < scaleMarks.size(); ++i)
        g.drawText (markText (scaleMarks[i]), scaleRectangles.getReference (i), juce::Justification::centred, true);
}
} // namespace QZ::Meters
