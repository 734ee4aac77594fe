/*
 * Holds a text item's value label, unit label and the draggable bar between them, and manages its
 * binding to a parameter. Binding creates a ParameterAttachment, which keeps the labels' text in
 * step with the parameter, and a Controller, which turns drags into parameter changes. The flags
 * for edit mode, dragging and an open value editor decide together whether the controller is
 * enabled. A macro deletion watch drops the binding as soon as the bound macro is deleted. Layout,
 * font heights and text all depend on whether the unit is separated and on the label ratio, so
 * changes to either relayout and refresh the text.
 */
#include "canvas/items/LabelContainer.h"

#include "canvas/items/InputRestrictions.h"
#include "canvas/items/LabelContainerController.h"
#include "canvas/items/TextItemComponent.h"

namespace Tessavon::Pellomir
{
namespace
{
// Indices of the layout manager's items; they must match the order of the components handed to
// layOutComponents.
enum LayoutItem
{
    valueItem = 0,
    separatorItem = 1,
    unitItem = 2
};

/** The label colours a text item hands on from its container. */
constexpr int labelColourIds[] = {juce::Label::backgroundColourId, juce::Label::outlineColourId,
                                  juce::Label::textColourId};

const juce::Colour separatorLineColour = juce::Colours::lightgrey;
const float separatorDashes[] = {5.0f, 3.0f};

// Sizes up to 1 are fractions of the label's height, larger ones are pixels. Example: 0.5 on a
// 40-high label gives 20, while 14 gives 14. The label is only touched when the font really
// changes.
void setFontHeight (juce::Label& label, float size)
{
    const auto height = size <= 1.0f ? size * (float) label.getHeight() : size;
    const auto font = label.getFont().withHeight (height);

    if (font != label.getFont())
    {
        label.setFont (font);
        label.repaint();
    }
}
} // namespace

LabelContainer::LabelContainer (TextItemComponent& ownerToUse)
    : owner (ownerToUse)
{
    addAndMakeVisible (valueLabel);
    addAndMakeVisible (separator);
    addAndMakeVisible (unitLabel);

    // Hover and press on the labels repaint the item's state picture.
    unitLabel.addMouseListener (this, true);
    valueLabel.addMouseListener (this, true);
    separator.addMouseListener (this, true);

    valueLabel.onTextChange = [this]
    {
        if (onTextEdited)
            onTextEdited();
    };
    valueLabel.onEditorShow = [this] { valueEditorShown(); };
    valueLabel.onEditorHide = [this] { valueEditorHidden(); };
}

// Stops the mouse listening first, so no event reaches this container during teardown.
LabelContainer::~LabelContainer()
{
    unitLabel.removeMouseListener (this);
    valueLabel.removeMouseListener (this);
    separator.removeMouseListener (this);
    attachment.reset();
    controller.reset();
}

//==============================================================================
void LabelContainer::setParameter (juce::RangedAudioParameter* parameterToUse)
{
    parameter = parameterToUse;
    // The watch calls letGoOfDeletedMacro if this parameter is a macro that gets deleted.
    macroWatch.follow (parameter);
    updateControllerAndAttachment();
}

// Leaves "bound" set and the texts as they are, so the next update with a null parameter still
// clears the labels.
void LabelContainer::letGoOfDeletedMacro()
{
    controller.reset();
    attachment.reset();
    parameter = nullptr;
}

void LabelContainer::updateControllerAndAttachment()
{
    // Already bound to this very parameter: nothing is rebuilt, and only the enablement is
    // refreshed.
    const auto current = controller != nullptr && &controller->getParameter() == parameter;

    if (parameter == nullptr)
    {
        // Only a binding is dropped: an item that was never bound keeps its text and edit hook.
        if (!bound)
            return;

        bound = false;
        onTextEdited = nullptr;
        valueLabel.setText ({}, juce::dontSendNotification);
        updateLayout();
        controller.reset();
        attachment.reset();
    }
    else if (!current)
    {
        auto& target = *parameter;
        // The attachment reports denormalised values; each one is normalised to get the
        // parameter's own text for it.
        attachment = std::make_unique<juce::ParameterAttachment> (
            target, [this, &target] (float value) { setText (target.getText (target.convertTo0to1 (value), 0)); },
            nullptr);
        onTextEdited = [this] { commitTypedValue(); };
        // The unit is set before the initial update, so a joined unit is already part of the first
        // text shown.
        unitLabel.setText (target.getLabel(), juce::dontSendNotification);
        updateLayout();
        // Shows the current value at once. The controller is made afterwards, so the slider starts
        // from the same value.
        attachment->sendInitialUpdate();
        controller = std::make_unique<Controller> (*this, target);
        bound = true;
    }

    updateControllerEnablement();
}

void LabelContainer::updateControllerEnablement()
{
    // Dragging works only while no value is being typed, dragging is allowed and edit mode is off.
    if (controller != nullptr)
        controller->setEnabled (!valueLabel.isBeingEdited() && dragChangesValue && !editMode);
}

void LabelContainer::commitTypedValue()
{
    if (parameter == nullptr || attachment == nullptr)
        return;

    // Parsing gives a normalised value, and the attachment needs it denormalised. The label is
    // then rewritten with the parameter's own formatting of what was accepted.
    const auto value = parameter->getValueForText (valueLabel.getText());
    attachment->setValueAsCompleteGesture (parameter->convertFrom0to1 (value));
    setText (parameter->getText (value, 255));
}

//==============================================================================
void LabelContainer::updateLayout()
{
    valueLabel.setVisible (true);
    const auto unitShown = unitSeparated && unitLabel.getText().isNotEmpty();
    unitLabel.setVisible (unitShown);
    separator.setVisible (unitShown);

    // With the unit hidden the layout stays empty, and resized gives the value label the whole
    // area.
    layout.clearAllItems();

    if (unitShown)
    {
        const auto ratio = (double) juce::jlimit (0.0f, 1.0f, labelRatio);
        // Negative sizes are proportions. Example: ratio 0.75 gives the value 75 % and the unit 25
        // %, with a fixed 1-pixel bar between them.
        layout.setItemLayout (valueItem, 1.0, -1.0, -ratio);
        layout.setItemLayout (separatorItem, 1.0, 1.0, 1.0);
        layout.setItemLayout (unitItem, 1.0, -1.0, -(1.0 - ratio));
    }

    resized();
}

void LabelContainer::resized()
{
    if (unitLabel.isVisible())
    {
        juce::Component* parts[] = {&valueLabel, &separator, &unitLabel};
        layout.layOutComponents (parts, (int) std::size (parts), 0, 0, getWidth(), getHeight(), false, true);

        // The unit label takes whatever width the items leave.
        const auto unitX = unitLabel.getX();
        // Gives the unit label any width the proportional layout leaves at the right edge.
        unitLabel.setSize (juce::jmax (unitLabel.getWidth(), getWidth() - unitX), getHeight());
    }
    else
    {
        valueLabel.setBounds (getLocalBounds());
    }

    // Font heights follow label heights, so they are refreshed after every new layout.
    updateFonts();
}

void LabelContainer::updateFonts()
{
    setFontHeight (valueLabel, valueFontSize);
    setFontHeight (unitLabel, unitFontSize);
}

void LabelContainer::setText (const juce::String& text)
{
    const auto unit = unitLabel.getText();
    // Example: "-6.0" with unit "dB" shows "-6.0 dB" when joined; when separated, the unit stays
    // in its own label.
    valueLabel.setText (!unitSeparated && unit.isNotEmpty() ? text + " " + unit : text, juce::dontSendNotification);
}

void LabelContainer::setUnitSeparated (bool shouldBeSeparated)
{
    unitSeparated = shouldBeSeparated;

    // Re-sends the current value, so the text gains or loses its unit straight away.
    if (attachment != nullptr)
        attachment->sendInitialUpdate();

    updateLayout();
}

void LabelContainer::setDragChangesValue (bool shouldDrag)
{
    dragChangesValue = shouldDrag;
    updateControllerEnablement();
}

void LabelContainer::setLabelRatio (float ratio)
{
    labelRatio = juce::jlimit (0.0f, 1.0f, ratio);
    updateLayout();
}

void LabelContainer::setEditMode (bool shouldEdit)
{
    editMode = shouldEdit;
    // In edit mode the container and both labels stop taking clicks, and only the bar does;
    // outside it the reverse is true.
    setInterceptsMouseClicks (!shouldEdit, true);
    valueLabel.setInterceptsMouseClicks (!shouldEdit, !shouldEdit);
    unitLabel.setInterceptsMouseClicks (!shouldEdit, !shouldEdit);
    separator.setInterceptsMouseClicks (shouldEdit, shouldEdit);
    updateControllerEnablement();
    repaint();
}

void LabelContainer::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);
    valueLabel.setTooltip (newTooltip);
    unitLabel.setTooltip (newTooltip);
}

