/*
 * Lets the designer edit a text caption in place. A double click in edit mode opens the value
 * label's editor from the shared label container, and each committed edit is written back to the
 * node's "text". While that editor is open, the item draws a dashed rounded outline instead of its
 * usual overlay.
 */
#include "canvas/items/LabelComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ItemGroupTemplate.h"
#include "canvas/items/TextItemKeys.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
namespace Keys = TextItemKeys;

// Outline shown around an item whose caption is being edited: light grey, corners of radius 5,
// dashes of 4 pixels on and 4 off.
const juce::Colour editOutlineColour = juce::Colours::lightgrey;
constexpr float editOutlineCorner = 5.0f;
const float editOutlineDashes[] = {4.0f, 4.0f};
} // namespace

LabelComponent::LabelComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : TextItemComponent (builderToUse, std::move (node))
{
}

LabelComponent::~LabelComponent() = default;

std::vector<Mavrel::SettableProperty> LabelComponent::getSettableProperties() const
{
    // The "text" entry and the value-font entries go after the common entries, all in the text
    // group.
    auto properties = GuiItem::getSettableProperties();
    properties.push_back (
        Property::inGroup (configNode, CanvasIds::text, Property::text, {}, Keys::textGroup, "Display Text"));
    getFontInfo().appendSettableProperties (properties, Keys::textGroup);
    return properties;
}

std::function<juce::ValueTree()> LabelComponent::createTemplateNodeLambda (const juce::String&)
{
    // A plain "Text" node with neither name label nor value box, so the group holds the item
    // alone.
    return [] { return createItemGroupTemplate (juce::ValueTree (CanvasIds::ItemTypes::text), 0, 0); };
}

void LabelComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // Alert-window titles and messages keep their texts and are never edited here.
    const auto role = configNode[CanvasIds::alertWindowRole].toString();

    if (role == CanvasIds::alertWindowTitle.toString() || role == CanvasIds::alertWindowMessage.toString())
        return;

    if (!builder.isEditModeOn())
        return;

    auto& container = getLabelContainer();
    auto& label = container.getValueLabel();
    label.showEditor();

    // Each commit writes the label's current text straight into the node. The label lives in the
    // container, which outlives this editor session.
    container.onTextEdited = [this, &label] { configNode.setProperty (CanvasIds::text, label.getText(), nullptr); };
    // Closing the editor repaints the item, so the dashed outline goes away.
    container.onEditorHidden = [this] { repaint(); };

    // Repaints at once, so the outline appears as soon as the editor opens.
    repaint();
}

void LabelComponent::paintOverChildren (juce::Graphics& g)
{
    // The outline replaces the normal overlay only while the design is in edit mode and the
    // caption is being edited.
    if (!builder.isEditModeOn() || !getLabelContainer().getValueLabel().isBeingEdited())
    {
        TextItemComponent::paintOverChildren (g);
        return;
    }

    juce::Path outline;
    outline.addRoundedRectangle (getLocalBounds().toFloat(), editOutlineCorner);
    juce::Path dashed;
    // Turns the rounded outline into a filled dashed path of width 1, which is why it is filled
    // and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, editOutlineDashes,
                                                    (int) std::size (editOutlineDashes));
    g.setColour (editOutlineColour);
    g.fillPath (dashed);
}
} // namespace Tessavon::Pellomir
