#pragma once

#include "canvas/items/BetterLabel.h"
#include "parameters/MacroDeletionWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace Tessavon::Pellomir
{
class TextItemComponent;

/** The widget of a text item: a value label and a unit label side by side, split by a one-pixel
    bar that edit mode lets the designer drag, and the item's binding to a parameter. Bound, the
    value label shows the parameter's text and the unit label its unit; dragging on the labels
    moves the parameter through a hidden slider (Controller) and, where the item allows it, a
    click into the value label types a new value. Unbound, the value label shows the item's text.
    A bound macro that is deleted is let go of at once; the labels keep their texts until the
    next binding. Message thread only. */
class LabelContainer : public juce::Component, public juce::SettableTooltipClient
{
public:
    class Controller;

    explicit LabelContainer (TextItemComponent& owner);

    /** Stops listening to the labels, then drops the binding. */
    ~LabelContainer() override;

    /** Run when the user commits an edit of the value label, when its editor opens and when it
        closes; empty by default. Bound, the first one sets the parameter from the typed text. */
    std::function<void()> onTextEdited, onEditorShown, onEditorHidden;

    /** Binds to the parameter, or unbinds for null. */
    void setParameter (juce::RangedAudioParameter* parameterToUse);
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Makes the attachment and the controller for the parameter, or drops them when unbound, and
        enables the controller only while the value is not typed and dragging is on. */
    void updateControllerAndAttachment();

    /** Shows the unit label and the bar when the unit is separated and not empty; splits the width
        by the label ratio. */
    void updateLayout();

    /** Gives each label its font height: the size times the label's height up to 1, else pixels. */
    void updateFonts();

    /** The value label's text, followed by a blank and the unit when the unit is joined. */
    void setText (const juce::String& text);

    void setUnitSeparated (bool shouldBeSeparated);
    void setDragChangesValue (bool shouldDrag);

    /** The value label's share of the width, limited to 0 ... 1. */
    void setLabelRatio (float ratio);

    void setValueFontSize (float size) { valueFontSize = size; }
    void setUnitFontSize (float size) { unitFontSize = size; }

    /** Lets the bar be dragged, and only the bar take clicks, while on. */
    void setEditMode (bool shouldEdit);

    void setTooltip (const juce::String& newTooltip) override;

    BetterLabel& getValueLabel() noexcept { return valueLabel; }
    BetterLabel& getUnitLabel() noexcept { return unitLabel; }
    juce::StretchableLayoutResizerBar& getSeparator() noexcept { return separator; }
    Controller* getController() const noexcept { return controller.get(); }
    juce::ParameterAttachment* getAttachment() const noexcept { return attachment.get(); }
    bool isUnitSeparated() const noexcept { return unitSeparated; }
    bool isEditModeOn() const noexcept { return editMode; }
    float getLabelRatio() const noexcept { return labelRatio; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** In edit mode a dashed line along the bar. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Hands the label colours set on the container to both labels. */
    void colourChanged() override;

private:
    void valueEditorShown();
    void valueEditorHidden();
    void commitTypedValue();
    void updateControllerEnablement();
    void letGoOfDeletedMacro();

    TextItemComponent& owner;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar separator{&layout, 1, true};
    BetterLabel valueLabel;
    BetterLabel unitLabel;
    juce::RangedAudioParameter* parameter = nullptr;
    bool bound = false;
    bool dragChangesValue = true;
    float valueFontSize = 0.5f;
    float unitFontSize = 0.5f;
    bool editMode = false;
    bool unitSeparated = true;
    float labelRatio = 0.75f;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    MacroDeletionWatch macroWatch{[this] { letGoOfDeletedMacro(); }};

    JUCE_DECLARE_NON_COPYABLE (LabelContainer)
};
} // namespace Tessavon::Pellomir
