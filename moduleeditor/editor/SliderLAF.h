#pragma once

#include "moduleeditor/editor/LAFBase.h"
#include "moduleeditor/editor/RoundedRotaryArcLAF.h"

namespace Tessavon::FxRack
{
/** The look of a module slider: hands the linear and rotary drawing to the delegate, a knob,
    horizontal or vertical slider look by the element's style. Message thread. */
class SliderLAF : public LAFBase
{
public:
    /** The knob look of module sliders: no end dot. */
    class Rotary : public RoundedRotaryArcLAF
    {
    public:
        using RoundedRotaryArcLAF::RoundedRotaryArcLAF;
        ~Rotary() override;

        float getArcEndDotDiameter() const override { return 0.17f; }
        float getArcEndDotRadiusX() const override { return 0.37f; }
        float getArcEndDotRadiusY() const override { return 0.37f; }
        bool shouldDrawArcEndDot() const override { return false; }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary)
    };

    using LAFBase::LAFBase;
    ~SliderLAF() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};
} // namespace Tessavon::FxRack
