/*
 * Drives a combo box either through a list attachment or from the node's own entry list, and keeps
 * it in step with a GUI value in both directions. The constructor sets up two fonts, the picture
 * set and the text colour, then starts listening to the value. update routes each key to a colour,
 * a font, a picture or a refill. Without an attachment, updateComboBoxItems builds the entries and
 * an id offset, which writeChoiceToValue and applyValueToComboBox both use to turn ids into values
 * and back.
 */
#include "canvas/items/ListComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ListAttachment.h"
#include "canvas/items/Menu.h"
#include "canvas/items/ParameterProperty.h"
#include "canvas/items/PictureArea.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

// Style keys for the pop-up entries' font and layout, the three pop-up colours, and the unbound
// entry list with its optional ids.
const juce::Identifier itemFontKey{"ItemFont"};
const juce::Identifier itemFontSizeKey{"ItemFontSize"};
const juce::Identifier itemJustificationKey{"ItemJustification"};
const juce::Identifier popupDirectionKey{"PreferredPopupDirection"};
const juce::Identifier popupBackgroundKey{"PopupMenuBackgroundColour"};
const juce::Identifier selectedItemBackgroundKey{"SelectedItemBackgroundColour"};
const juce::Identifier popupTextKey{"PopupMenuTextColour"};
const juce::Identifier listItemsKey{"ListItems"};
const juce::Identifier listItemIdsKey{"ListItemIds"};

const juce::String boxGroup{"Box"};
const juce::String popupGroup{"Popup"};
} // namespace

ListComponent::List::List()
    : juce::ComboBox (juce::String())
{
}

void ListComponent::List::mouseEnter (const juce::MouseEvent& event)
{
    juce::ComboBox::mouseEnter (event);
    // Repainting on entry and exit lets whatever draws the box give it a different look while the
    // mouse is over it.
    repaint();
}

void ListComponent::List::mouseExit (const juce::MouseEvent& event)
{
    juce::ComboBox::mouseExit (event);
    repaint();
}

//==============================================================================
ListComponent::ListComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , boxFont (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
    , itemFont (*this, itemFontKey, itemFontSizeKey, itemJustificationKey, CanvasIds::allCaps)
    , macroWatch ([this] { attachment.reset(); })
{
    addAndMakeVisible (comboBox);

    // There are four state pictures, but only normal, over and down have built-in defaults; the
    // disabled slot has none.
    assets = createAssetSet (AssetSet::firstPicture, "Assets");
    assets->setSlotLabels ({"Background", "Background Over", "Background Down", "Background Disabled"});
    assets->setBuiltInDefaults ({{"NormalImageA", "List_Default_Normal_svg"},
                                 {"OverImageA", "List_Default_Hover_svg"},
                                 {"DownImageA", "List_Default_Click_svg"}});

    addColourEntry ("ListComponentTextColourId", juce::ComboBox::textColourId, juce::Colours::white, "Text Colour",
                    boxGroup);
    expectedParameterKind = listKind;

    value.addListener (this);
}

ListComponent::~ListComponent()
{
    value.removeListener (this);
    attachment.reset();
}

//==============================================================================
std::vector<Mavrel::SettableProperty> ListComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    properties.push_back (createParameterProperty (*this));
    boxFont.appendSettableProperties (properties, boxGroup);
    itemFont.appendSettableProperties (properties, popupGroup);

    // The pop-up direction menu has ids 0 to 2, and 0 ("No Preference") is both the default and
    // the placeholder text, since Menu::createLambda leaves id 0 out of the list.
    properties.push_back (Property::withMenu (
        Property::inGroup (configNode, popupDirectionKey, Property::choice, 0, popupGroup, "Direction"),
        Menu::createLambda (popupDirectionChoices, 0)));
    properties.push_back (Property::inGroup (configNode, popupBackgroundKey, Property::colour,
                                             juce::Colour (0xff25252a).toString(), popupGroup, "Background Colour"));
    properties.push_back (Property::inGroup (configNode, selectedItemBackgroundKey, Property::colour,
                                             juce::Colour (0xff3a3a40).toString(), popupGroup,
                                             "Selected Background Colour"));
    properties.push_back (Property::inGroup (configNode, popupTextKey, Property::colour,
                                             juce::Colour (0xffb0b0b0).toString(), popupGroup, "Text Colour"));

    assets->appendSettableProperties (properties, configNode);
    return properties;
}

juce::Rectangle<int> ListComponent::getClientBounds() const
{
    // When the first picture can be fitted into the item, the box takes the picture's area rounded
    // to whole-pixel edges; otherwise it takes the content area.
    const auto picture = PictureArea::fitted (assets->getFirstAsset(), getLocalBounds().toFloat(), false);

    return picture.has_value() ? picture->toNearestIntEdges() : GuiItem::getClientBounds();
}

