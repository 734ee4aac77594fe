#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The look of a horizontal linear slider: a track, a value fill clipped to the outline of the
    track's mask (scaled to fit the slider, proportions kept), and a thumb. The fill runs from the
    slider's left edge to the thumb centre, more opaque while the mouse is over the slider. The
    size functions tell the layout the slider size that keeps the track's proportions.

    With `insetTrackByHalfThumb` the track and the thumb's travel are shortened by half a thumb at
    each end. `insetX` keeps a margin free at each end of the travel; `insetY` insets the fill
    across the track (half at the top, half at the bottom).

    Every user owns its own instance. Message thread only. */
class HorizontalSliderLAF : public juce::LookAndFeel_V4
{
public:
    /** Takes ownership of every drawable (each may be null); of the mask only the outline is kept,
        the background's when there is no mask. */
    HorizontalSliderLAF (std::unique_ptr<juce::Drawable> background, std::unique_ptr<juce::Drawable> mask,
                         juce::Colour fillColour, std::unique_ptr<juce::Drawable> thumb);
    ~HorizontalSliderLAF() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** Draws the linear slider, whatever rotary style the slider has. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** The thumb in slider coordinates; its centre along the travel, rounded, goes to `thumbCentre`. */
    virtual juce::Rectangle<float> getThumbBounds (juce::Slider& slider, int& thumbCentre);

    /** Alternative fills: from the thumb centre to the maximum end, or between the position of the
        reference value and the thumb centre. */
    virtual bool fillsFromThumbToEnd() const { return false; }
    virtual bool fillsFromReferenceValue() const { return false; }
    virtual double getFillReferenceValue() const { return 0.0; }

    /** Drawn last, over the slider; nothing here. */
    virtual void drawLinearSliderOverlay (juce::Graphics& g, juce::Slider& slider, bool hovered, bool pressed,
                                          juce::Rectangle<float> track, juce::Rectangle<float> thumb);

    /** The height that keeps the background's proportions at this width; the width itself without
        a background. */
    int getHeightForWidth (int width) const;

    /** The width that keeps the background's proportions at this height; the height itself
        without a background. */
    int getWidthForHeight (int height) const;

    /** The slider's value as a part of its range, raised to its skew (not limited to 0 ... 1). */
    static double getValueProportion (const juce::Slider& slider);

    const juce::Drawable* getBackground() const noexcept { return background.get(); }
    const juce::Drawable* getThumb() const noexcept { return thumb.get(); }
    const juce::Path& getMaskPath() const noexcept { return maskPath; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    float thumbAspect = 0.1f;
    float thumbAspectInverse = 0.1f;
    bool insetTrackByHalfThumb = true;
    juce::RectanglePlacement backgroundPlacement{juce::RectanglePlacement::onlyReduceInSize};
    juce::RectanglePlacement thumbPlacement{juce::RectanglePlacement::onlyReduceInSize};
    float insetX = 0.0f;
    float insetY = 0.0f;

protected:
    /** Draws the background, the fill of the area clipped to the mask, the thumb and the overlay. */
    void drawParts (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<float> fillArea,
                    juce::Rectangle<float> track, juce::Rectangle<float> thumbBounds);

    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<juce::Drawable> thumb;
    juce::Path maskPath;
    juce::Colour fillColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSliderLAF)
};
