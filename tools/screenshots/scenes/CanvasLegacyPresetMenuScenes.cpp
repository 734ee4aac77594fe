// The all-in-one preset menu of older designs: with its built-in pictures and colours, and dressed by
// its design with pictures of its own in each of its four sets, other colours and opacity.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "common/SilentProcessor.h"
#include "presets/Presets.h"

namespace CanvasLegacyPresetMenuScenes
{
namespace
{
using KestraTools::CanvasScene;
using Tessavon::Pellomir::Asset;
using Tessavon::Pellomir::CanvasState;

/** A picture of a 20 x 20 button: the path's outline in the colour on a rounded square. */
juce::String storePicture (CanvasState& state, const juce::String& path, const juce::String& colour)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\">"
                             "<rect x=\"1\" y=\"1\" width=\"18\" height=\"18\" rx=\"4\" style=\"fill:#"
                             + colour + ";fill-opacity:0.25\"/><path d=\"" + path + "\" style=\"fill:none;stroke:#"
                             + colour + ";stroke-width:2\"/></svg>";
    return state.storeAsset (new Asset (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), colour + path, 0, false))
        ->getContentHash();
}

/** The menu's node keys of the dressed scene: a picture for each state of each set, and colours. */
juce::NamedValueSet dressMenu (CanvasState& state)
{
    const juce::String previous = "M12 5 L7 10 L12 15", next = "M8 5 L13 10 L8 15",
                       save = "M6 5 H14 V15 H6 Z M8 5 V9 H12 V5", manage = "M5 7 H15 M5 10 H15 M5 13 H15";
    juce::NamedValueSet keys{{"TextColour", "#FFDFDFDF"}, {"BackgroundColour", "ff37474f"}, {"PresetMenuOpacity", 0.9}};

    for (const auto& [set, path] : {std::pair<const char*, juce::String>{"Assets Previous", previous},
                                    {"Assets Next", next},
                                    {"Assets Save", save},
                                    {"Assets Manage", manage}})
    {
        keys.set (juce::String (set) + ":NormalImageA", storePicture (state, path, "80cbc4"));
        keys.set (juce::String (set) + ":OverImageA", storePicture (state, path, "ffcc80"));
    }

    return keys;
}

/** A canvas with one "PresetMenu" item, bound to a preset manager on a temporary folder whose
    current preset is "Warm Pad". */
class LegacyMenuScene final : public juce::Component
{
public:
    explicit LegacyMenuScene (bool dressed)
    {
        const auto current = folder.getChildFile ("Warm Pad.quenbrypreset");
        folder.createDirectory();
        current.replaceWithText ("<PARAMS/>");

        ZibPresetMenu::Config config;
        config.presetsFolder = folder.getFullPathName();
        presets = std::make_unique<ZibPresetMenu::Presets> (processor, "Tessavon", "Quenbry", config, "");
        presets->setCurrentPresetFile (current);

        juce::NamedValueSet keys;
        canvas = std::make_unique<CanvasScene> (
            420, 55,
            [&keys] (juce::ValueTree& root) {
                KestraTools::appendDesignNode (root, "PresetMenu", {10, 10, 400, 35}, keys);
            },
            [this, dressed, &keys] (CanvasState& state)
            {
                state.setCreatorPresets (presets.get());

                if (dressed)
                    keys = dressMenu (state);
            });

        addAndMakeVisible (*canvas);
        setSize (canvas->getWidth(), canvas->getHeight());
    }

    ~LegacyMenuScene() override
    {
        canvas.reset();
        presets.reset();
        folder.deleteRecursively();
    }

private:
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kestra-legacy-menu-scene", "", false);
    Tessavon::SilentProcessor processor;
    std::unique_ptr<ZibPresetMenu::Presets> presets;
    std::unique_ptr<CanvasScene> canvas;
};

const KestraTools::SceneRegistration builtIn{"canvas-legacy-preset-menu",
                                             [] { return std::make_unique<LegacyMenuScene> (false); }};
const KestraTools::SceneRegistration dressed{"canvas-legacy-preset-menu-dressed",
                                             [] { return std::make_unique<LegacyMenuScene> (true); }};
} // namespace
} // namespace CanvasLegacyPresetMenuScenes
