/*
 * Drives a hosted instance of the plug-in through its preset bar with real clicks and key presses
 * on the X server, then checks what the host would see: the value it reads for macro 01 ("Input"),
 * the current preset file and the modified flag in the stored state. PresetFolder first writes
 * presets A, B and C at 0.2, 0.5 and 0.8 with the preset manager of a separate processor.
 * HostedPresetScene then loads the hosted instance and opens its editor over them. Every wait runs
 * the message loop until a condition holds, rather than sleeping for a fixed time. Because presets
 * is declared before instance, the files exist before the plug-in loads.
 */
#include "plugin/HaldrinProcessor.h"
#include "plugin/ShippedFaceAreas.h"
#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "presets/Presets.h"
#include "support/FakeOpener.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"
#include "support/TopLevelWindows.h"

#include <gtest/gtest.h>

namespace HostedPresetBarTests
{
namespace
{
using KestraTest::HostedEditorWindow;
using KestraTest::HostedPlugin;

using KestraTest::ShippedFace::belowTheBar;
using KestraTest::ShippedFace::folderButton;
using KestraTest::ShippedFace::nextButton;
using KestraTest::ShippedFace::presetBox;
using KestraTest::ShippedFace::previousButton;
using KestraTest::ShippedFace::saveButton;

// A point in design coordinates away from the bar's buttons, where the pointer is parked so that
// it rests over no button.
const juce::Point<float> awayFromTheBar{300.0f, 23.0f};

/** The presets "A", "B" and "C" of macro 01 ("Input") at 0.2, 0.5 and 0.8, alone in the user's preset
    folder, saved by the plug-in's own preset manager; removed again at the end. */
class PresetFolder
{
public:
    PresetFolder()
    {
        // A processor of its own, used only for its preset manager and released when the
        // constructor ends.
        const auto processor = Tessavon::HaldrinProcessor::createOnMessageThread();
        auto& presets = *processor->getCreatorPresets();
        folder = presets.getRootFolder();
        extension = presets.getPresetExtension();
        // Deletes every preset file under the root, subfolders included, so the three saved below
        // are the only ones. The wrap order the tests expect from Next and Previous depends on
        // that.
        removePresets();

        auto* input = HostedPlugin::findParameter (*processor, "Input");

        // Without the parameter nothing is saved, so isReady stays false and each test stops at
        // its ASSERT.
        if (input == nullptr)
            return;

        for (const auto& [name, value] : {std::pair<const char*, float>{"A", 0.2f}, {"B", 0.5f}, {"C", 0.8f}})
        {
            input->setValueNotifyingHost (value);
            auto saved = false;
            // The save finishes asynchronously. The callback only records that it ran and ignores
            // its success flag; isReady later checks that the files exist.
            presets.saveCurrentStateAsPreset (file (name), [&saved] (bool, juce::File) { saved = true; });
            // On a timeout the loop goes on to the next preset, and a missing file then shows up
            // through isReady.
            KestraTest::pumpMessagesUntil ([&saved] { return saved; });
        }
    }

    // Removes every preset file under the root again, not only A, B and C.
    ~PresetFolder() { removePresets(); }

    // For example, "A" gives the root folder's child named A plus the preset extension.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name + extension); }

    bool isReady() const { return file ("A").existsAsFile() && file ("B").existsAsFile() && file ("C").existsAsFile(); }

private:
    void removePresets() const
    {
        for (const auto& entry : folder.findChildFiles (juce::File::findFiles, true, "*" + extension))
            entry.deleteFile();
    }

    juce::File folder;
    juce::String extension;
};

/** The hosted plug-in with its editor open over the three presets; clicks go through the X server. */
struct HostedPresetScene
{
    HostedPresetScene()
    {
        // If the plug-in fails to load, window and input stay null and isReady reports false.
        if (instance == nullptr)
            return;

        window = std::make_unique<HostedEditorWindow> (*instance);
        input = HostedPlugin::findParameter (*instance, "Input");
    }

    ~HostedPresetScene()
    {
        // The window, built over the instance, is closed before the instance is freed.
        // flushMessages then runs anything left pending.
        window.reset();
        instance.reset();
        KestraTest::flushMessages();
    }

