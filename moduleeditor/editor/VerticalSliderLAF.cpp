/*
 * Lays out and draws a vertical slider. getThumbBounds places a full-width thumb along the travel,
 * and drawLinearSlider derives the track and fill from that thumb before handing all three
 * rectangles to drawParts.
 */
#include "moduleeditor/editor/VerticalSliderLAF.h"

VerticalSliderLAF::~VerticalSliderLAF() = default;

juce::Rectangle<float> VerticalSliderLAF::getThumbBounds (juce::Slider& slider, int& thumbCentre)
{
    // drawLinearSlider starts thumbCentre at 0, so with no thumb its default fill covers the whole
    // height.
    if (thumb == nullptr)
        return {};

    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    // The thumb spans the slider's width: width 40 and inverse aspect 0.5 give a height of 20.
    const auto thumbHeight = thumbAspectInverse * w;
    const auto half = thumbHeight / 2.0f;

    auto start = 0.0f, length = h;

    // Each end loses half a thumb, clamped so the length never goes negative: height 100 and
    // half-thumb 10 give start 10 and length 80.
    if (insetTrackByHalfThumb)
    {
        const auto inset = (float) juce::roundToInt (half);
        start = juce::jmin (h, inset);
        length = h - start - juce::jmin (h - start, inset);
    }

    const auto margin = insetY * length;
    // With start 10, length 80 and insetY 0.1 (margin 8), proportion 0.5 gives 10 + 80 - 8 - 0.5 *
    // 64 = 50; proportion 0 sits at the bottom.
    const auto centre = start + length - margin - (float) getValueProportion (slider) * (length - 2.0f * margin);
    thumbCentre = juce::roundToInt (centre);

    return {(float) (slider.getWidth() / 2) - w / 2.0f, centre - half, w, thumbHeight};
}

void VerticalSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    int thumbCentre = 0;
    const auto thumbBounds = getThumbBounds (slider, thumbCentre);
    const auto halfThumb = thumbBounds.getHeight() / 2.0f;

    // The track here is inset by the unrounded half-thumb height.
    juce::Rectangle<float> track (0.0f, 0.0f, w, h);

    if (insetTrackByHalfThumb)
    {
        const auto top = juce::jmin (h, halfThumb);
        track = {0.0f, top, w, h - top - juce::jmin (h - top, halfThumb)};
    }

    // By default the fill runs from the thumb centre to the bottom edge, where the minimum lies.
    auto from = (float) thumbCentre, to = h;

    if (fillsFromThumbToEnd())
    {
        from = 0.0f;
        to = (float) thumbCentre;
    }
    else if (fillsFromReferenceValue())
    {
        // Reference proportion 0.5 in height 100 lies at 50; with the thumb at 30 the fill spans
        // 30 to 50.
        const auto reference = h - (float) slider.valueToProportionOfLength (getFillReferenceValue()) * h;
        from = juce::jmin (reference, (float) thumbCentre);
        to = juce::jmax (reference, (float) thumbCentre);
    }

    // Width 40 and insetX 0.25 give a fill at x 10, 20 wide.
    drawParts (g, slider, {insetX * w, from, w * (1.0f - 2.0f * insetX), to - from}, track, thumbBounds);
}
