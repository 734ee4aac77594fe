/*
 * Looks up background images in the canvas' asset store, keyed by the node's own
 * "background-image" value, taken as text or as a whole number written in decimal. The framework's
 * style sheet decides only when that key is empty or names no asset.
 */
#include "canvas/Stylesheet.h"

#include "canvas/CanvasBuilder.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
Stylesheet::Stylesheet (CanvasBuilder& builder)
    : Mavrel::Stylesheet (builder)
    , canvasBuilder (builder)
{
}

juce::Image Stylesheet::getBackgroundImage (const juce::ValueTree& node)
{
    const auto& value = node[DesignIds::backgroundImage];

    juce::String key;

    if (value.isInt() || value.isInt64())
        key = juce::String ((juce::int64) value);
    else if (value.isString())
        key = value.toString();

    if (key.isNotEmpty())
    {
        if (auto asset = canvasBuilder.getCanvasState().getAssetForValue (key))
        {
            if (auto* picture = dynamic_cast<const juce::DrawableImage*> (asset->getDrawable()))
                return picture->getImage();

            // A found asset that is not a raster picture yields a null image, and the framework is
            // not consulted.
            return {};
        }
    }

    return Mavrel::Stylesheet::getBackgroundImage (node);
}
} // namespace Tessavon::Pellomir
