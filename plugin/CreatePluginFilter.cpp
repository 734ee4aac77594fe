#include "plugin/CreatePluginFilter.h"

#include "moduleeditor/editor/CppFxModuleEditor.h"
#include "plugin/HaldrinProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Module nodes make their editors through the module-editor library that the plug-in carries.
    Tessavon::FxRack::CppFxModuleEditor::installAsModuleEditor();
    return Tessavon::HaldrinProcessor::createOnMessageThread().release();
}
