/*
 * Tests FxModuleEditor's CppBackend. It checks how choice texts are cleaned and list values mapped
 * to items, and how writes from other threads collapse into one async update showing the last
 * values. It also checks that a dragged slider holds its place while its value callbacks still get
 * host values. Widget edits must be written back as begin/change/end gestures only when the value
 * changed, and UI elements must be listed by slot. mixedModule lists elements out of slot order,
 * so parameterComponents follows description order: 0 drive, 1 mode, 2 active. getUiElements
 * follows slots instead.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/CppBackend.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleThreadSafeButton.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <thread>

namespace CppBackendTest
{
using namespace KestraTest;
using Tessavon::FxRack::FxModuleEditor;
using CppBackend = Tessavon::FxRack::FxModuleEditor::CppBackend;

/** Counts its asynchronous updates. */
class CountingEditor : public FxModuleEditor
{
public:
    using FxModuleEditor::FxModuleEditor;

    void handleAsyncUpdate() override
    {
        ++updates;
        // Calls the base so the widgets are still updated; only the counting is added.
        FxModuleEditor::handleAsyncUpdate();
    }

    int updates = 0;
};

ModuleUiDescription mixedModule()
{
    auto mode = describedElement ("mode", ModuleUiElementInfo::list, 2);
    mode.choices = {"A", "B", "C", "D"};
    return describe ({describedElement ("drive", ModuleUiElementInfo::slider, 3), mode,
                      describedElement ("active", ModuleUiElementInfo::toggle, 0),
                      describedElement ("tone", ModuleUiElementInfo::slider, 1)});
}

TEST (CppBackend, ChoiceTextsAreShownCleaned)
{
    // Going by these cases, "name_" in any case is removed, "n" or "N" before a digit is dropped,
    // underscores become spaces, and surrounding spaces are trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"n1/16", "1/16"}, {"N1/4T", "1/4T"}, {"Name_Low_Cut", "Low Cut"},
        {"name_x", "x"},   {" a_b ", "a b"},  {"Off", "Off"}};

    for (const auto& [raw, shown] : cases)
        EXPECT_EQ (CppBackend::cleanChoiceText (raw), shown) << raw;

    auto mode = describedElement ("mode", ModuleUiElementInfo::list, 0);
    mode.choices = {"n1/16", "Name_Low_Cut", " a_b "};
    SyntheticModuleNode node (describe ({mode}));
    FxModuleEditor editor (node, nullptr);
    auto* box = dynamic_cast<juce::ComboBox*> (editor.parameterComponents[0]);
    ASSERT_EQ (box->getNumItems(), 3);
    EXPECT_EQ (box->getItemText (0), "1/16");
    EXPECT_EQ (box->getItemText (1), "Low Cut");
    EXPECT_EQ (box->getItemText (2), "a b");
    // Item ids start at 1, so the third item has id 3.
    EXPECT_EQ (box->getItemId (2), 3);
}

TEST (CppBackend, AListSelectsTheRoundedItemOfItsValue)
{
    // The cases fit scaling by 4 − 1 = 3, rounding and clamping to 0..3. For example, 0.5 → 1.5 →
    // 2, 0.49 → 1.47 → 1, and 1.7 → 5.1 → 3.
    const std::pair<double, int> cases[] = {{0.5, 2}, {0.49, 1}, {-0.3, 0}, {1.7, 3}, {0.0, 0}, {1.0, 3}};

    for (const auto& [value, index] : cases)
        EXPECT_EQ (CppBackend::itemIndexForValue (value, 4), index) << value;

    SyntheticModuleNode node (mixedModule());
    CountingEditor editor (node, nullptr);
    auto* box = dynamic_cast<juce::ComboBox*> (editor.parameterComponents[1]);

    for (const auto& [value, index] : cases)
    {
        // Index 1 is the mode list; settle runs the posted update before the selection is read.
        editor.backend->setParameterValueAsync (1, (float) value);
        settle (editor);
        EXPECT_EQ (box->getSelectedItemIndex(), index) << value;
    }
}

TEST (CppBackend, ChangesFromOtherThreadsCoalesceIntoOneUpdateShowingTheLastValues)
{
    SyntheticModuleNode node (mixedModule());
    CountingEditor editor (node, nullptr);
    // Settling first drains any updates left from construction, so the count starts from this
    // point.
    settle (editor);
    editor.updates = 0;

    std::thread host (
        [&node]
        {
            for (const float value : {0.1f, 0.2f, 0.7f})
                node.parameter ("drive").setValueNotifyingHost (value);

            node.parameter ("active").setValueNotifyingHost (1.0f);
            node.parameter ("mode").setValueNotifyingHost (1.0f);
        });
    // Joining before settling puts all five writes in place before the single update runs.
    host.join();
    settle (editor);

    EXPECT_EQ (editor.updates, 1);
    EXPECT_NEAR (dynamic_cast<juce::Slider*> (editor.parameterComponents[0])->getValue(), 0.7, 1.0e-6);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (editor.parameterComponents[2])->getToggleState());
    // The mode value 1.0 selects the last of the four items, index 3.
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (editor.parameterComponents[1])->getSelectedItemIndex(), 3);

    // A repeated value, or an index outside the parameters, triggers nothing.
    editor.backend->setParameterValueAsync (0, 0.7f);
    editor.backend->setParameterValueAsync (-1, 0.3f);
    editor.backend->setParameterValueAsync (4, 0.3f);
    EXPECT_FALSE (editor.isUpdatePending());
    settle (editor);
    EXPECT_EQ (editor.updates, 1);
}

