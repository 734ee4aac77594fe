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

std::vector<Mavrel::SettableProperty> TextItemComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    fontInfo.appendSettableProperties (properties, "Text");
    return properties;
}

void TextItemComponent::update (const juce::Identifier& property)
{
    if (!fontInfo.handlePropertyChange (property))
        GuiItem::update (property);
}
} // namespace Tessavon::Pellomir
