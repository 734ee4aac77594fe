/*
 * Implements a text item: a label container holding a value label and a unit label, each fed by
 * its own FontInfo, over an optional background picture. Node changes reach update, which offers
 * them in turn to the picture set, the two fonts and the label container. fontUpdated then applies
 * faces and sizes. Shown text comes from getDisplayText, which subclasses override, but only while
 * the container has no attachment. An optional highlight animation blends the text colour toward
 * the highlighted colour.
 */
#include "canvas/items/TextItemComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/PictureArea.h"
#include "canvas/items/TextItemKeys.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace Keys = TextItemKeys;

// Both fonts share the all-caps key, so one toggle applies to value and unit alike.
TextItemComponent::TextItemComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , font (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
    , unitFont (*this, Keys::unitFont, Keys::unitFontSize, Keys::unitJustification, CanvasIds::allCaps)
{
    // Only a first picture, the background, with the four state slots labelled below.
    assets = createAssetSet (AssetSet::firstPicture, "Assets");
    labelContainer = std::make_unique<LabelContainer> (*this);
    labelContainer->updateLayout();

    assets->setSlotLabels ({"Background", "Background Over", "Background Down", "Background Disabled"});

    addColourEntry (Keys::labelBackground.toString(), juce::Label::backgroundColourId, {}, "Background Colour",
                    "Colours");
    addColourEntry (Keys::labelOutline.toString(), juce::Label::outlineColourId, {}, "Outline Colour", "Colours");
    addColourEntry (Keys::labelText.toString(), juce::Label::textColourId, juce::Colours::white, "Colour", "Text");

    addAndMakeVisible (*labelContainer);
}

TextItemComponent::~TextItemComponent()
{
    labelContainer.reset();
}

//==============================================================================
void TextItemComponent::configureLayout()
{
    // A non-empty "Value" names a state property whose Value the value label then shares, so
    // changes flow both ways; an empty name leaves the label unlinked.
    const auto name = getStyleProperty (Keys::value).toString();

    if (name.isNotEmpty())
        labelContainer->getValueLabel().getTextValue().referTo (getCanvasState().getPropertyAsValue (name));
}

juce::Rectangle<int> TextItemComponent::getClientBounds() const
{
    const auto client = GuiItem::getClientBounds();
    // With a background picture, the client area shrinks to the part the fitted picture covers;
    // otherwise the base's area stays.
    const auto picture = PictureArea::fitted (assets->getFirstAsset(), client.toFloat(), true);
    return picture.has_value() ? picture->toType<int>() : client;
}

void TextItemComponent::setEditMode (bool shouldEdit)
{
    GuiItem::setEditMode (shouldEdit);
    labelContainer->setEditMode (shouldEdit);
    // Set in both modes, so the item and its children keep receiving clicks.
    setInterceptsMouseClicks (true, true);
}

void TextItemComponent::update (const juce::Identifier& property)
{
    const auto value = getStyleProperty (property);

    // Each property belongs to one handler, so the first handler that takes it ends the update.
    if (property == Keys::dragChangesValue)
    {
        labelContainer->setDragChangesValue ((bool) value);
        return;
    }

    if (updateAssetFromProperty (assets, property, {}))
        return;

    if (font.handlePropertyChange (property) || unitFont.handlePropertyChange (property))
        return;

    if (property == Keys::unitSeparated)
        labelContainer->setUnitSeparated ((bool) value);
    else if (property == Keys::editable)
        updateEditable();
    else if (property == CanvasIds::text)
        refreshText();
    else if (property == Keys::labelRatio)
        labelContainer->setLabelRatio ((float) getStyleNumber (Keys::labelRatio));
}

void TextItemComponent::updateEditable()
{
    const auto mode = (int) getStyleNumber (Keys::editable);

    if (mode == 0)
    {
        // The change comes back through the node and makes the label not editable.
        configNode.setProperty (Keys::editable, (int) Keys::notEditable, nullptr);
        return;
    }

    auto& label = labelContainer->getValueLabel();
    // The mode picks single- or double-click editing; the final false keeps typed text when focus
    // is lost.
    label.setEditable (mode == Keys::singleClickToEdit, mode == Keys::doubleClickToEdit, false);

    // Only the text editor takes the keyboard, while the value is typed; the label itself leaves
    // it to the host.
    label.setWantsKeyboardFocus (false);
}

void TextItemComponent::updateParameter (const juce::String& parameterId)
{
    // An empty id clears the container's parameter without asking the state.
    labelContainer->setParameter (parameterId.isEmpty() ? nullptr : getCanvasState().getParameter (parameterId));
}

bool TextItemComponent::preventsFadeOut() const
{
    // A fade-out is held back while the value label is being edited.
    return labelContainer->getValueLabel().isBeingEdited();
}

//==============================================================================
compat::ValueAnimatorBuilder TextItemComponent::createValueAnimation (bool show)
{
    // Without highlighting, an empty builder is returned.
    if (!(bool) getStyleProperty (Keys::highlightText))
        return {};

    const auto& stylesheet = builder.getStylesheet();
    const auto normal = stylesheet.parseColour (getStyleProperty (Keys::labelText).toString());
    const auto highlighted = stylesheet.parseColour (getStyleProperty (Keys::highlightedColour).toString());
    // Starts from the current amount, so a reversed highlight continues from where it is: e.g. at
    // 0.4, hiding runs from 0.4 to 0, and progress 0.5 gives 0.2.
    const auto start = highlightAmount;
    const auto target = show ? 1.0f : 0.0f;

    return compat::ValueAnimatorBuilder()
        .withDurationMs (getStyleNumber (Keys::highlightTime))
        .withValueChangedCallback (
            [item = SafePointer<TextItemComponent> (this), normal, highlighted, start, target] (float progress)
            {
                // The item may be deleted before the animation ends.
                if (item == nullptr)
                    return;

                item->highlightAmount = start + progress * (target - start);
                item->labelContainer->setColour (juce::Label::textColourId,
                                                 normal.interpolatedWith (highlighted, item->highlightAmount));
            });
}

//==============================================================================
void TextItemComponent::fontUpdated (FontInfo& info)
{
    if (&info == &font)
    {
        applyFont (font, labelContainer->getValueLabel());
        labelContainer->setValueFontSize (font.getFontSize());
        labelContainer->updateFonts();
        // The text is shown again, because all caps may have changed.
        refreshText();
    }
    else if (&info == &unitFont)
    {
        applyFont (unitFont, labelContainer->getUnitLabel());
        labelContainer->setUnitFontSize (unitFont.getFontSize());
        labelContainer->updateFonts();
    }
}

// Each setter and its repaint run only when the value differs, so repeated font updates cause no
// repaint.
void TextItemComponent::applyFont (FontInfo& info, BetterLabel& label)
{
    // The face alone: the container gives it its height.
    if (const auto face = info.createFont (0, 0); face != label.getFont())
    {
        label.setFont (face);
        label.repaint();
    }

    if (const juce::Justification justification (info.getJustification());
        label.getJustificationType() != justification)
    {
        label.setJustificationType (justification);
        label.repaint();
    }
}

juce::String TextItemComponent::getDisplayText()
{
    return getStyleProperty (CanvasIds::text).toString();
}

bool TextItemComponent::isHovered()
{
    return isMouseOver (true);
}

void TextItemComponent::refreshText()
{
    // While the container holds an attachment, the text is left to it.
    if (labelContainer->getAttachment() == nullptr)
        showText (getDisplayText());
}

void TextItemComponent::showText (const juce::String& text)
{
    labelContainer->setText (font.isAllCaps() ? text.toUpperCase() : text);
}

void TextItemComponent::paint (juce::Graphics& g)
{
    const auto editing = builder.isEditModeOn();
    // In edit mode, hover and press are ignored, so the picture stays in its normal or disabled
    // state while designing.
    const auto over = !editing && isHovered();
    const auto down = !editing && isMouseButtonDown (true);

    if (const auto picture = assets->getAssetForState (over, down, false, !isEnabled()))
        picture->drawWithin (g, getLocalBounds().toFloat());

    // The decorator is drawn last, over the picture.
    decorator.drawDecorator (g, getLocalBounds());
}
} // namespace Tessavon::Pellomir