void ListComponent::update (const juce::Identifier& property)
{
    if (updateAssetFromProperty (assets, property, {}))
        return;

    const auto colourOf = [this] (const juce::Identifier& key)
    { return builder.getStylesheet().parseColour (getStyleProperty (key).toString()); };

    // A key that is neither a picture, a colour nor the list goes to the box font, and only a key
    // the box font declines reaches the entry font.
    if (property == popupBackgroundKey)
        popupBackgroundColour = colourOf (property);
    else if (property == selectedItemBackgroundKey)
        selectedItemBackgroundColour = colourOf (property);
    else if (property == popupTextKey)
        popupTextColour = colourOf (property);
    else if (property == listItemsKey)
        updateComboBoxItems();
    else if (!boxFont.handlePropertyChange (property))
        itemFont.handlePropertyChange (property);
}

//==============================================================================
void ListComponent::updateParameter (const juce::String& parameterId)
{
    // The old attachment goes before the lookup, so an unknown id leaves the box unbound but keeps
    // its current entries.
    attachment.reset();
    auto* parameter = getCanvasState().getParameter (parameterId);
    macroWatch.follow (parameter);

    if (parameter != nullptr)
        attachment = std::make_unique<ListAttachment> (*parameter, comboBox);
}

void ListComponent::updateComboBoxItems()
{
    if (attachment != nullptr)
    {
        attachment->fillComboBox();
        return;
    }

    comboBox.clear (juce::sendNotificationAsync);

    juce::StringArray pieces;
    // Entries are separated by semicolons. Blank ones are removed walking backwards so that
    // removals don't shift indices not yet visited, so "A; ;B" gives two entries.
    pieces.addTokens (getStyleProperty (listItemsKey).toString(), ";", {});

    for (int i = pieces.size(); --i >= 0;)
        if (pieces[i].trim().isEmpty())
            pieces.remove (i);

    const auto ids = getStyleProperty (listItemIdsKey);
    const auto* idArray = ids.getArray();

    // Ids apply only when they form a non-empty array with exactly one id per entry; otherwise the
    // entries are numbered from 1.
    if (idArray != nullptr && idArray->size() == pieces.size() && !idArray->isEmpty())
    {
        // Combo box ids must not be 0, so ids starting at 0 are shifted by 1. For example, ids 0,
        // 1, 2 become 1, 2, 3, and a value of 2 then selects the third entry.
        idOffset = (int) idArray->getFirst() == 0 ? 1 : 0;

        for (int i = 0; i < pieces.size(); ++i)
        {
            const auto text = pieces[i].trim();
            const auto id = (int) idArray->getReference (i) + idOffset;

            // An id that still comes out as 0, such as -1 when the first id isn't 0, is skipped,
            // because the box can't hold it.
            if (text.isNotEmpty() && id != 0)
                comboBox.addItem (text, id);
        }
    }
    else
    {
        idOffset = 0;

        for (int i = 0; i < pieces.size(); ++i)
            comboBox.addItem (pieces[i].trim(), i + 1);
    }

    applyValueToComboBox();
    comboBox.onChange = [this] { writeChoiceToValue(); };
}

void ListComponent::writeChoiceToValue()
{
    // The value's current type decides what is written: a text value gets the entry's text,
    // anything else gets the id minus the offset, so id 3 with offset 1 writes 2.
    if (value.getValue().isString())
        value = comboBox.getText().trim();
    else
        value = comboBox.getSelectedId() - idOffset;
}

void ListComponent::applyValueToComboBox()
{
    const auto current = value.getValue();

    // A text value selects the entry with that text, or shows the text on its own when no entry
    // matches; a number is shifted by the offset to find its id.
    if (current.isString())
        comboBox.setText (current.toString(), juce::dontSendNotification);
    else
        comboBox.setSelectedId ((int) current + idOffset, juce::dontSendNotification);
}

//==============================================================================
void ListComponent::setConnectedValue (juce::Value newValue, bool isConnected)
{
    value.referTo (newValue);

    if (isConnected)
        updateComboBoxItems();
}

void ListComponent::valueChanged (juce::Value& changed)
{
    if (changed.refersToSameSourceAs (value))
        applyValueToComboBox();
}

void ListComponent::fontUpdated (FontInfo& info)
{
    // Only the box font sets the box's justification; the entry font is left for the pop-up.
    if (&info == &boxFont)
    {
        const juce::Justification justification (boxFont.getJustification());

        if (comboBox.getJustificationType() != justification)
            comboBox.setJustificationType (justification);
    }

    comboBox.resized();
}
} // namespace Tessavon::Pellomir
