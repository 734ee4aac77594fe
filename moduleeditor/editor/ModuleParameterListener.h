#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"

namespace Tessavon::FxRack
{
/** Listens to every parameter of the module and hands value changes to the editor's backend.
    Any thread; it only forwards. Removes itself from the parameters when destroyed. */
class FxModuleEditor::ModuleParameterListener : private juce::AudioProcessorParameter::Listener
{
public:
    /** Registers with every parameter of the module's processor. */
    explicit ModuleParameterListener (FxModuleEditor& editor);
    ~ModuleParameterListener() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    FxModuleEditor& editor;
    const juce::Array<juce::AudioProcessorParameter*> parameters;

    JUCE_DECLARE_NON_COPYABLE (ModuleParameterListener)
};
} // namespace Tessavon::FxRack
