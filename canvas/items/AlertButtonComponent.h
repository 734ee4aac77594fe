#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"
#include "moduleeditor/AlertPainting.h"

namespace Tessavon::Pellomir
{
/** The drawn model of one button of an alert window in an alert template: a rounded box with a
    border and a caption, coloured by the node's nine alert-button colour keys for the normal,
    hovered and pressed states. It only draws; it has no action and no binding. Colours are read
    from the node's own keys, never through the style sheet; missing ones are those of a default
    alert style's secondary button. Message thread only. */
class AlertButtonComponent : public GuiItem
{
public:
    using State = FxRack::AlertButtonState;

    AlertButtonComponent (CanvasBuilder& builder, juce::ValueTree node);

    juce::Component* getWrappedComponent() override { return nullptr; }

    /** Only the caption, its font and the nine colours, each colour with the one in use as default. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** Font keys go to the font record; the caption and the colour keys repaint. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    void fontUpdated (FontInfo&) override { repaint(); }

    /** The decoration, then the button in its current state. */
    void paint (juce::Graphics& g) override;

    /** Draws the box, border and caption as they look in the state. */
    void drawButton (juce::Graphics& g, State state) const;

    /** The node's colours over the defaults. */
    FxRack::AlertButtonColours getColours() const;

    /** Pressed, else hovered, else normal, counting the children. */
    State getState() const;

    /** Where the caption goes in an item of that size. */
    static juce::Rectangle<int> getCaptionArea (int width, int height);

    /** The caption's font in an item of that size. */
    juce::Font getCaptionFont (int width, int height) const;

private:
    FontInfo fontInfo;

    JUCE_DECLARE_NON_COPYABLE (AlertButtonComponent)
};
} // namespace Tessavon::Pellomir
