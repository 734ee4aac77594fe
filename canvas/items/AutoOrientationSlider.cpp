/*
 * Slider that, while autoOrientation is set, picks a horizontal, vertical or rotary style from its
 * bounds on each resize and tells its StyleListeners when that style changes. setFilmStrip stores
 * an image, a frame count and a layout; paint reads them through getFilmStripFrame and draws one
 * frame for the current value. Without a usable strip, paint falls back to the base slider.
 */
#include "canvas/items/AutoOrientationSlider.h"

namespace Mavrel
{

AutoOrientationSlider::AutoOrientationSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
}

bool AutoOrientationSlider::isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == LinearHorizontal || style == LinearBar || style == TwoValueHorizontal
           || style == ThreeValueHorizontal;
}

bool AutoOrientationSlider::isVerticalStyle (juce::Slider::SliderStyle style)
{
    return style == LinearVertical || style == LinearBarVertical || style == TwoValueVertical
           || style == ThreeValueVertical;
}

juce::Slider::SliderStyle AutoOrientationSlider::styleForSize (int width, int height)
{
    // Example: 100 by 40 gives 100 > 80, so horizontal; 20 by 60 gives 40 < 60, so vertical; 100
    // by 50 is neither and stays rotary.
    if (width > 2 * height)
        return LinearHorizontal;

    if (2 * width < height)
        return LinearVertical;

    return RotaryHorizontalVerticalDrag;
}

bool AutoOrientationSlider::isLinear() const
{
    // Judged from the current bounds by the same rule resized applies, not from the style last
    // set.
    if (autoOrientation)
        return styleForSize (getWidth(), getHeight()) != RotaryHorizontalVerticalDrag;

    const auto style = getSliderStyle();
    return isHorizontalStyle (style) || isVerticalStyle (style);
}

void AutoOrientationSlider::setFilmStrip (const juce::Image& image, int numFrames, bool framesSideBySide, bool flipped)
{
    filmStrip = image;
    numImages = numFrames;
    horizontalStrip = framesSideBySide;
    flipStrip = flipped;
    repaint();
}

int AutoOrientationSlider::getFilmStripFrame()
{
    if (filmStrip.isNull() || numImages < 1)
        return -1;

    // A proportion from 0 to 1 of the slider's range for the current value.
    auto proportion = valueToProportionOfLength (getValue());

    if (flipStrip)
        proportion = 1.0 - proportion;

    // Example: 65 frames at proportion 0.3 gives round(19.2), which is frame 19.
    return juce::roundToInt ((numImages - 1) * proportion);
}

void AutoOrientationSlider::paint (juce::Graphics& g)
{
    const auto frame = getFilmStripFrame();

    if (frame < 0)
    {
        juce::Slider::paint (g);
        return;
    }

    // Integer division, so any pixels left over beyond numImages whole frames are never drawn.
    const auto frameWidth = horizontalStrip ? filmStrip.getWidth() / numImages : filmStrip.getWidth();
    const auto frameHeight = horizontalStrip ? filmStrip.getHeight() : filmStrip.getHeight() / numImages;
    const auto image = filmStrip.getClippedImage (
        {horizontalStrip ? frame * frameWidth : 0, horizontalStrip ? 0 : frame * frameHeight, frameWidth, frameHeight});
    const auto target = getLookAndFeel().getSliderLayout (*this).sliderBounds.toFloat();
    g.drawImage (image, target, juce::RectanglePlacement::centred);
}

void AutoOrientationSlider::resized()
{
    if (autoOrientation)
    {
        const auto style = styleForSize (getWidth(), getHeight());

        // The style is set before the listeners are told, so they see it through getSliderStyle;
        // an unchanged style calls no listener.
        if (style != getSliderStyle())
        {
            setSliderStyle (style);
            styleListeners.call ([this, style] (StyleListener& l) { l.sliderStyleChanged (*this, style); });
        }
    }

    // Runs after the style is chosen, so the layout follows the new style.
    juce::Slider::resized();
}
} // namespace Mavrel
