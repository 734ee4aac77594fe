/*
 * Hosts the oscilloscope view: the constructor registers the component with its processor's
 * ChannelInfo under captureLock, and the destructor detaches it under the same lock. Each vertical
 * blank asks the ChannelInfo to render a frame and then repaints. paint layers, in order, the
 * fitted background, the masked waveform image and the fitted shine. Mode and absolute changes
 * travel both ways between the setters and the two juce::Value members. Layout keeps the images'
 * aspect ratio and hands every trace its band.
 */
#include "widgets/OscilloscopeDisplay.h"

#include "widgets/OscilloscopeTrace.h"

namespace QZ::Oscilloscope
{
namespace
{
// Images narrower than this many pixels count as absent, both for drawing and for the aspect
// ratio.
constexpr int smallestImageWidth = 3;
constexpr double lowerBandStart = 0.53;

bool isDrawable (const juce::Image& image)
{
    return image.isValid() && image.getWidth() >= smallestImageWidth;
}
} // namespace

Display::Display (Processor& processorToShow)
    : processor (&processorToShow)
    , channelInfo (&processorToShow.getChannelInfo())
    , vBlankAttachment (this, [this] { renderVBlank(); })
{
    // These run before the listeners are attached; the Values are assigned only when they differ,
    // so their echo through valueChanged ends at once.
    setDisplayMode (0);
    setAbsoluteWaveform (false);

    absoluteValue.addListener (this);
    modeValue.addListener (this);
    processor->addListener (this);

    {
        const juce::ScopedLock sl (channelInfo->captureLock);
        channelInfo->display = this;
        addComponentListener (channelInfo);
        channelInfo->allocateBuffers();

        // A component that already has a size tells the ChannelInfo at once rather than waiting
        // for the first move or resize.
        if (!getBounds().isEmpty())
            channelInfo->componentChanged();
    }

    setOpaque (true);
    resized();
}

Display::~Display()
{
    absoluteValue.removeListener (this);
    modeValue.removeListener (this);
    processor->removeListener (this);
    stopTimer();

    {
        // Detaching under captureLock lets a frame that is rendering on another thread finish
        // before the pointer is cleared; displayWidth is zeroed before the final componentChanged
        // call.
        const juce::ScopedLock sl (channelInfo->captureLock);

        if (channelInfo->display != nullptr)
        {
            removeComponentListener (channelInfo);
            channelInfo->display = nullptr;
        }

        channelInfo->displayWidth = 0;
        channelInfo->componentChanged();
    }

    // Weak references to this Display become null here, before any member is destroyed.
    masterReference.clear();
}

//==============================================================================
void Display::resetTraceDrawing()
{
    const juce::ScopedLock sl (channelInfo->captureLock);
    channelInfo->updateLayout();
    channelInfo->resetTraces (nullptr);
}

void Display::setDisplayMode (int mode)
{
    // Trace drawing is reset only on a real mode change. clampAtEnd is set only for Trigger (1),
    // which stops the sweep at the right edge instead of wrapping.
    if (mode != channelInfo->displayMode.load())
    {
        resetTraceDrawing();
        channelInfo->clampAtEnd = mode == 1 ? 1 : 0;
        channelInfo->displayMode = mode;
    }

    if (modeValue.getValue().isVoid() || (int) modeValue.getValue() != mode + 1)
        modeValue = mode + 1;
}

void Display::setAbsoluteWaveform (bool absolute)
{
    {
        const juce::ScopedLock sl (channelInfo->captureLock);

        for (auto* trace : channelInfo->traces)
            trace->absolute = absolute;
    }

    resetTraceDrawing();

    if (absoluteValue.getValue().isVoid() || (bool) absoluteValue.getValue() != absolute)
        absoluteValue = absolute;
}

void Display::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (modeValue))
    {
        const auto id = (int) value.getValue();

        // Ids above 3 are ignored; 0, which a void Value casts to, and negative ids give Free. For
        // example, id 2 gives mode 1 (Trigger).
        if (id <= 3)
            setDisplayMode (juce::jmax (id, 1) - 1);
    }
    else if (value.refersToSameSourceAs (absoluteValue))
    {
        setAbsoluteWaveform ((bool) value.getValue());
    }
}

void Display::setBackgroundImage (const juce::Image& image)
{
    backgroundImage = image;
    getAspectRatio();
}

void Display::setShineImage (const juce::Image& image)
{
    shineImage = image;
    getAspectRatio();
}

void Display::setMaskDrawable (std::unique_ptr<juce::Drawable> mask)
{
    maskDrawable = std::move (mask);
    maskOutline = maskDrawable != nullptr ? maskDrawable->getOutlineAsPath() : juce::Path();
}

void Display::getAspectRatio()
{
    auto aspect = defaultAspect;

    // A 400 x 200 background gives 2.0. Without a drawable background or shine, defaultAspect is
    // used, and 0 leaves the ratio unfixed.
    if (isDrawable (backgroundImage))
        aspect = (float) backgroundImage.getWidth() / (float) backgroundImage.getHeight();
    else if (isDrawable (shineImage))
        aspect = (float) shineImage.getWidth() / (float) shineImage.getHeight();

    constrainer.setFixedAspectRatio (aspect);
    resized();
}

