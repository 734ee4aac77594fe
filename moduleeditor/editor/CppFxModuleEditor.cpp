/*
 * Editor for nodes that host a built-in module; installAsModuleEditor registers a factory that
 * creates one per node, passing the node's rack cast to Processor, which is null when the rack is
 * of another type.
 */
#include "moduleeditor/editor/CppFxModuleEditor.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/ModuleEditorFactory.h"
#include "rack/fxrack/Processor.h"

namespace Tessavon::FxRack
{
CppFxModuleEditor::CppFxModuleEditor (FxModuleProcessor& node, Processor* rack)
    : FxModuleEditor (node, rack)
{
}

CppFxModuleEditor::~CppFxModuleEditor() = default;

void CppFxModuleEditor::installAsModuleEditor() noexcept
{
    ModuleEditorFactory::install ([] (FxModuleProcessor& node) -> juce::AudioProcessorEditor*
                                  { return new CppFxModuleEditor (node, dynamic_cast<Processor*> (node.getRack())); });
}
} // namespace Tessavon::FxRack
