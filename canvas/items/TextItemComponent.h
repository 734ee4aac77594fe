#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"
#include "canvas/items/LabelContainer.h"

namespace Tessavon::Pellomir
{
/** The base of the text items (caption, value box, name label): a LabelContainer as the item's
    widget, which shows either the bound parameter's value and unit or the item's text. The item
    draws its state picture ("Background", "... Over", "... Down", "... Disabled") under its
    decoration, gives the labels the area of that picture, takes the value font from "Font",
    "FontSize", "justification", "allCaps" and the unit font from "unit-font", "unit-font-size",
    "unit-justification", and with "HighlightText" turns its text colour towards
    "HighlightedTextColour" while the framework shows it. Message thread only. */
class TextItemComponent : public GuiItem
{
public:
    TextItemComponent (CanvasBuilder& builder, juce::ValueTree node);

    /** Drops the binding and the labels before the fonts and pictures. */
    ~TextItemComponent() override;

    juce::Component* getWrappedComponent() override { return labelContainer.get(); }

    /** Lets the value label follow the GUI value that "value" names, when it names one. */
    void configureLayout() override;

    /** The client area, narrowed to the state picture fitted into it when there is one with width
        and height. */
    juce::Rectangle<int> getClientBounds() const override;

    /** Outside edit mode the labels take the clicks and the drags move the value; in edit mode the
        item takes them and only the bar between the labels can be dragged. */
    void setEditMode (bool shouldEdit) override;

    /** Applies one key: dragging, the pictures, the fonts, the unit's place, editing, the text and
        the label ratio; other keys are ignored. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    /** Binds the labels to the parameter of the id, or unbinds them when there is none. */
    void updateParameter (const juce::String& parameterId) override;

    /** True while the value is being typed, which keeps the item shown. */
    bool preventsFadeOut() const override;

    /** The highlight of the text colour: with "HighlightText" an animation over
        "HighlightTextAnimationTime" ms from the current mix towards "HighlightedTextColour" (shown)
        or "label-text" (hidden); else one without effect. Its callback does nothing once the item
        is gone. */
    compat::ValueAnimatorBuilder createValueAnimation (bool show) override;
    bool wantsItemAnimation() const override { return true; }

    /** Takes the value font's or the unit font's face, size and justification. */
    void fontUpdated (FontInfo& info) override;

    /** The state picture for hover, press and enablement, then the decoration. */
    void paint (juce::Graphics& g) override;

    /** The item's text while unbound: its style's "text". */
    virtual juce::String getDisplayText();

    /** Whether the item shows its hover picture: the mouse is over it or one of its children. */
    virtual bool isHovered();

    /** Shows the display text while unbound, in capitals with all caps on. */
    void refreshText();

    LabelContainer& getLabelContainer() noexcept { return *labelContainer; }
    FontInfo& getFontInfo() noexcept { return font; }
    const FontInfo& getFontInfo() const noexcept { return font; }
    FontInfo& getUnitFontInfo() noexcept { return unitFont; }
    const FontInfo& getUnitFontInfo() const noexcept { return unitFont; }
    AssetSet::Ptr getBackgroundAssets() const { return assets; }
    float getHighlightAmount() const noexcept { return highlightAmount; }

protected:
    void showText (const juce::String& text);

private:
    void updateEditable();
    void applyFont (FontInfo& info, BetterLabel& label);

    AssetSet::Ptr assets;
    float highlightAmount = 0.0f;
    FontInfo font;
    FontInfo unitFont;
    std::unique_ptr<LabelContainer> labelContainer;

    JUCE_DECLARE_NON_COPYABLE (TextItemComponent)
};
} // namespace Tessavon::Pellomir
