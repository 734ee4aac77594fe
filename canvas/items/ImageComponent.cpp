/*
 * Shows a picture from one asset set and redraws when enablement changes. paint takes the normal
 * or disabled picture from the set, update sends every style key to that set, and
 * getSettableProperties adds the set's keys after the common ones.
 */
#include "canvas/items/ImageComponent.h"

#include "canvas/CanvasBuilder.h"

namespace Tessavon::Pellomir
{
ImageComponent::ImageComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    assets = addAssetSet (new AssetSet (builderToUse, {"NormalImageA", "DisabledImageA"}, "Assets"));
}

ImageComponent::~ImageComponent()
{
    assets = nullptr;
}

void ImageComponent::enablementChanged()
{
    updateVisibility();
    repaint();
}

void ImageComponent::paint (juce::Graphics& g)
{
    GuiItem::paint (g);

    // Only the disabled flag varies; the over, down and on flags are always false here.
    if (const auto image = assets->getAssetForState (false, false, false, !isEnabled()))
        image->drawWithin (g, getLocalBounds().toFloat());
    else if (canvasBuilder.isEditModeOn())
        drawMissingPictureCross (g, getWidth(), getHeight());
}

void ImageComponent::drawMissingPictureCross (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xffff0000));
    g.drawLine (0.0f, 0.0f, (float) width, (float) height, 1.0f);
    g.drawLine ((float) width, 0.0f, 0.0f, (float) height, 1.0f);
}

std::vector<Mavrel::SettableProperty> ImageComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    assets->appendSettableProperties (properties, configNode);
    return properties;
}

void ImageComponent::update (const juce::Identifier& property)
{
    // Every key goes only to the picture set; GuiItem::update is not called here.
    updateAssetFromProperty (assets, property, getStyleProperty (property));
}
} // namespace Tessavon::Pellomir
