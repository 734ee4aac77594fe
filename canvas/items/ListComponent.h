#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"

namespace Tessavon::Pellomir
{
/** The item of type "List": a combo box as the item's widget, bound to a list parameter, with a
    font for the box ("Font", "FontSize", "justification", "allCaps") and one for the entries
    ("ItemFont", "ItemFontSize", "ItemJustification", "allCaps"), the pop-up colours of its style
    and the built-in list pictures as defaults of its asset set. Message thread only. */
class ListComponent : public GuiItem, public juce::Value::Listener
{
public:
    ListComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ListComponent() override;

    juce::Component* getWrappedComponent() override { return &comboBox; }

    /** The common entries, then the box font ("Box") and the entry font ("Popup"). */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** The framework's rebind, then the pop-up colours. */
    void rebindParameter() override;

    /** A font key reads its font again, a pop-up colour its colour, a picture its part; other
        properties go to the framework. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    void valueChanged (juce::Value& value) override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    FontInfo& getBoxFont() noexcept { return boxFont; }
    FontInfo& getItemFont() noexcept { return itemFont; }
    AssetSet::Ptr getListAssets() const { return listAssets; }

    juce::Colour getPopupMenuBackgroundColour() const noexcept { return popupMenuBackgroundColour; }
    juce::Colour getSelectedItemBackgroundColour() const noexcept { return selectedItemBackgroundColour; }
    juce::Colour getPopupMenuTextColour() const noexcept { return popupMenuTextColour; }

private:
    void readPopupColours();

    juce::ComboBox comboBox;
    FontInfo boxFont;
    FontInfo itemFont;
    AssetSet::Ptr listAssets;
    juce::Colour popupMenuBackgroundColour;
    juce::Colour selectedItemBackgroundColour;
    juce::Colour popupMenuTextColour;

    JUCE_DECLARE_NON_COPYABLE (ListComponent)
};
} // namespace Tessavon::Pellomir
