// The module editor of the first node of each module type in the creator rack, 640 x 240, on a
// plug-in instance prepared at 48 kHz with 512-sample blocks; the compressor with its side-chain
// overlay open, and the send without a name under the prompt for one.

#include "SceneRegistry.h"
#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/CppFxModuleEditor.h"
#include "moduleeditor/editor/FxModuleEditorOverlay.h"
#include "modules/host/sidechain/extdsp_Send.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/ProcessorRow.h"

namespace ModuleEditorPanelScenes
{
namespace
{
using Tessavon::FxRack::FxModuleEditor;
using Tessavon::FxRack::FxModuleProcessor;

enum class Variant
{
    plain,
    overlayShown,
    sendUnnamed
};

/** The editor of the first node of one type, on the desktop so that its captions show. */
class ModuleEditorScene final : public juce::Component
{
public:
    ModuleEditorScene (const juce::String& typeId, Variant variant)
    {
        Tessavon::FxRack::CppFxModuleEditor::installAsModuleEditor();
        plugin.prepareToPlay (48000.0, 512);
        setSize (640, 240);

        if (auto* node = findNode (typeId))
        {
            editor.reset (dynamic_cast<FxModuleEditor*> (node->getAudioProcessor().createEditor()));

            if (editor != nullptr)
            {
                addAndMakeVisible (*editor);
                editor->setBounds (getLocalBounds());

                if (variant == Variant::sendUnnamed)
                    if (auto* send = node->getSend())
                        send->setSendName ({});

                if (variant == Variant::overlayShown && editor->activeOverlay != nullptr)
                    editor->activeOverlay->toggleShown();
            }
        }

        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

private:
    FxModuleProcessor* findNode (const juce::String& typeId) const
    {
        for (auto* row : plugin.getFxRack()->getRackRows())
            for (auto* node : row->getModuleNodes())
                if (node->getTypeId() == typeId)
                    return node;

        return nullptr;
    }

    Tessavon::HaldrinProcessor plugin;
    std::unique_ptr<FxModuleEditor> editor;
};

void registerScene (const juce::String& name, const juce::String& typeId, Variant variant)
{
    const KestraTools::SceneRegistration registration{
        name, [typeId, variant] { return std::make_unique<ModuleEditorScene> (typeId, variant); }};
}

const bool registered = []
{
    const juce::String prefix (Tessavon::ModuleTypes::typeIdPrefix);

    for (const auto& typeId : Tessavon::ModuleTypes::moduleTypeIds())
        registerScene ("module-editor-" + typeId.fromFirstOccurrenceOf (prefix, false, false), typeId, Variant::plain);

    registerScene ("module-editor-compressor-sidechain", Tessavon::ModuleTypes::compressorTypeId,
                   Variant::overlayShown);
    registerScene ("module-editor-send-rename", Tessavon::ModuleTypes::sendTypeId, Variant::sendUnnamed);
    return true;
}();
} // namespace
} // namespace ModuleEditorPanelScenes
