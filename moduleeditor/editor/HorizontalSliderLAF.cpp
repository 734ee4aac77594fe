#include "moduleeditor/editor/HorizontalSliderLAF.h"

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

        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        {
            thumbAspect = bounds.getWidth() / bounds.getHeight();
            thumbAspectInverse = bounds.getHeight() / bounds.getWidth();
        }
    }

    setColour (juce::Slider::trackColourId, fillColour);
}

HorizontalSliderLAF::~HorizontalSliderLAF()
{
    thumb.reset();
    background.reset();
}

juce::Rectangle<float> HorizontalSliderLAF::getBackgroundSize() const
{
    if (background != nullptr)
        return background->getDrawableBounds();

    return backgroundImage.getBounds().toFloat();
}

int HorizontalSliderLAF::getHeightForWidth (int width) const
{
    const auto size = getBackgroundSize();

    if (background == nullptr && !backgroundImage.isValid())
        return width;

    return size.getWidth() > 0.0f ? juce::roundToInt ((double) width * size.getHeight() / size.getWidth()) : width;
}

int HorizontalSliderLAF::getWidthForHeight (int height) const
{
    const auto size = getBackgroundSize();

    if (background == nullptr && backgroundImage.getWidth() < 3)
        return height;

    return size.getHeight() > 0.0f ? juce::roundToInt ((double) height * size.getWidth() / size.getHeight()) : height;
}
