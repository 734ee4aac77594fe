#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The look of a horizontal linear slider drawn from a track, a value fill clipped to the track's
    mask and a thumb. It keeps the drawables, the mask's outline and the fill colour, and tells the
    layout the size that keeps the track's proportions; until its own drawing is built it draws
    JUCE's linear slider.

    Every user owns its own instance. Message thread only. */
class HorizontalSliderLAF : public juce::LookAndFeel_V4
{
public:
    /** Takes ownership of every drawable (each may be null); of the mask only the outline is kept,
        the background's when there is no mask. */
    HorizontalSliderLAF (std::unique_ptr<juce::Drawable> background, std::unique_ptr<juce::Drawable> mask,
                         juce::Colour fillColour, std::unique_ptr<juce::Drawable> thumb);
    ~HorizontalSliderLAF() override;

    /** The height that keeps the background's proportions at this width (of its drawable, else of
        its image); the width itself without either. */
    int getHeightForWidth (int width) const;

    /** The width that keeps the background's proportions at this height (of its drawable, else of
        its image when that is at least 3 pixels wide); the height itself otherwise. */
    int getWidthForHeight (int height) const;

    const juce::Drawable* getBackground() const noexcept { return background.get(); }
    const juce::Drawable* getThumb() const noexcept { return thumb.get(); }
    const juce::Path& getMaskPath() const noexcept { return maskPath; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    float thumbAspect = 0.1f;
    float thumbAspectInverse = 0.1f;
    bool insetTrackByHalfThumb = true;
    /** A picture standing in for a background without drawable. */
    juce::Image backgroundImage;
    float insetX = 0.0f;
    float insetY = 0.0f;

private:
    juce::Rectangle<float> getBackgroundSize() const;

    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<juce::Drawable> thumb;
    juce::Path maskPath;
    juce::Colour fillColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSliderLAF)
};
