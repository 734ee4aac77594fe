/*
 * Defines the out-of-line destructors for the slider look and its knob look. Both drawing
 * overrides pass every argument unchanged to the delegate.
 */
#include "moduleeditor/editor/SliderLAF.h"

namespace Tessavon::FxRack
{
SliderLAF::Rotary::~Rotary() = default;

SliderLAF::~SliderLAF() = default;

// No drawing happens at this level. Positions, range ends and style reach the delegate that the
// element's style selected.
void SliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                  float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                  juce::Slider& slider)
{
    getDelegate().drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SliderLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                  float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    getDelegate().drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}
} // namespace Tessavon::FxRack
