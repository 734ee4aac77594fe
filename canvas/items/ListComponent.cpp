#include "canvas/items/ListComponent.h"

#include "common/CanvasVocabulary.h"
#include "design/MagicGUIBuilder.h"
#include "design/Stylesheet.h"

namespace Tessavon::Pellomir
{
namespace
{
const juce::Identifier itemFontKey{"ItemFont"};
const juce::Identifier itemFontSizeKey{"ItemFontSize"};
const juce::Identifier itemJustificationKey{"ItemJustification"};
const juce::Identifier popupMenuBackgroundKey{"PopupMenuBackgroundColour"};
const juce::Identifier selectedItemBackgroundKey{"SelectedItemBackgroundColour"};
const juce::Identifier popupMenuTextKey{"PopupMenuTextColour"};
} // namespace

ListComponent::ListComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , boxFont (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
    , itemFont (*this, itemFontKey, itemFontSizeKey, itemJustificationKey, CanvasIds::allCaps)
{
    expectedParameterKind = listKind;
    addAndMakeVisible (comboBox);
    addColourEntry ("ListComponentTextColourId", juce::ComboBox::textColourId, {});

    listAssets = createAssetSet (AssetSet::firstPicture, "Assets");
    listAssets->setBuiltInDefaults ({{"NormalImageA", "List_Default_Normal_svg"},
                                     {"OverImageA", "List_Default_Hover_svg"},
                                     {"DownImageA", "List_Default_Click_svg"}});
}

ListComponent::~ListComponent() = default;

std::vector<Mavrel::SettableProperty> ListComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    boxFont.appendSettableProperties (properties, "Box");
    itemFont.appendSettableProperties (properties, "Popup");
    return properties;
}

void ListComponent::rebindParameter()
{
    GuiItem::rebindParameter();
    readPopupColours();
}

void ListComponent::update (const juce::Identifier& property)
{
    // "allCaps" belongs to both records.
    const auto boxKey = boxFont.handlePropertyChange (property);
    const auto itemKey = itemFont.handlePropertyChange (property);

    if (boxKey || itemKey)
        return;

    if (property == popupMenuBackgroundKey || property == selectedItemBackgroundKey || property == popupMenuTextKey)
    {
        readPopupColours();
        return;
    }

    if (updateAssetFromProperty (listAssets, property, {}))
        return;

    GuiItem::update (property);
}

void ListComponent::valueChanged (juce::Value&) {}

void ListComponent::readPopupColours()
{
    const auto colourOf = [this] (const juce::Identifier& key)
    { return builder.getStylesheet().parseColour (getStyleProperty (key).toString()); };

    popupMenuBackgroundColour = colourOf (popupMenuBackgroundKey);
    selectedItemBackgroundColour = colourOf (selectedItemBackgroundKey);
    popupMenuTextColour = colourOf (popupMenuTextKey);
}
} // namespace Tessavon::Pellomir
