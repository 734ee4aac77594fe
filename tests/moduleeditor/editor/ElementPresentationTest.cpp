/*
 * Checks how the module editor presents elements from a synthetic description. The cases are
 * fading value labels by slider style, which list styles get the list look or are swapped for
 * vertical buttons, unplaced and unknown elements, lock toggles kept in the node's state, and the
 * circular step sequencer built from custom step elements. Each test describes elements with
 * describedElement, wraps them in a SyntheticModuleNode and opens a CppFxModuleEditor on it. It
 * then reads the editor's parallel arrays and the backend's lookups. widget and hasLock are short
 * lookups into the backend's parameter components and the editor's lock map.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/ButtonListVertical.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ListLAF.h"
#include "moduleeditor/editor/ModuleSliderLabel.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "widgets/NoteLabelTranslator.h"

#include <gtest/gtest.h>

namespace ElementPresentationTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;

// Short names for the kind numbers used in the element lists below.
constexpr int slider = ModuleUiElementInfo::slider, list = ModuleUiElementInfo::list;

juce::Component* widget (CppFxModuleEditor& editor, const juce::String& id)
{
    return editor.backend->getParameterComponent (id);
}

bool hasLock (const CppFxModuleEditor& editor, const juce::String& id)
{
    // The lock map is keyed by parameter id, so a count of one means the element got a lock
    // toggle.
    return editor.parameterLockButtonsById.count (id) == 1;
}

TEST (ElementPresentation, ValueLabelsFollowTheSlidersStyle)
{
    // The capitalised ValueBox still counts as a value box here, as the null fading label below
    // shows.
    auto box = describedElement ("box", slider, 0, "ValueBox");
    auto note = describedElement ("note", slider, 1, "knobCenterFill");
    note.unit = "note";
    note.maximum = 127.0;
    auto plain = describedElement ("plain", slider, 2);
    plain.unit = "Hz";
    SyntheticModuleNode node (describe ({box, note, plain}));
    CppFxModuleEditor editor (node, nullptr);

    // disappearingLabels and their names run parallel to the slider elements in order, with a null
    // entry where no fading label is made.
    ASSERT_EQ (editor.disappearingLabels.size(), 3);
    EXPECT_EQ (editor.disappearingLabelNames, juce::StringArray ({"box", "note", "plain"}));

    // A value box shows the slider's own label and has no fading one.
    EXPECT_EQ (editor.disappearingLabels[0], nullptr);
    auto* ownBoxLabel = editor.backend->getValueLabel (box);
    EXPECT_EQ (ownBoxLabel->getParentComponent(), &editor);
    EXPECT_TRUE (ownBoxLabel->isVisible());

    // A fading label reads notes through its own copy of the slider label's translator.
    auto* noteLabel = editor.disappearingLabels[1];
    auto* ownNoteLabel = dynamic_cast<Tessavon::FxRack::ModuleSliderLabel*> (editor.backend->getValueLabel (note));
    ASSERT_NE (noteLabel, nullptr);
    EXPECT_NE (dynamic_cast<QZ::SliderLabel::NoteLabelTranslator*> (noteLabel->translator.get()), nullptr);
    // The fading label must own a separate translator instance rather than share the pointer of
    // the slider's own label; note text is limited to three characters.
    EXPECT_NE (noteLabel->translator.get(), ownNoteLabel->translator.get());
    EXPECT_EQ (noteLabel->maxTextLength, 3);

    auto* hertzLabel = editor.disappearingLabels[2];
    ASSERT_NE (hertzLabel, nullptr);
    // A plain unit gets no translator and is shown as a suffix instead.
    EXPECT_EQ (hertzLabel->translator, nullptr);
    EXPECT_EQ (hertzLabel->suffix, "Hz");
    EXPECT_FLOAT_EQ (hertzLabel->suffixGap, 0.1f);

    for (auto* label : {noteLabel, hertzLabel})
    {
        EXPECT_EQ (label->getParentComponent(), &editor);
        EXPECT_TRUE (label->isVisible());
    }
}

TEST (ElementPresentation, ListsAreStyledByTheExactListWords)
{
    // The names cover an empty style, a wrong-case list word and both button-list words.
    SyntheticModuleNode node (
        describe ({describedElement ("none", list, 0), describedElement ("capital", list, 1, "List"),
                   describedElement ("vertical", list, 2, "buttonListVertical"),
                   describedElement ("horizontal", list, 3, "buttonListHorizontal")}));
    CppFxModuleEditor editor (node, nullptr);

    const auto hasListLook = [&] (const char* id)
    { return dynamic_cast<Tessavon::FxRack::ListLAF*> (&widget (editor, id)->getLookAndFeel()) != nullptr; };
    // Only the empty style gets ListLAF; the match is on exact words, so "List" and
    // buttonListHorizontal do not.
    EXPECT_TRUE (hasListLook ("none"));
    EXPECT_FALSE (hasListLook ("capital"));
    EXPECT_FALSE (hasListLook ("horizontal"));

    // Only the vertical list is replaced by buttons.
    ASSERT_EQ (editor.buttonLists.size(), 1);
    auto* buttons = editor.buttonLists[0];
    EXPECT_NE (dynamic_cast<Tessavon::FxRack::ButtonListVertical*> (buttons), nullptr);
    // The buttons drive the original combo box, which stays registered as the parameter component
    // but is hidden, while the editor's id map and the backend's display lookup both point to the
    // buttons.
    EXPECT_EQ (buttons->getComboBox(), widget (editor, "vertical"));
    EXPECT_FALSE (widget (editor, "vertical")->isVisible());
    EXPECT_TRUE (buttons->isVisible());
    EXPECT_EQ (buttons->getParentComponent(), &editor);
    EXPECT_EQ (editor.componentsById["vertical"], buttons);
    EXPECT_EQ (editor.backend->getParameterDisplayComponent ("vertical"), buttons);

    // A horizontal button list gets no replacement: its combo box stays visible and is its own
    // display component.
    EXPECT_TRUE (widget (editor, "horizontal")->isVisible());
    EXPECT_EQ (editor.backend->getParameterDisplayComponent ("horizontal"), widget (editor, "horizontal"));

    // Every list gets a lock, the replaced one included.
    for (const auto* id : {"none", "capital", "vertical", "horizontal"})
        EXPECT_TRUE (hasLock (editor, id)) << id;
}

TEST (ElementPresentation, AnUnplacedElementIsOnlyShownAndAnUnknownKindOnlyLocked)
{
    // Slot -1 leaves the slider without a place; the other element uses the bare kind number 3.
    SyntheticModuleNode node (describe ({describedElement ("unplaced", slider, -1), describedElement ("other", 3, 0)}));
    CppFxModuleEditor editor (node, nullptr);

    for (const auto* id : {"unplaced", "other"})
    {
        SCOPED_TRACE (id);
        ASSERT_NE (widget (editor, id), nullptr);
        EXPECT_EQ (widget (editor, id)->getParentComponent(), &editor);
        EXPECT_TRUE (widget (editor, id)->isVisible());
        // Both are added to the editor and shown, but neither gets a slider look.
        EXPECT_EQ (dynamic_cast<Tessavon::FxRack::SliderLAF*> (&widget (editor, id)->getLookAndFeel()), nullptr);
    }

    // The unplaced slider gets no lock while the other element does; neither produces a fading
    // label or an element look.
    EXPECT_FALSE (hasLock (editor, "unplaced"));
    EXPECT_TRUE (hasLock (editor, "other"));
    EXPECT_TRUE (editor.disappearingLabels.isEmpty());
    EXPECT_TRUE (editor.elementLookAndFeels.isEmpty());
}

TEST (ElementPresentation, ALockToggleIsKeptWithTheNodesState)
{
    const auto description = describe ({describedElement ("frequencyLow", slider, 0)});
    SyntheticModuleNode node (description);
    juce::ValueTree saved;

    {
        // The editor lives only in this block, so the state is written while it exists. The
        // restore below uses a new node and a new editor, showing the toggle is kept with the node
        // rather than the editor.
        CppFxModuleEditor editor (node, nullptr);
        ASSERT_EQ (editor.parameterLockButtons.size(), 1);
        auto* lock = editor.parameterLockButtons[0];
        // The lock is named after the parameter id with a _Lock suffix and starts hidden and off,
        // and the two maps lead both ways between id and button.
        EXPECT_EQ (lock->getName(), "frequencyLow_Lock");
        EXPECT_FALSE (lock->isVisible());
        EXPECT_FALSE (lock->getToggleState());
        EXPECT_EQ (editor.parameterLockButtonsById["frequencyLow"], lock);
        EXPECT_EQ (editor.parameterLockIds[lock], "frequencyLow");

        // The state is written only after settle and a check that the toggle is now on.
        lock->triggerClick();
        settle (editor);
        ASSERT_TRUE (lock->getToggleState());
        saved = node.writeState();
    }

    SyntheticModuleNode restored (description);
    restored.readState (saved);
    CppFxModuleEditor next (restored, nullptr);
    EXPECT_TRUE (next.parameterLockButtons[0]->getToggleState());
}

// Builds a custom step toggle whose id is the name with spaces removed ("Step 10" becomes
// "Step10"), while name and label keep the spaces.
ModuleUiElementInfo step (const juce::String& name, int slot)
{
    auto info = describedElement (name.removeCharacters (" "), ModuleUiElementInfo::toggle, slot);
    info.name = info.label = name;
    info.hasCustomElement = true;
    info.customElement = "circular_step_sequencer";
    return info;
}

TEST (ElementPresentation, StepsAreOrderedNaturallyAndLookedByTheirPlace)
{
    // Listed as Step 10 in slot 3, then Step 2 in slot 5: text order and slot order would both put
    // Step 10 first, so Step 2 coming first shows the numbers are compared as numbers.
    auto description = describe ({step ("Step 10", 3), step ("Step 2", 5)});
    // Without this tag no sequencer is made, as the no-group row of the next test shows.
    description.featureTags.add ("circular_step_sequencer");
    SyntheticModuleNode node (description);
    node.addStepPositionSource();
    CppFxModuleEditor editor (node, nullptr);

    auto* sequencer = editor.circularStepSequencer.get();
    ASSERT_NE (sequencer, nullptr);
    ASSERT_EQ (sequencer->steps.size(), 2);
    EXPECT_EQ (sequencer->steps[0].info.name, "Step 2");
    // The first slot is that of the first step in sorted order, 5, not the lowest slot, 3.
    EXPECT_EQ (sequencer->firstStepUiSlot, 5);

    int index = 0;

    // Ids in sorted order: each button sits inside the sequencer, its look carries its index in
    // that order, and it has no lock.
    for (const auto* id : {"Step2", "Step10"})
    {
        SCOPED_TRACE (id);
        auto* button = widget (editor, id);
        EXPECT_EQ (button->getParentComponent(), sequencer);
        auto* look = dynamic_cast<Tessavon::FxRack::CircularStepButtonLAF*> (&button->getLookAndFeel());
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (look->getStepIndex(), index++);
        EXPECT_FALSE (hasLock (editor, id));
    }
}

TEST (ElementPresentation, OnlyTheFirstStepGroupMakesASequencerWhichRunsOnlyWithASource)
{
    // steps is the expected step count, or -1 when no sequencer should exist; only rows with a
    // positive count add the two step elements.
    const struct
    {
        const char* name;
        juce::StringArray groups;
        bool source;
        int steps; // -1: no sequencer
    } cases[]{
        {"no source", {"circular_step_sequencer"}, false, 2},
        {"named twice", {"circular_step_sequencer", "circular_step_sequencer"}, true, 2},
        {"no group", {}, true, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto description = describe ({describedElement ("rate", slider, 0)});

        if (c.steps > 0)
            description.elements.addArray ({step ("Step 1", 1), step ("Step 2", 2)});

        // The tags replace those set by describe, so the no-group row has none and the named-twice
        // row repeats the tag.
        description.featureTags = c.groups;
        SyntheticModuleNode node (description);

        if (c.source)
            node.addStepPositionSource();

        CppFxModuleEditor editor (node, nullptr);

        if (c.steps < 0)
        {
            EXPECT_EQ (editor.circularStepSequencer, nullptr);
            continue;
        }

        ASSERT_NE (editor.circularStepSequencer, nullptr);
        // A repeated tag still gives a single sequencer holding the two steps.
        EXPECT_EQ (editor.circularStepSequencer->steps.size(), c.steps);
        EXPECT_TRUE (editor.circularStepSequencer->isVisible());
        settle (editor);
        // With or without a position source, the current step reads -1 after settling.
        EXPECT_EQ (editor.circularStepSequencer->currentStep.load(), -1);
    }
}
} // namespace ElementPresentationTest
