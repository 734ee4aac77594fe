/*
 * Tests the randomise controls the editor keeps in its node. The strength knob and the lock toggle
 * outlive the editor and travel through writeState and readState. Per-parameter lock toggles show
 * only while the lock is on and their widget is visible. The dice button randomises with the
 * knob's current strength.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/EditorBackend.h"

#include <gtest/gtest.h>

namespace SavedUiValuesTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;

// Three sliders at slots 0 to 2; a fresh copy is built for the restored node.
ModuleUiDescription threeKnobs()
{
    return describe ({describedElement ("drive", ModuleUiElementInfo::slider, 0),
                      describedElement ("tone", ModuleUiElementInfo::slider, 1),
                      describedElement ("mix", ModuleUiElementInfo::slider, 2)});
}

// Visibility in parameterLockButtons order, one entry per parameter.
juce::Array<bool> lockVisibility (const CppFxModuleEditor& editor)
{
    juce::Array<bool> visible;

    for (auto* lock : editor.parameterLockButtons)
        visible.add (lock->isVisible());

    return visible;
}

TEST (SavedUiValues, StrengthAndLockOutliveTheEditorAndTravelWithTheNodesState)
{
    SyntheticModuleNode node (threeKnobs());
    juce::ValueTree saved;

    {
        CppFxModuleEditor editor (node, nullptr);
        // Defaults: strength 0.2, lock off.
        EXPECT_DOUBLE_EQ (editor.randomizeStrengthSlider.getValue(), 0.2);
        EXPECT_FALSE (editor.randomLockButton.getToggleState());

        editor.randomizeStrengthSlider.setValue (0.65, juce::sendNotificationSync);
        editor.randomLockButton.setToggleState (true, juce::sendNotificationSync);
        // Sync notifications have stored both values in the node before its state is written.
        saved = node.writeState();
    }

    {
        // The same node reopened: the values come from the node, not from the destroyed editor.
        CppFxModuleEditor reopened (node, nullptr);
        EXPECT_DOUBLE_EQ (reopened.randomizeStrengthSlider.getValue(), 0.65);
        EXPECT_TRUE (reopened.randomLockButton.getToggleState());
    }

    // A fresh node given only the saved state shows the values travel with that state.
    SyntheticModuleNode restoredNode (threeKnobs());
    restoredNode.readState (saved);
    CppFxModuleEditor restored (restoredNode, nullptr);
    EXPECT_DOUBLE_EQ (restored.randomizeStrengthSlider.getValue(), 0.65);
    EXPECT_TRUE (restored.randomLockButton.getToggleState());
}

TEST (SavedUiValues, LockTogglesFollowTheLockAndTheirWidgets)
{
    SyntheticModuleNode node (threeKnobs());

    {
        CppFxModuleEditor editor (node, nullptr);
        // With the lock off, every toggle is hidden.
        EXPECT_EQ (lockVisibility (editor), juce::Array<bool> ({false, false, false}));

        editor.randomLockButton.setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (lockVisibility (editor), juce::Array<bool> ({true, true, true}));

        // A widget a switcher hid keeps its lock toggle hidden while the lock is on.
        editor.backend->getParameterComponent ("tone")->setVisible (false);
        // Called explicitly after hiding the widget, so the toggles are recomputed from the new
        // widget visibility.
        editor.updateRandomLockButtons();
        EXPECT_EQ (lockVisibility (editor), juce::Array<bool> ({true, false, true}));

        // Turning the lock off hides every toggle, whatever its widget's state.
        editor.randomLockButton.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (lockVisibility (editor), juce::Array<bool> ({false, false, false}));

        editor.randomLockButton.setToggleState (true, juce::sendNotificationSync);
        // Left on for the reopened editor: the lock, plus the first parameter's own toggle.
        editor.parameterLockButtons[0]->setToggleState (true, juce::sendNotificationSync);
    }

    // Reopened with the lock left on: the toggles show at once, and each keeps its own state.
    CppFxModuleEditor reopened (node, nullptr);
    EXPECT_EQ (lockVisibility (reopened), juce::Array<bool> ({true, true, true}));
    EXPECT_TRUE (reopened.parameterLockButtons[0]->getToggleState());
    EXPECT_FALSE (reopened.parameterLockButtons[1]->getToggleState());
}

TEST (SavedUiValues, TheDiceUsesTheKnobsCurrentStrength)
{
    SyntheticModuleNode node (threeKnobs());
    CppFxModuleEditor editor (node, nullptr);

    for (auto* parameter : node.getParameters())
        parameter->setValueNotifyingHost (0.5f);

    editor.randomizeStrengthSlider.setValue (0.0, juce::sendNotificationSync);
    // triggerClick delivers the click through the message loop, so the queue is flushed before
    // values are read.
    editor.randomizeButton.triggerClick();
    ASSERT_TRUE (flushMessages());

    for (auto* parameter : node.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.5f);

    editor.randomizeStrengthSlider.setValue (1.0, juce::sendNotificationSync);
    editor.randomizeButton.triggerClick();
    ASSERT_TRUE (flushMessages());

    int moved = 0;

    for (auto* parameter : node.getParameters())
        moved += parameter->getValue() != 0.5f ? 1 : 0;

    // At strength 1 from 0.5, all three parameters move.
    EXPECT_EQ (moved, 3);
}
} // namespace SavedUiValuesTest
