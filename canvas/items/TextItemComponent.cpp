#include "canvas/items/TextItemComponent.h"

#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
TextItemComponent::TextItemComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , fontInfo (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
{
    addAndMakeVisible (label);
}

TextItemComponent::~TextItemComponent() = default;

void TextItemComponent::rebindParameter()
{
    GuiItem::rebindParameter();
    fontInfo.update();
}

void TextItemComponent::update (const juce::Identifier& property)
{
    if (fontInfo.refersTo (property))
    {
        if (!isApplyingProperties())
            fontInfo.update();

        return;
    }

    GuiItem::update (property);
}
} // namespace Tessavon::Pellomir