TEST (CppBackend, ADraggedSliderKeepsItsPlaceWhileItsCallbacksGetTheValue)
{
    SyntheticModuleNode node (mixedModule());
    FxModuleEditor editor (node, nullptr);
    auto* slider = dynamic_cast<Tessavon::FxRack::ModuleThreadSafeSlider*> (editor.parameterComponents[0]);
    slider->setBounds (0, 0, 60, 60);
    std::vector<double> received;
    slider->valueCallbacks.add ([&received] (double value) { received.push_back (value); });

    // A mouse-down at the centre starts a drag, which getThumbBeingDragged reports as a thumb
    // index of 0 or more.
    slider->mouseDown (mouseEventAtCentre (*slider, leftButton));
    ASSERT_GE (slider->getThumbBeingDragged(), 0);
    const auto heldAt = slider->getValue();
    editor.backend->setParameterValueAsync (0, 0.9f);
    // Applies the pending values at once, with no message loop needed.
    editor.backend->applyPendingParameterValues();

    EXPECT_EQ (slider->getValue(), heldAt);
    ASSERT_FALSE (received.empty());
    EXPECT_FLOAT_EQ ((float) received.back(), 0.9f);

    // After release, the next host value moves the slider again.
    slider->mouseUp (mouseEventAtCentre (*slider, leftButton));
    editor.backend->setParameterValueAsync (0, 0.25f);
    editor.backend->applyPendingParameterValues();
    EXPECT_NEAR (slider->getValue(), 0.25, 1.0e-6);
}

TEST (CppBackend, WidgetsWriteTheirParameterInOneGestureAndOnlyWhenItChanges)
{
    SyntheticModuleNode node (mixedModule());
    FxModuleEditor editor (node, nullptr);
    auto* toggle = dynamic_cast<juce::Button*> (editor.parameterComponents[2]);
    auto* slider = dynamic_cast<juce::Slider*> (editor.parameterComponents[0]);
    auto* box = dynamic_cast<juce::ComboBox*> (editor.parameterComponents[1]);

    {
        GestureRecorder recorder (node);
        // sendNotificationSync lets the editor write the parameter before the call returns; each
        // toggle gives one begin/end pair with its own value.
        toggle->setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (node.parameter ("active").getValue(), 1.0f);
        toggle->setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (node.parameter ("active").getValue(), 0.0f);
        EXPECT_EQ (recorder.begins, 2);
        EXPECT_EQ (recorder.ends, 2);
        EXPECT_EQ (recorder.values, (std::vector<float>{1.0f, 0.0f}));
    }

    {
        GestureRecorder recorder (node);
        box->setSelectedItemIndex (2, juce::sendNotificationSync);
        // Item index 2 of four choices is written as 2 / 3 in normalised form.
        EXPECT_NEAR (node.parameter ("mode").getValue(), 2.0f / 3.0f, 1.0e-6);
        slider->setValue (0.4, juce::sendNotificationSync);
        EXPECT_NEAR (node.parameter ("drive").getValue(), 0.4f, 1.0e-6);
        EXPECT_EQ (recorder.begins, 2);
        EXPECT_EQ (recorder.ends, 2);
    }

    // Told again of an unchanged value, a widget sends nothing.
    GestureRecorder recorder (node);
    // The listener methods are called directly while each widget still matches its parameter, so
    // nothing is written.
    editor.sliderValueChanged (slider);
    editor.comboBoxChanged (box);
    editor.buttonClicked (toggle);
    EXPECT_EQ (recorder.begins, 0);
    EXPECT_EQ (recorder.changes, 0);
}

TEST (CppBackend, UiElementsAreListedBySlotAndNoneWhenEveryParameterIsHidden)
{
    // The extra "undescribed" parameter has no description and does not appear in the list below.
    SyntheticModuleNode node (mixedModule(), {"undescribed"});
    FxModuleEditor editor (node, nullptr);
    juce::StringArray order;

    for (const auto& entry : editor.backend->getUiElements())
        order.add (entry.info.parameterId);

    // Listed by slot: active 0, tone 1, mode 2, drive 3.
    EXPECT_EQ (order, juce::StringArray ({"active", "tone", "mode", "drive"}));

    auto hidden = mixedModule();

    for (auto& info : hidden.elements)
        info.isHidden = true;

    SyntheticModuleNode hiddenNode (hidden);
    FxModuleEditor hiddenEditor (hiddenNode, nullptr);
    EXPECT_TRUE (hiddenEditor.backend->getUiElements().isEmpty());

    // With every element hidden, each parameter index still has an entry, but both component and
    // label are null.
    for (int i = 0; i < hiddenEditor.parameterComponents.size(); ++i)
    {
        EXPECT_EQ (hiddenEditor.parameterComponents[i], nullptr);
        EXPECT_EQ (hiddenEditor.parameterLabels[i], nullptr);
    }
}
} // namespace CppBackendTest
