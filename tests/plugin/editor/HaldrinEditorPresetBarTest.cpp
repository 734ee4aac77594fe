/*
 * Tests that the preset bar's box text follows preset loads, edits and saves, and that the shipped
 * design's three level meters are vertical. PresetBarScene builds a processor, puts fake dialogs
 * into its preset manager and then opens the editor at its default size. Its helpers click bar
 * items by id, move a macro the way a host would, and name files in the preset folder. Each helper
 * settles the message queue, so the next check sees what the editor posted. The first test is one
 * script: it saves three presets, steps with "next", edits, overwrites, then saves as a new
 * preset.
 */
#include "canvas/CanvasBuilder.h"
#include "canvas/plots/MeterComponentBase.h"
#include "canvas/plots/PresetMenuButtonBase.h"
#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace HaldrinEditorPresetBarTests
{
namespace
{
using Tessavon::HaldrinEditor;
using Tessavon::HaldrinProcessor;
using Tessavon::Pellomir::PresetMenuButtonBase;

/** The plug-in with its preset manager on test dialogs and the shipped editor open. */
struct PresetBarScene
{
    PresetBarScene()
    {
        // The raw pointer is taken before ownership moves into the preset manager, so the tests
        // can still answer its prompts later.
        auto fake = std::make_unique<PresetTest::FakeDialogs>();
        dialogs = fake.get();
        presets().setDialogs (std::move (fake));
        // Members are declared as processor, shared, dialogs, then editor, so the editor is built
        // after what it uses and destroyed before it.
        editor = std::make_unique<HaldrinEditor> (
            processor, processor.getFxRack()->getParameterManager().getCanvasState(), shared);
        editor->setSize (755, 301);
        settle();
    }

    /** Dispatches what the editor posted and what that posted in turn: a preset load posts its
        step, which posts the view's update. */
    static void settle()
    {
        // A failing ASSERT here returns only from settle, not from the calling test.
        for (int round = 0; round < 3; ++round)
            ASSERT_TRUE (KestraTest::flushMessages());
    }

    ZibPresetMenu::Presets& presets() { return *processor.getCreatorPresets(); }

    PresetMenuButtonBase& item (const juce::String& id)
    {
        auto* root = editor->getBuilder()->getRootItem();
        // A missing root gives a null lookup, the same as an unknown id.
        auto* found = dynamic_cast<PresetMenuButtonBase*> (root != nullptr ? root->findItemWithId (id) : nullptr);
        // The stream output names the id that was not found.
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    void click (const juce::String& id)
    {
        auto& target = item (id);
        // Calls the item's click handler directly with its own button, as a real click would,
        // without sending mouse events.
        target.buttonClicked (&target.getButton());
        settle();
    }

    juce::String boxText() { return item ("PRESET.box").getButton().getButtonText(); }

    /** Macro 01 as the host moves it. */
    void setMacro (float value)
    {
        // Sets every parameter whose ID matches rather than stopping at the first one.
        for (auto* parameter : processor.getParameters())
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID() == "MacroParameter_01")
            {
                // The change is wrapped in a begin/end gesture, the way host automation moves a
                // parameter.
                ranged->beginChangeGesture();
                ranged->setValueNotifyingHost (value);
                ranged->endChangeGesture();
            }
        }

        settle();
    }

    juce::File presetFile (const juce::String& name)
    {
        // For example, "B" becomes a file named B plus the manager's extension, in its root
        // folder.
        return presets().getRootFolder().getChildFile (name + presets().getPresetExtension());
    }

    HaldrinProcessor processor;
    Tessavon::HaldrinEditorState shared{Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize};
    PresetTest::FakeDialogs* dialogs = nullptr;
    std::unique_ptr<HaldrinEditor> editor;
};

//==============================================================================
TEST (HaldrinEditorPresetBar, TheBoxFollowsLoadsChangesAndSaves)
{
    PresetBarScene scene;
    EXPECT_EQ (scene.boxText(), "PRESETS");

    // Each preset stores a different macro value, so the three saved states differ.
    for (const auto& [name, value] : {std::pair<const char*, float>{"A", 0.2f}, {"B", 0.5f}, {"C", 0.8f}})
    {
        scene.setMacro (value);
        scene.presets().saveCurrentStateAsPreset (scene.presetFile (name), nullptr);
        scene.settle();
    }

    // The manager is refreshed so its list includes the files just written.
    scene.presets().refreshPresetList();
    ASSERT_EQ (scene.presets().getNumPresetFiles(), 3);

    scene.click ("PRESET.next"); // from C to A
    // Two steps forward from the last saved preset end on B, and the box shows B's name.
    scene.click ("PRESET.next");
    EXPECT_EQ (scene.presets().getCurrentPresetFile(), scene.presetFile ("B"));
    EXPECT_EQ (scene.boxText(), "B");

    scene.setMacro (0.7f);
    // Editing after a load marks the box with an asterisk, which may arrive later, so this waits
    // for it with a time limit.
    KestraTest::pumpMessagesUntil ([&] { return scene.boxText() == "B*"; }, 2000);
    EXPECT_EQ (scene.boxText(), "B*");

    // Saving while a file is current asks to overwrite, and button 1 confirms it, which clears the
    // asterisk.
    scene.click ("PRESET.save");
    ASSERT_EQ (scene.dialogs->asked.back(), "overwrite?");
    scene.dialogs->answerButton (1);
    KestraTest::pumpMessagesUntil ([&] { return scene.boxText() == "B"; }, 2000);
    EXPECT_EQ (scene.boxText(), "B");

    // A new preset through the overwrite prompt's second button.
    scene.setMacro (0.1f);
    scene.click ("PRESET.save");
    // Button 2 takes the new-preset route, which then asks the fake dialogs for a file.
    scene.dialogs->answerButton (2);
    KestraTest::pumpMessagesUntil ([&] { return scene.dialogs->pendingFile != nullptr; }, 2000);
    ASSERT_NE (scene.dialogs->pendingFile, nullptr);
    // Answering with a file writes the preset there and makes it current, so the box shows its
    // name.
    scene.dialogs->answerFile (scene.presetFile ("New Preset"));
    KestraTest::pumpMessagesUntil ([&] { return scene.boxText() == "New Preset"; }, 2000);
    EXPECT_EQ (scene.boxText(), "New Preset");
    EXPECT_TRUE (scene.presetFile ("New Preset").existsAsFile());
}

TEST (HaldrinEditorPresetBar, TheShippedFacesMetersStandUpright)
{
    PresetBarScene scene;
    auto* root = scene.editor->getBuilder()->getRootItem();

    for (const auto* id : {"LVL.IN.meter", "LVL.GR.meter", "LVL.OUT.meter"})
    {
        // Each meter id must exist in the shipped design and be a meter component.
        auto* meter = dynamic_cast<Tessavon::Pellomir::MeterComponentBase*> (root->findItemWithId (id));
        ASSERT_NE (meter, nullptr) << id;
        EXPECT_EQ (meter->getDisplay().orientation, QZ::Meters::Display::vertical) << id;
    }
}
} // namespace
} // namespace HaldrinEditorPresetBarTests
