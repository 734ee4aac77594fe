#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"
#include "moduleeditor/editor/UiElementEntry.h"

namespace Tessavon::FxRack
{
/** Everything of a module editor that depends on the module's own parameters: building the
    widgets, the lookups from parameter ids to widgets, values from the parameters into the
    widgets and from the widgets into the parameters, and the drop-target overlays.
    `setParameterValueAsync` may be called from any thread; everything else on the message thread. */
class FxModuleEditor::EditorBackend
{
public:
    virtual ~EditorBackend() = default;

    virtual void initialiseModuleUiElements() = 0;
    virtual void initialiseUiElementPresentation() = 0;

    /** The widgets with their descriptions, those with a description first, by slot. */
    virtual juce::Array<UiElementEntry> getUiElements() = 0;

    /** The widget of the parameter; null for none. */
    virtual juce::Component* getParameterComponent (const juce::String& parameterId) = 0;

    /** What stands for the parameter on screen (a button list in place of its list), else its widget. */
    virtual juce::Component* getParameterDisplayComponent (const juce::String& parameterId) = 0;

    /** The value label of a slider; null for none. */
    virtual juce::Component* getValueLabel (const ModuleUiElementInfo& info) = 0;

    /** Detaches every widget and value label from its look-and-feel. */
    virtual void clearLookAndFeels() = 0;

    /** Records a parameter's normalised value for the next asynchronous update. Any thread. */
    virtual void setParameterValueAsync (int parameterIndex, float normalisedValue) = 0;

    /** Shows every recorded value in its widget. */
    virtual void applyPendingParameterValues() = 0;

    virtual void sliderValueChanged (juce::Slider* slider) = 0;
    virtual void buttonClicked (juce::Button* button) = 0;
    virtual void comboBoxChanged (juce::ComboBox* box) = 0;

    /** The parameter id of the element a component belongs to; empty for none. */
    virtual juce::String getParameterIdForComponent (juce::Component* component) = 0;

    virtual void setDragAndDropTargetActive (juce::Component* component, bool active) = 0;

    /** Shows the drop-target overlay over the component's element only. */
    virtual void showDragAndDropTarget (juce::Component* component) = 0;

    virtual void refreshBackend() = 0;
    virtual bool hasCustomLayout() const = 0;
};
} // namespace Tessavon::FxRack
