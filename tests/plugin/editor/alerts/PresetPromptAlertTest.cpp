/*
 * Checks that the native preset dialogs show their prompts as template alert windows over a shown
 * editor, with the expected title, width, button order, positions, roles, heights and text
 * colours, and that they report the clicked button through a callback. OpenEditor installs the
 * plug-in editor, creates it, puts it on the desktop and flushes messages. Its destructor deletes
 * the editor and flushes again. waitForPrompt pumps messages until a modal component exists.
 */
#include "moduleeditor/AlertButtonRole.h"
#include "moduleeditor/TemplateAlertWindow.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "presets/NativePresetDialogs.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace PresetPromptAlertTest
{
namespace
{
using Tessavon::FxRack::AlertButtonRole;
using Tessavon::FxRack::TemplateAlertWindow;

/** The plug-in's editor, open on the screen. */
struct OpenEditor
{
    OpenEditor()
    {
        Tessavon::HaldrinEditor::installAsPluginEditor();
        editor.reset (processor.createEditor());
        // The editor gets a temporary desktop window so the prompt has a showing parent.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        EXPECT_TRUE (KestraTest::flushMessages());
    }

    ~OpenEditor()
    {
        editor.reset();
        EXPECT_TRUE (KestraTest::flushMessages());
    }

    /** The prompt that is up, once it is. */
    TemplateAlertWindow* waitForPrompt() const
    {
        KestraTest::pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
        // Returns null if the modal component is not a template alert window.
        return dynamic_cast<TemplateAlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    Tessavon::HaldrinProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ZibPresetMenu::NativePresetDialogs dialogs;
};

TEST (PresetPromptAlert, LoadPresetIsATemplateAlertWithYesAndNoInTheirPlaces)
{
    OpenEditor open;
    std::optional<int> answer;
    // The callback stores the number of the button that was clicked.
    open.dialogs.askToDiscardUnsavedChanges (open.editor.get(), [&] (int button) { answer = button; });

    auto* prompt = open.waitForPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->title, "Load Preset?");
    EXPECT_EQ (prompt->getWidth(), 270);
    EXPECT_TRUE (prompt->isShowing());

    const auto& buttons = prompt->getButtons();
    ASSERT_EQ (buttons.size(), 2);
    // Yes sits on the left and No on the right, at fixed x positions.
    EXPECT_EQ (buttons[0]->getButtonText(), "Yes");
    EXPECT_EQ (buttons[0]->getX(), 47);
    EXPECT_EQ (buttons[1]->getButtonText(), "No");
    EXPECT_EQ (buttons[1]->getX(), 150);

    buttons[0]->triggerClick();
    KestraTest::pumpMessagesUntil ([&] { return answer.has_value(); });
    // Clicking Yes reports 1.
    EXPECT_EQ (answer, std::optional<int> (1));
}

TEST (PresetPromptAlert, OverwritePresetShowsThreeButtonsWithTheirRoles)
{
    OpenEditor open;
    std::optional<int> answer;
    open.dialogs.askToOverwrite (open.editor.get(), [&] (int button) { answer = button; });

    auto* prompt = open.waitForPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->title, "Overwrite Preset?");

    const auto& buttons = prompt->getButtons();
    ASSERT_EQ (buttons.size(), 3);
    const juce::StringArray captions{"Yes", "New Preset", "Cancel"};
    // The expected role for each position, where classifyAlertButton is given the caption and its
    // index.
    const AlertButtonRole roles[]{AlertButtonRole::primary, AlertButtonRole::secondary, AlertButtonRole::tertiary};
    // The expected ARGB text colour of each button in the off state, in button order.
    const juce::uint32 texts[]{0xff272222, 0xffccc4c4, 0xffccc4c4};

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (captions[i]);
        EXPECT_EQ (buttons[i]->getButtonText(), captions[i]);
        EXPECT_EQ (Tessavon::FxRack::classifyAlertButton (buttons[i]->getButtonText(), i), roles[i]);
        // The first button is one pixel taller than the other two.
        EXPECT_EQ (buttons[i]->getHeight(), i == 0 ? 25 : 24);
        EXPECT_EQ (buttons[i]->findColour (juce::TextButton::textColourOffId).getARGB(), texts[i]);
    }

    // Clicking Cancel must still call back, but the number it reports is not checked.
    buttons[2]->triggerClick();
    KestraTest::pumpMessagesUntil ([&] { return answer.has_value(); });
    EXPECT_TRUE (answer.has_value());
}
} // namespace
} // namespace PresetPromptAlertTest
