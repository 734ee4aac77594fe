/*
 * Paints a linear slider from up to three drawables: the background track, a fill clipped to the
 * mask outline, and the thumb. drawLinearSlider asks getThumbBounds for the thumb rectangle,
 * derives the track and the fill's horizontal range from the fill mode, and hands them to
 * drawParts. drawParts paints the layers in order and ends with the overridable overlay hook. The
 * thumb aspect taken in the constructor sets the thumb's width from the slider's height, and the
 * size helpers keep the background's proportions.
 */
#include "moduleeditor/editor/HorizontalSliderLAF.h"

#include "moduleeditor/editor/SliderInteraction.h"

HorizontalSliderLAF::HorizontalSliderLAF (std::unique_ptr<juce::Drawable> backgroundDrawable,
                                          std::unique_ptr<juce::Drawable> mask, juce::Colour fill,
                                          std::unique_ptr<juce::Drawable> thumbDrawable)
    : background (std::move (backgroundDrawable))
    , thumb (std::move (thumbDrawable))
    , fillColour (fill)
{
    if (mask != nullptr)
        maskPath = mask->getOutlineAsPath();
    else if (background != nullptr)
        maskPath = background->getOutlineAsPath();

    if (thumb != nullptr)
    {
        const auto bounds = thumb->getDrawableBounds();

        // A thumb drawing with zero width or height keeps the default aspect of 0.1, so neither
        // ratio divides by zero.
        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        {
            thumbAspect = bounds.getWidth() / bounds.getHeight();
            thumbAspectInverse = bounds.getHeight() / bounds.getWidth();
        }
    }
}

HorizontalSliderLAF::~HorizontalSliderLAF()
{
    thumb.reset();
    background.reset();
}

double HorizontalSliderLAF::getValueProportion (const juce::Slider& slider)
{
    const auto start = slider.getMinimum();
    const auto end = juce::jmax (start, slider.getMaximum());

    // An empty or inverted range gives 0 instead of dividing by zero. Example: range 0 ... 10,
    // value 2.5 and skew 0.5 give 0.25 raised to 0.5, that is 0.5.
    if (end <= start)
        return 0.0;

    return std::pow ((slider.getValue() - start) / (end - start), slider.getSkewFactor());
}

juce::Rectangle<float> HorizontalSliderLAF::getThumbBounds (juce::Slider& slider, int& thumbCentre)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    const auto thumbWidth = thumbAspect * h - 1.0f;
    const auto half = thumbWidth / 2.0f;

    auto start = 0.0f, length = w;

    // Example: a 200 by 20 slider with thumbAspect 0.55 has a thumb 10 wide. The travel starts at
    // 5 and is 190 long, so a proportion of 0.5 puts the centre at 100 and the thumb at x 95. The
    // jmin calls keep start and length from running past the slider's width.
    if (insetTrackByHalfThumb)
    {
        const auto inset = (float) juce::roundToInt (half);
        start = juce::jmin (w, inset);
        length = w - start - juce::jmin (w - start, inset);
    }

    const auto margin = insetX * length;
    const auto centre = start + margin + (float) getValueProportion (slider) * (length - 2.0f * margin);
    thumbCentre = juce::roundToInt (centre);

    return {centre - half, (float) (slider.getHeight() / 2) - h / 2.0f, thumbWidth, h};
}

void HorizontalSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                            juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    int thumbCentre = 0;
    const auto thumbBounds = getThumbBounds (slider, thumbCentre);
    const auto halfThumb = thumbBounds.getWidth() / 2.0f;

    juce::Rectangle<float> track (0.0f, 0.0f, w, h);

    if (insetTrackByHalfThumb)
    {
        const auto left = juce::jmin (w, halfThumb);
        track = {left, 0.0f, w - left - juce::jmin (w - left, halfThumb), h};
    }

    const auto centre = thumbBounds.getX() + halfThumb;
    auto from = 0.0f, to = centre;

    if (fillsFromThumbToEnd())
    {
        from = centre;
        to = w;
    }
    else if (fillsFromReferenceValue())
    {
        // The reference position is taken over the full width, not the shortened travel, and the
        // fill spans from whichever end is lower. Example: width 200, a reference at half the
        // range and the thumb centre at 40 fill from 40 to 100.
        const auto reference = (float) slider.valueToProportionOfLength (getFillReferenceValue()) * w;
        from = juce::jmin (reference, centre);
        to = juce::jmax (reference, centre);
    }

    // insetY splits its margin between top and bottom: height 20 with insetY 0.1 gives a fill from
    // y 1 that is 18 high.
    drawParts (g, slider, {from, insetY * h / 2.0f, to - from, h * (1.0f - insetY)}, track, thumbBounds);
}

void HorizontalSliderLAF::drawParts (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> fillArea,
                                     juce::Rectangle<float> track, juce::Rectangle<float> thumbBounds)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) slider.getWidth(), (float) slider.getHeight());
    const auto interaction = Tessavon::FxRack::SliderInteraction::of (slider);

    if (background != nullptr)
        background->drawWithin (g, bounds, backgroundPlacement, 1.0f);

    // The fill is skipped for an all-zero colour or an empty mask. The saved state restores the
    // clip before the thumb is drawn, so the mask does not cut the thumb.
    if (fillColour.getARGB() != 0 && maskPath.getLength() > 0.0f)
    {
        const juce::Graphics::ScopedSaveState state (g);
        auto clip = maskPath;
        clip.applyTransform (maskPath.getTransformToScaleToFit (bounds, true, juce::Justification::centred));
        g.reduceClipRegion (clip);
        g.setColour (fillColour.withAlpha (interaction.hovered ? 1.0f : 0.7f));
        g.fillRect (fillArea);
    }

    if (thumb != nullptr)
        thumb->drawWithin (g, thumbBounds, thumbPlacement, 1.0f);

    drawLinearSliderOverlay (g, slider, interaction.hovered, interaction.pressed, track, thumbBounds);
}

void HorizontalSliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                            float, float, juce::Slider& slider)
{
    drawLinearSlider (g, x, y, width, height, position, 0.0f, 1.0f, juce::Slider::RotaryHorizontalDrag, slider);
}

void HorizontalSliderLAF::drawLinearSliderOverlay (juce::Graphics&, juce::Slider&, bool, bool, juce::Rectangle<float>,
                                                   juce::Rectangle<float>)
{
}

int HorizontalSliderLAF::getHeightForWidth (int width) const
{
    if (background == nullptr || background->getWidth() <= 0)
        return width;

    // Example: a 100 by 20 background at width 250 gives a height of 50.
    return juce::roundToInt ((double) width * background->getHeight() / background->getWidth());
}

int HorizontalSliderLAF::getWidthForHeight (int height) const
{
    if (background == nullptr || background->getHeight() <= 0)
        return height;

    return juce::roundToInt ((double) height * background->getWidth() / background->getHeight());
}
