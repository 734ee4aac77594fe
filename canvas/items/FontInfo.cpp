#include "canvas/items/FontInfo.h"

#include "canvas/GuiItem.h"
#include "design/ItemDecorator.h"

namespace Tessavon::Pellomir
{
FontInfo::FontInfo (GuiItem& item, const juce::Identifier& fontKeyToUse, const juce::Identifier& sizeKeyToUse,
                    const juce::Identifier& justificationKeyToUse, const juce::Identifier& allCapsKeyToUse)
    : fontKey (fontKeyToUse)
    , sizeKey (sizeKeyToUse)
    , justificationKey (justificationKeyToUse)
    , allCapsKey (allCapsKeyToUse)
    , owner (item)
{
}

FontInfo::~FontInfo()
{
    cancelPendingUpdate();
}

bool FontInfo::refersTo (const juce::Identifier& property) const
{
    return property == fontKey || property == sizeKey || property == justificationKey || property == allCapsKey;
}

void FontInfo::update()
{
    auto asset = owner.getAssetForProperty (owner.getStyleProperty (fontKey));

    if (asset == nullptr || !asset->isFont())
        asset = owner.getCanvasState().getFontAsset();

    resolved = asset != nullptr && asset->isFont();
    font = resolved ? asset->getFont() : juce::Font();

    const auto sizeValue = owner.getStyleProperty (sizeKey);
    size = sizeValue.isVoid() ? 1.0f : (float) sizeValue;

    const auto justificationText = owner.getStyleProperty (justificationKey).toString();
    justification = justificationText.isEmpty() ? juce::Justification (juce::Justification::centred)
                                                : juce::Justification (Mavrel::parseJustification (justificationText));

    allCaps = (bool) owner.getStyleProperty (allCapsKey);
    triggerAsyncUpdate();
}

juce::Font FontInfo::getFontForHeight (int clientHeight) const
{
    const auto height = size <= 1.0f ? size * (float) clientHeight : size;
    return font.withHeight (juce::jmax (1.0f, height));
}

void FontInfo::handleAsyncUpdate()
{
    owner.fontUpdated (*this);
}
} // namespace Tessavon::Pellomir
