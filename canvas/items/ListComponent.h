#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"
#include "parameters/MacroDeletionWatch.h"

#include <memory>
#include <utility>
#include <vector>

namespace Tessavon::Pellomir
{
/** The item of type "List": a drop-down list. Bound to a discrete parameter it lists the
    parameter's value texts and a choice sets the parameter in one gesture; unbound it lists the
    node's "ListItems" (with "ListItemIds", when they fit) and writes the choice into the GUI value
    that "ConnectedValue" names: the entry's text when that value holds text, else its id. Its box
    shows the state pictures of its set, in the font of "Font", "FontSize", "justification",
    "allCaps"; its pop-up the entries in the font of "ItemFont", "ItemFontSize",
    "ItemJustification", "allCaps" and the three pop-up colours. Message thread only; parameter
    changes from other threads reach the box through the message loop. */
class ListComponent : public GuiItem, public juce::Value::Listener
{
public:
    class ListAttachment;

    /** The combo box, repainted as the mouse enters and leaves it. */
    class List : public juce::ComboBox
    {
    public:
        List();
        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
    };

    ListComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ListComponent() override;

    juce::Component* getWrappedComponent() override { return &comboBox; }

    /** The common entries, "parameter", the box font ("Box"), the entry font, direction and
        colours ("Popup") and the pictures. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** The area of the box: the item's first picture fitted into the item, or the content area. */
    juce::Rectangle<int> getClientBounds() const override;

    /** A picture key sets its picture, a pop-up colour its colour, "ListItems" refills the box;
        other keys go to the box font, then the entry font. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    /** Binds to the parameter of the id; without one the box keeps its entries. A bound macro that
        is deleted is let go of at once, and the box keeps its entries and choice. */
    void updateParameter (const juce::String& parameterId) override;

    /** Takes the box font's justification and lays the box out again. */
    void fontUpdated (FontInfo& info) override;

    /** Follows the GUI value; a connected one refills the box. */
    void setConnectedValue (juce::Value value, bool isConnected) override;

    void valueChanged (juce::Value& changed) override;

    /** Refills the box from the parameter, or from "ListItems" and "ListItemIds". */
    void updateComboBoxItems();

    /** Shows the GUI value: a text selects the entry of that text (or shows it alone), anything
        else the entry whose id is the value plus the id offset. */
    void applyValueToComboBox();

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    FontInfo& getBoxFont() noexcept { return boxFont; }
    FontInfo& getItemFont() noexcept { return itemFont; }
    AssetSet::Ptr getListAssets() const { return assets; }
    ListAttachment* getAttachment() const noexcept { return attachment.get(); }
    int getIdOffset() const noexcept { return idOffset; }

    juce::Colour getPopupMenuBackgroundColour() const noexcept { return popupBackgroundColour; }
    juce::Colour getSelectedItemBackgroundColour() const noexcept { return selectedItemBackgroundColour; }
    juce::Colour getPopupMenuTextColour() const noexcept { return popupTextColour; }

private:
    void writeChoiceToValue();

    const std::vector<std::pair<juce::String, int>> popupDirectionChoices{
        {"No Preference", 0}, {"Upwards", 1}, {"Downwards", 2}};
    juce::Colour popupBackgroundColour;
    juce::Colour selectedItemBackgroundColour;
    juce::Colour popupTextColour;
    FontInfo boxFont;
    FontInfo itemFont;
    List comboBox;
    std::unique_ptr<ListAttachment> attachment;
    MacroDeletionWatch macroWatch;
    juce::Value value;
    int idOffset = 0;
    AssetSet::Ptr assets;

    JUCE_DECLARE_NON_COPYABLE (ListComponent)
};
} // namespace Tessavon::Pellomir
