// The shipped editor's preset bar showing a changed preset "B*", and with the preset browser open
// below the bar.

#include "SceneRegistry.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/plots/PresetMenuButtonBase.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"

namespace EditorPresetScenes
{
namespace
{
/** A plug-in instance whose current preset "B" (a file of a temporary folder) has changed, with its
    editor at 125 %. */
class PresetBarScene final : public juce::Component
{
public:
    explicit PresetBarScene (bool browserOpen)
        : editor (processor, processor.getFxRack()->getParameterManager().getCanvasState())
    {
        auto& presets = *processor.getCreatorPresets();
        const auto file = folder.getChildFile ("B" + presets.getPresetExtension());
        folder.createDirectory();
        file.replaceWithText ("B");
        presets.setCurrentPresetFile (file);
        presets.setCurrentPresetWasModified (true);
        presets.updateCurrentPresetName();

        addAndMakeVisible (editor);

        // Once started the editor has its fonts and its stored window size: take over after that.
        KestraTools::settleScene();
        setSize (755, 301);

        if (auto* root = editor.getBuilder()->getRootItem())
            if (auto* box =
                    dynamic_cast<Tessavon::Pellomir::PresetMenuButtonBase*> (root->findItemWithId ("PRESET.box")))
                if (browserOpen)
                    box->buttonClicked (&box->getButton());
    }

    ~PresetBarScene() override { folder.deleteRecursively(); }

    void resized() override { editor.setBounds (getLocalBounds()); }

private:
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kestra-editor-preset-scene", "", false);
    Tessavon::HaldrinProcessor processor;
    Tessavon::HaldrinEditor editor;
};

const KestraTools::SceneRegistration modified{"editor-shipped-preset-modified",
                                              [] { return std::make_unique<PresetBarScene> (false); }};
const KestraTools::SceneRegistration browserOpen{"editor-shipped-preset-browser",
                                                 [] { return std::make_unique<PresetBarScene> (true); }};
} // namespace
} // namespace EditorPresetScenes
