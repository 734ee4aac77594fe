#pragma once

#include "moduleeditor/editor/HorizontalSliderLAF.h"

/** The vertical counterpart of HorizontalSliderLAF: the minimum at the bottom, the fill from the
    thumb centre down to the bottom edge. `insetY` keeps a margin free at each end of the travel;
    `insetX` insets the fill from each side. Message thread only. */
class VerticalSliderLAF : public HorizontalSliderLAF
{
public:
    using HorizontalSliderLAF::HorizontalSliderLAF;
    ~VerticalSliderLAF() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Without a thumb drawable: empty, and `thumbCentre` is left as it is. */
    juce::Rectangle<float> getThumbBounds (juce::Slider& slider, int& thumbCentre) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSliderLAF)
};
