/*
 * Forwards every value change of the module processor's parameters to the editor's backend. The
 * constructor registers with each non-null parameter, and the destructor unregisters from the same
 * stored list.
 */
#include "moduleeditor/editor/ModuleParameterListener.h"

#include "moduleeditor/editor/EditorBackend.h"
#include "modules/host/node/FxModuleProcessor.h"

namespace Tessavon::FxRack
{
FxModuleEditor::ModuleParameterListener::ModuleParameterListener (FxModuleEditor& editorToTell)
    : editor (editorToTell)
    , parameters (editorToTell.moduleProcessor.getAudioProcessor().getParameters())
{
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->addListener (this);
}

FxModuleEditor::ModuleParameterListener::~ModuleParameterListener()
{
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            parameter->removeListener (this);
}

void FxModuleEditor::ModuleParameterListener::parameterValueChanged (int parameterIndex, float newValue)
{
    // A change that arrives while the editor has no backend is dropped, not queued.
    if (editor.backend != nullptr)
        editor.backend->setParameterValueAsync (parameterIndex, newValue);
}
} // namespace Tessavon::FxRack
