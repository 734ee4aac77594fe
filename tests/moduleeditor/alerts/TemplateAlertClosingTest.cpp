/*
 * Shows four modal alerts through the look-and-feel: one for an editor, one for a child of it, one
 * for an unrelated component and one for no component. It then checks that
 * TemplateAlertWindow::closeAlertsOf(editor) removes only the first two. ShownAlert keeps a
 * SafePointer, which becomes null when its alert is deleted, and stores the result passed to the
 * modal callback. Alerts still open at the end are dismissed by hand and the message loop is
 * pumped until they are gone.
 */
#include "moduleeditor/AlertWindowLookAndFeelBase.h"
#include "moduleeditor/TemplateAlertWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace Tessavon::FxRack
{
namespace
{
/** A modal alert shown for the component, as the look-and-feel makes it; its answer once called back. */
struct ShownAlert
{
    // The cast assumes the look-and-feel builds a TemplateAlertWindow. The callback captures this,
    // so a ShownAlert must stay in place until its answer arrives.
    ShownAlert (AlertWindowLookAndFeelBase& look, juce::Component* shownFor)
    {
        alert = dynamic_cast<TemplateAlertWindow*> (
            look.createAlertWindow ("Overwrite Preset?", "", "Yes", "New Preset", "Cancel",
                                    juce::MessageBoxIconType::WarningIcon, 3, shownFor));
        // The last argument asks JUCE to delete the window when it is dismissed, which is what
        // turns the SafePointer null.
        alert->enterModalState (false, juce::ModalCallbackFunction::create ([this] (int result) { answer = result; }),
                                true);
    }

    juce::Component::SafePointer<juce::Component> alert;
    std::optional<int> answer;
};

TEST (TemplateAlertClosing, AComponentTakesOnlyTheAlertsShownForItOrInsideIt)
{
    AlertWindowLookAndFeelBase look;
    juce::Component editor, inside, elsewhere;
    editor.addAndMakeVisible (inside);

    ShownAlert forEditor (look, &editor), forInside (look, &inside), forElsewhere (look, &elsewhere),
        forNone (look, nullptr);
    // All four alerts must be modal at the same time before closing starts.
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 4);

    TemplateAlertWindow::closeAlertsOf (editor);

    // The pointers are null right after the call, with no pumping; the answers at 105 arrive only
    // through the message loop.
    EXPECT_EQ (forEditor.alert, nullptr) << "deleted at once";
    EXPECT_EQ (forInside.alert, nullptr);
    EXPECT_NE (forElsewhere.alert, nullptr);
    EXPECT_NE (forNone.alert, nullptr);
    KestraTest::pumpMessagesUntil ([&] { return forEditor.answer.has_value() && forInside.answer.has_value(); });
    EXPECT_EQ (forEditor.answer, std::optional<int> (0)) << "answered as dismissed";
    EXPECT_EQ (forInside.answer, std::optional<int> (0));
    EXPECT_FALSE (forElsewhere.answer.has_value());

    // Alerts left open would stay registered with the ModalComponentManager. Dismissing them with
    // 0 lets deleteWhenDismissed remove them once messages are pumped.
    for (auto* left : {&forElsewhere, &forNone})
        left->alert->exitModalState (0);

    KestraTest::pumpMessagesUntil ([&] { return forElsewhere.alert == nullptr && forNone.alert == nullptr; });
}
} // namespace
} // namespace Tessavon::FxRack