    bool isReady() const
    {
        return presets.isReady() && input != nullptr && window != nullptr && window->editor != nullptr
               && window->screen.isAvailable();
    }

    void click (juce::Rectangle<float> item)
    {
        window->click (item);
        // Moves the pointer off the bar so that the next click or capture starts from the same
        // place.
        window->screen.moveTo (window->toScreen (awayFromTheBar));
    }

    /** The plug-in's own state as the host stores it. */
    juce::ValueTree properties() const
    {
        const auto state = HostedPlugin::getPluginState (*instance);
        // If the state has no "ZibboProperties" child, the lookup returns an invalid tree. Its
        // properties are then empty, so currentPreset gives juce::File() and isModified gives
        // false.
        return juce::ValueTree::readFromData (state.getData(), state.getSize()).getChildWithName ("ZibboProperties");
    }

    juce::File currentPreset() const { return juce::File (properties()["currentlySelectedPreset"].toString()); }
    bool isModified() const { return (bool) properties()["currentlySelectedPresetModified"]; }

    /** Runs the message loop until the host reads macro 01 at the value. */
    bool hostReadsInput (float value) const
    {
        // Allows 0.002 either way. For example, a target of 0.5 is met by any reading strictly
        // between 0.498 and 0.502. The result is false if the wait times out.
        return KestraTest::pumpMessagesUntil ([&] { return std::abs (input->getValue() - value) < 0.002f; });
    }

    void expectLoaded (const juce::String& name, float value) const
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (hostReadsInput (value)) << input->getValue();
        EXPECT_EQ (currentPreset(), presets.file (name));
        EXPECT_FALSE (isModified());
    }

    /** The host moves macro 01, and the plug-in has taken the change. */
    void hostChangesInput (float value)
    {
        input->setValueNotifyingHost (value);
        // The modified flag turning on shows that the plug-in has taken the host's change.
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([this] { return isModified(); })) << "to " << value;
    }

    PresetFolder presets;
    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::load();
    juce::AudioProcessorParameter* input = nullptr;
    std::unique_ptr<HostedEditorWindow> window;
};

//==============================================================================
TEST (HostedPresetBar, NextAndPreviousLoadThePresetsWhoseValuesTheHostReads)
{
    HostedPresetScene scene;
    ASSERT_TRUE (scene.isReady());
    // At the start no preset is selected, so the stored path is empty.
    EXPECT_EQ (scene.currentPreset(), juce::File());

    // From no current preset Next takes the second entry; then it steps on and wraps.
    scene.click (nextButton);
    scene.expectLoaded ("B", 0.5f);
    scene.click (nextButton);
    scene.expectLoaded ("C", 0.8f);
    scene.click (nextButton);
    // Next from C, the last entry, wraps to A.
    scene.expectLoaded ("A", 0.2f);
    scene.click (previousButton);
    // Previous from A wraps back to C.
    scene.expectLoaded ("C", 0.8f);

    // A change from the host marks the preset as modified but keeps C as the current one.
    scene.hostChangesInput (0.3f);
    EXPECT_TRUE (scene.isModified());
    EXPECT_EQ (scene.currentPreset(), scene.presets.file ("C"));
}

TEST (HostedPresetBar, SaveOverwritesAfterItsPromptAndNextAsksBeforeDroppingAChange)
{
    HostedPresetScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& screen = scene.window->screen;

    scene.click (previousButton);
    scene.expectLoaded ("C", 0.8f);
    scene.hostChangesInput (0.65f);
    ASSERT_TRUE (scene.isModified());

    scene.click (saveButton);
    // Saving a modified preset that already exists asks before overwriting, and "y" confirms.
    ASSERT_TRUE (KestraTest::waitForWindow ("Overwrite Preset?"));
    screen.typeKey ("y");
    // The flag clears once the overwrite has been written.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !scene.isModified(); }));
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([] { return !KestraTest::isWindowShowing ("Overwrite Preset?"); }));
    EXPECT_EQ (scene.currentPreset(), scene.presets.file ("C"));

    // A changed preset is not left without asking: Return answers "Yes".
    scene.hostChangesInput (0.4f);
    scene.click (nextButton);
    ASSERT_TRUE (KestraTest::waitForWindow ("Load Preset?"));
    EXPECT_EQ (scene.currentPreset(), scene.presets.file ("C")) << "nothing loads before the answer";
    screen.typeKey ("Return");
    scene.expectLoaded ("A", 0.2f);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([] { return !KestraTest::isWindowShowing ("Load Preset?"); }));

    // C holds the value it was saved with.
    scene.click (previousButton);
    // C now loads at 0.65, the value saved over it, and no longer at 0.8.
    scene.expectLoaded ("C", 0.65f);
}

