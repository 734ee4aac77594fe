#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"

namespace Tessavon::Pellomir
{
/** The base of the text items: a label as the item's widget, with its font read from "Font",
    "FontSize", "justification" and "allCaps". Message thread only. */
class TextItemComponent : public GuiItem
{
public:
    TextItemComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~TextItemComponent() override;

    juce::Component* getWrappedComponent() override { return &label; }

    /** The common entries, then the font entries. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** A font key reads the font again; other properties go to the framework. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    juce::Label& getLabel() noexcept { return label; }
    FontInfo& getFontInfo() noexcept { return fontInfo; }

protected:
    juce::Label label;
    FontInfo fontInfo;

    JUCE_DECLARE_NON_COPYABLE (TextItemComponent)
};
} // namespace Tessavon::Pellomir