void Display::setTimeSignature (int numerator, int denominator)
{
    // The two fields are set and read together under the lock, so a reader never sees a numerator
    // paired with an older denominator.
    const juce::SpinLock::ScopedLockType sl (timeSignatureLock);
    timeSignatureNumerator = numerator;
    timeSignatureDenominator = denominator;
}

std::pair<int, int> Display::getTimeSignature() const
{
    const juce::SpinLock::ScopedLockType sl (timeSignatureLock);
    return {timeSignatureNumerator, timeSignatureDenominator};
}

juce::Rectangle<int> Display::getPlotArea() const
{
    const juce::ScopedLock sl (channelInfo->imageLock);
    return plotArea;
}

juce::Rectangle<int> Display::getTraceBand (int traceIndex) const
{
    const auto area = getPlotArea();

    if (splitStereo.load() == 0.0f)
        return area;

    // With a height of 100, lowerStart is 53 and both bands are 47 high: the upper one covers 0 to
    // 47 and the lower one 53 to 100. Traces with indices below the source count go to the upper
    // band and all others to the lower one.
    const auto lowerStart = juce::jmin ((int) (area.getHeight() * lowerBandStart), area.getHeight());
    const auto bandHeight = area.getHeight() - lowerStart;
    const auto sources = juce::jmax (1, channelInfo->getNumSources());

    if (traceIndex / sources == 0)
        return {area.getX(), area.getY(), area.getWidth(), bandHeight};

    return {area.getX(), area.getY() + lowerStart, area.getWidth(), bandHeight};
}

//==============================================================================
void Display::renderVBlank()
{
    if (!frameLimiter.shouldProcessCall())
        return;

    channelInfo->renderFrame (clock);
    repaint();
}

void Display::resized()
{
    // plotArea is written under imageLock because the ChannelInfo reads it while drawing. Each
    // trace is then redrawn into its band.
    constrainer.setBoundsForComponent (this, getBounds(), false, false, false, false);

    {
        const juce::ScopedLock sl (channelInfo->imageLock);
        bounds = plotArea = getLocalBounds();
    }

    for (int i = 0; i < channelInfo->getNumTraces(); ++i)
        channelInfo->drawChannel (getTraceBand (i), i);
}

void Display::drawFitted (juce::Graphics& g, const juce::Image& image) const
{
    const auto width = (float) bounds.getWidth();
    const auto height = (float) bounds.getHeight();
    // The image is fitted inside and centred. For bounds of 200 x 100 and an image of 400 x 100,
    // the scale is 0.5, the drawn size is 200 x 50, x is 0 and y is 25.
    const auto scale = juce::jmin (width / (float) image.getWidth(), height / (float) image.getHeight());
    const auto x = (width - (float) image.getWidth() * scale) / 2.0f;
    const auto y = (height - (float) image.getHeight() * scale) / 2.0f;
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale).translated (x, y));
}

void Display::paint (juce::Graphics& g)
{
    const auto width = (float) bounds.getWidth();
    const auto height = (float) bounds.getHeight();

    if (isDrawable (backgroundImage))
        drawFitted (g, backgroundImage);
    else
        g.drawRect (bounds.toFloat(), 1.0f);

    {
        const juce::Graphics::ScopedSaveState saved (g);

        if (!maskOutline.isEmpty())
        {
            auto clip = maskOutline;
            // The even-odd rule keeps holes in the mask outside the clip. The outline is stretched
            // over bounds grown by one pixel on every side.
            clip.setUsingNonZeroWinding (false);
            clip.applyTransform (
                juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                    .getTransformToFit (clip.getBounds(), {-1.0f, -1.0f, width + 2.0f, height + 2.0f}));
            g.reduceClipRegion (clip);
        }

        const auto waveform = channelInfo->getImage();

        if (waveform.isValid())
        {
            const auto stretch = juce::AffineTransform::scale (width / (float) waveform.getWidth(),
                                                               height / (float) waveform.getHeight());

            if (channelInfo->getDisplayMode() == 0)
            {
                // The column written last stands at the right edge; older ones move left.
                g.reduceClipRegion (bounds);
                // Two copies sit side by side so the strip has no gap. With a width of 200 and an
                // offset of 0.25, the copies start at -150 and 50, and the clip trims whatever
                // falls outside.
                const auto offset = channelInfo->getScrollOffset() * width;
                g.drawImageTransformed (waveform, stretch.translated (offset - width, 0.0f));
                g.drawImageTransformed (waveform, stretch.translated (offset, 0.0f));
            }
            else
            {
                g.drawImageTransformed (waveform, stretch);
            }
        }
    }

    // The shine is drawn after the saved state is restored, so the mask does not clip it.
    if (isDrawable (shineImage))
        drawFitted (g, shineImage);
}
} // namespace QZ::Oscilloscope
