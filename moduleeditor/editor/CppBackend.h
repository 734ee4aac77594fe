#pragma once

#include "moduleeditor/editor/EditorBackend.h"

namespace Tessavon::FxRack
{
class ModuleUiElement;

/** The backend of a built-in module: one widget per parameter of the node's processor, made from
    the node's UI description (a slider with its value label, a toggle or a list), kept in the
    editor's containers.

    Threads: `setParameterValueAsync` runs on whatever thread changed a parameter; it touches only
    the editor's pending value and flag of that index (one atomic exchange each) and triggers the
    editor's asynchronous update (JUCE posts one message while none is pending), so changes
    coalesce into one update showing the last values. Everything else runs on the message thread. */
class FxModuleEditor::CppBackend : public FxModuleEditor::EditorBackend
{
public:
    explicit CppBackend (FxModuleEditor& editor);
    ~CppBackend() override;

    void initialiseModuleUiElements() override;
    void initialiseUiElementPresentation() override;
    juce::Array<UiElementEntry> getUiElements() override;
    juce::Component* getParameterComponent (const juce::String& parameterId) override;
    juce::Component* getParameterDisplayComponent (const juce::String& parameterId) override;
    juce::Component* getValueLabel (const ModuleUiElementInfo& info) override;
    void clearLookAndFeels() override;
    void setParameterValueAsync (int parameterIndex, float normalisedValue) override;
    void applyPendingParameterValues() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    juce::String getParameterIdForComponent (juce::Component* component) override;
    void setDragAndDropTargetActive (juce::Component* component, bool active) override;
    void showDragAndDropTarget (juce::Component* component) override;
    void refreshBackend() override {}
    bool hasCustomLayout() const override { return false; }

    /** The element a component stands for: itself, the owner of an overlay, or the list mirrored
        by a button list or one of its buttons; null for anything else. */
    static ModuleUiElement* findElementForComponent (juce::Component* component);

    /** Writes the widget's state to its parameter in one gesture, unless it leaves the parameter's
        normalised value as it is: a slider's value, a toggle's 1 or 0, a list's item index. */
    static void writeElementValueToParameter (FxModuleProcessor& node, ModuleUiElement& element);

    /** A list item text as shown: "n1/4" loses its "n", "Name_" and what precedes it go, "_"
        become blanks, blanks at both ends go. */
    static juce::String cleanChoiceText (const juce::String& choice);

    /** The item index a normalised value selects among `numItems` items. */
    static int itemIndexForValue (double normalisedValue, int numItems) noexcept;

private:
    juce::Component* createWidget (const ModuleUiElementInfo& info, const juce::RangedAudioParameter& parameter);
    void createValueLabel (juce::Component& widget, const ModuleUiElementInfo& info);
    void showPendingValue (int index, float value, const juce::Array<juce::AudioProcessorParameter*>& parameters);

    FxModuleEditor& editor;

    JUCE_DECLARE_NON_COPYABLE (CppBackend)
};
} // namespace Tessavon::FxRack
