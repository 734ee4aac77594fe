// The preset bar at rest, hovered and pressed, and the browser open over nested folders.

#include "SceneRegistry.h"
#include "common/SilentProcessor.h"
#include "presets/Presets.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"

namespace
{
using Tessavon::SilentProcessor;

// Builds a synthetic event at a position in the component's own coordinates. The component is both
// the event component and the originator, the current time serves as both event time and down
// time, and the click count is 1. Handlers can then be driven directly, with no real pointer.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, position.toFloat(), now, 1, false);
}

/** A host with a preset bar on a temporary preset tree, removed again with the scene. */
class PresetScene final : public juce::Component
{
public:
    // Picks which mouse handlers the constructor calls. browserOpen also makes the scene 300 px
    // tall instead of 60.
    enum class State
    {
        rest,
        hovered,
        pressed,
        browserOpen
    };

    explicit PresetScene (State state)
    {
        // Writes six preset files into the temporary folder. createDirectory on the parent makes
        // any missing levels. For example, "Factory Presets/Drums/Punchy Kick" becomes
        // folder/Factory Presets/Drums/Punchy Kick.quenbrypreset, while "Glue" sits at the top.
        for (const auto* path : {"Factory Presets/Bright Lead", "Factory Presets/Drums/Punchy Kick",
                                 "Factory Presets/Drums/Room", "Mine/Warm Pad", "Mine/Vocals/Air", "Glue"})
        {
            const auto file = folder.getChildFile (juce::String (path) + ".quenbrypreset");
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<PARAMS/>");
        }

        // The config points the preset menu at the temporary folder, so it must be filled in
        // before Presets is constructed.
        ZibPresetMenu::Config config;
        config.presetsFolder = folder.getFullPathName();
        presets = std::make_unique<ZibPresetMenu::Presets> (processor, "Tessavon", "Quenbry", config, "");
        // Mine/Warm Pad is made current so the bar shows that preset's name.
        presets->setCurrentPresetFile (folder.getChildFile ("Mine/Warm Pad.quenbrypreset"));
        bar = std::make_unique<ZibPresetMenu::PresetsBar> (*presets);

        setSize (420, state == State::browserOpen ? 300 : 60);
        addAndMakeVisible (*bar);
        bar->setBounds (10, 10, 400, 40);
        const juce::Point<int> onName (120, 20);

        // Hover sends a move over the name and an enter on the next and save buttons. The pressed
        // state repeats these first and then adds its presses.
        if (state == State::hovered || state == State::pressed)
        {
            bar->mouseMove (mouseAt (*bar, onName));
            bar->getNextButton().mouseEnter (mouseAt (bar->getNextButton(), {20, 20}));
            bar->getSaveButton().mouseEnter (mouseAt (bar->getSaveButton(), {10, 10}));
        }

        if (state == State::pressed)
        {
            // No mouseUp follows, so the bar and the next button stay in their pressed look for
            // the picture.
            bar->mouseDown (mouseAt (*bar, onName));
            bar->getNextButton().mouseDown (mouseAt (bar->getNextButton(), {20, 20}));
        }

        if (state == State::browserOpen)
        {
            bar->presetBrowserTop = 45;
            bar->showPresetBrowser (true);
            auto* browser = bar->getPresetBrowser();
            // Revealing files in two different branches expands both the Drums and Mine folders.
            browser->revealFile (folder.getChildFile ("Factory Presets/Drums/Room.quenbrypreset"));
            browser->revealFile (folder.getChildFile ("Mine/Warm Pad.quenbrypreset"));

            // The first row, when there is one, is hovered so the browser shows a highlighted
            // entry.
            if (auto* row = browser->getContainer().getRootElement().children.getFirst())
                row->mouseEnter (mouseAt (*row, {5, 5}));
        }
    }

    // The bar goes first because it was built on the presets. The folder is deleted last, after
    // both are released. Member destruction would only drop the File object and leave the files on
    // disk.
    ~PresetScene() override
    {
        bar.reset();
        presets.reset();
        folder.deleteRecursively();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2c32)); }

private:
    // getNonexistentChildFile gives each scene a folder name not yet in use. The folder is
    // declared first, so it exists before the constructor body writes into it.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("kestra-preset-scene", "", false);
    SilentProcessor processor;
    std::unique_ptr<ZibPresetMenu::Presets> presets;
    std::unique_ptr<ZibPresetMenu::PresetsBar> bar;
};

using State = PresetScene::State;
const KestraTools::SceneRegistration rest{"preset-bar-rest",
                                          [] { return std::make_unique<PresetScene> (State::rest); }};
const KestraTools::SceneRegistration hovered{"preset-bar-hovered",
                                             [] { return std::make_unique<PresetScene> (State::hovered); }};
const KestraTools::SceneRegistration pressed{"preset-bar-pressed",
                                             [] { return std::make_unique<PresetScene> (State::pressed); }};
const KestraTools::SceneRegistration browser{"preset-browser-nested",
                                             [] { return std::make_unique<PresetScene> (State::browserOpen); }};
} // namespace
