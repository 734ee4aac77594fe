#include "plugin/editor/CreatePluginFilter.h"
#include "plugin/editor/HaldrinEditor.h"

#include "moduleeditor/editor/CppFxModuleEditor.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/TerminationSignalHandler.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The processor makes its editor through the editor library that the plug-in carries.
    Tessavon::HaldrinEditor::installAsPluginEditor();

    // Module nodes make their editors through the module-editor library that the plug-in carries.
    Tessavon::FxRack::CppFxModuleEditor::installAsModuleEditor();

#if JUCE_LINUX || JUCE_BSD
    // The Standalone saves and quits on SIGINT, SIGTERM and SIGHUP, as on a quit request of the system.
    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        static const Tessavon::TerminationSignalHandler terminationSignal;
    }
#endif

    return Tessavon::HaldrinProcessor::createOnMessageThread().release();
}