//==============================================================================
void LabelContainer::valueEditorShown()
{
    if (onEditorShown)
        onEditorShown();

    // The filter is used only for a range with start below end. The true argument hands its
    // ownership to the editor.
    if (auto* editor = valueLabel.getCurrentTextEditor())
    {
        if (parameter != nullptr)
        {
            const auto& range = parameter->getNormalisableRange();

            if (range.start < range.end)
                editor->setInputFilter (new InputRestrictions (range.start, range.end, parameter->isDiscrete()), true);
        }
    }

    // Disables dragging while the editor is open, and repaints the state picture.
    updateControllerEnablement();
    repaint();
}

void LabelContainer::valueEditorHidden()
{
    if (onEditorHidden)
        onEditorHidden();

    // Re-enables dragging, where allowed, once typing ends.
    updateControllerEnablement();
    repaint();
}

//==============================================================================
void LabelContainer::mouseEnter (const juce::MouseEvent&)
{
    // Each mouse event on a label repaints the owning item, so its hover or press picture follows.
    owner.repaint();
}

void LabelContainer::mouseExit (const juce::MouseEvent&)
{
    owner.repaint();
}

void LabelContainer::mouseDown (const juce::MouseEvent&)
{
    owner.repaint();
}

void LabelContainer::mouseDrag (const juce::MouseEvent&)
{
    owner.repaint();
}

void LabelContainer::mouseUp (const juce::MouseEvent&)
{
    owner.repaint();
}

void LabelContainer::paint (juce::Graphics& g)
{
    // The bar's line is a design aid, drawn only in edit mode while the unit is shown.
    if (!editMode || !separator.isVisible())
        return;

    const auto bar = separator.getBounds().toFloat();
    const juce::Line<float> line (bar.getCentreX(), bar.getY(), bar.getCentreX(), bar.getBottom());

    // Skips a bar with no height, where there is nothing to draw.
    if (line.getLength() < 0.1f)
        return;

    g.setColour (separatorLineColour);
    // A dashed line down the bar's centre, as thick as the bar is wide.
    g.drawDashedLine (line, separatorDashes, (int) std::size (separatorDashes), bar.getWidth());
}

void LabelContainer::colourChanged()
{
    // For each of the three label colours, a colour set on the container is copied to both labels;
    // an unset one is removed, so the labels fall back to their own look-up.
    for (const auto id : labelColourIds)
    {
        for (auto* label : {&valueLabel, &unitLabel})
        {
            if (isColourSpecified (id))
                label->setColour (id, findColour (id));
            else
                label->removeColour (id);
        }
    }
}
} // namespace Tessavon::Pellomir