TEST (HostedPresetBar, ClosingTheEditorTakesItsPromptAwayAndTheNextEditorAsksAgain)
{
    HostedPresetScene scene;
    ASSERT_TRUE (scene.isReady());

    scene.click (previousButton);
    scene.expectLoaded ("C", 0.8f);
    scene.hostChangesInput (0.65f);
    scene.click (saveButton);
    ASSERT_TRUE (KestraTest::waitForWindow ("Overwrite Preset?"));

    // Closing the editor while the overwrite prompt is open must remove the prompt without
    // answering it.
    scene.window->close();
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([] { return !KestraTest::isWindowShowing ("Overwrite Preset?"); }));
    EXPECT_TRUE (scene.isModified()) << "a dismissed prompt saves nothing";

    // A fresh editor over the same instance, which is still modified, must prompt again on Save.
    scene.window = std::make_unique<HostedEditorWindow> (*scene.instance);
    ASSERT_TRUE (scene.isReady());
    scene.click (saveButton);
    ASSERT_TRUE (KestraTest::waitForWindow ("Overwrite Preset?"));
    scene.window->screen.typeKey ("y");
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !scene.isModified(); }));
}

// Each click shows the preset folder through the desktop's opener, which leaves no child behind.
TEST (HostedPresetBar, TwentyClicksOnTheFolderButtonShowTheFolderAndLeaveNoChildProcess)
{
    // Created before the plug-in loads. Each recorded run is compared below with a one-item list
    // holding the folder path.
    KestraTest::FakeOpener opener;
    HostedPresetScene scene;
    ASSERT_TRUE (scene.isReady());

    // Clicks through the window directly, without parking the pointer between them, so the twenty
    // clicks come in quick succession.
    for (int i = 0; i < 20; ++i)
        scene.window->click (folderButton);

    ASSERT_TRUE (opener.waitForRuns (20));
    const juce::StringArray folder{scene.presets.file ("A").getParentDirectory().getFullPathName()};

    for (const auto& run : opener.runs())
        EXPECT_EQ (run, folder);

    // No child is left as a zombie or waiting to be reaped, and no xdg-open process exists at all.
    EXPECT_EQ (KestraTest::zombieChildren().size(), 0u);
    EXPECT_FALSE (KestraTest::reapsAnyChild());
    EXPECT_EQ (KestraTest::childrenNamed ("xdg-open").size(), 0u) << "neither running nor ended";
}

TEST (HostedPresetBar, TheBoxOpensTheBrowserBelowTheBarAndASecondClickClosesIt)
{
    HostedPresetScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& window = *scene.window;
    window.screen.moveTo (window.toScreen (awayFromTheBar));
    // A settled capture of the closed area, taken with the pointer away, is the reference for both
    // checks.
    const auto closed = window.captureSettled (belowTheBar);

    scene.click (presetBox);
    // A difference above 4 means the browser has opened below the bar. The wait gives up after
    // 2000 ms.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil (
        [&] { return KestraTest::imageDifference (window.capture (belowTheBar), closed) > 4.0f; }, 2000));

    scene.click (presetBox);
    // Closing counts as a return to within 0.5 of the closed picture.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil (
        [&] { return KestraTest::imageDifference (window.capture (belowTheBar), closed) < 0.5f; }, 2000));
}
} // namespace
} // namespace HostedPresetBarTests
