/*
 * Tests CircularStepSequencer, which sorts step toggles by name, places them on a circle and marks
 * the current step. The current step is read from the last sample of each audio block, given
 * directly or pushed by a meter source. StepFixture owns the buttons and passes non-owning
 * pointers with their element info to setSteps. The sequencer gives each button a
 * CircularStepButtonLAF for its place on the circle. Other tests check positions against circle
 * geometry, the sample-to-step mapping on the audio path with no allocation or locking, and that
 * CppFxModuleEditor gathers tagged step toggles into one sequencer fed by the node's step source.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/CircularStepButtonLAF.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "modules/dsp/AllocationCounter.h"
#include "plugin/LockCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CircularStepSequencerTest
{
using namespace KestraTest;
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::CircularStepSequencer;
using Tessavon::FxRack::CppFxModuleEditor;

/** Steps named "Step 1" ... "Step n" in the given order of numbers, each with a toggle. */
struct StepFixture
{
    explicit StepFixture (const std::vector<int>& numbers, const juce::StringArray& extraNames = {})
    {
        juce::Array<CircularStepSequencer::StepEntry> entries;

        for (const auto number : numbers)
            entries.add (makeStep ("Step " + juce::String (number)));

        for (const auto& name : extraNames)
            entries.add (makeStep (name));

        sequencer.setSteps (entries);
    }

    CircularStepSequencer::StepEntry makeStep (const juce::String& name)
    {
        // OwnedArray::add returns the raw pointer and keeps ownership; the sequencer is given the
        // pointer only.
        auto* button = buttons.add (new juce::ToggleButton (name));
        ModuleUiElementInfo info;
        info.name = name;
        info.parameterId = "steps/" + name;
        // uiOrder follows creation order, 11, 12, ..., not the step numbers, so the sort by name
        // can be told apart from any sort by slot.
        info.uiOrder = 10 + buttons.size();
        return {button, info};
    }

    // This body runs before any member is destroyed, so the buttons drop their look-and-feel while
    // the sequencer still exists. The sequencer, declared last, is destroyed before the buttons.
    ~StepFixture()
    {
        for (auto* button : buttons)
            button->setLookAndFeel (nullptr);
    }

    juce::OwnedArray<juce::ToggleButton> buttons;
    QZ::Meters::Processor source;
    // Takes the address of source, which is declared earlier and so is destroyed after the
    // sequencer.
    CircularStepSequencer sequencer{CategoryColourScheme::forCategory ("Dynamics"), &source};
};

TEST (CircularStepSequencer, EightStepsSitOnTheCircleFromHalfAStepPastTheTop)
{
    StepFixture fixture ({1, 2, 3, 4, 5, 6, 7, 8});
    fixture.sequencer.setSize (200, 200);

    // m = 24, r = 76, s = 19, centre (100, 100); step i at (i + 0.5) * 45 degrees clockwise from the top.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        // On screen y grows downwards, so −90° is the top and increasing angles run clockwise;
        // 22.5° is half of a 45° step.
        const auto angle = juce::degreesToRadians (-90.0 + 22.5 + 45.0 * i);
        const auto bounds = fixture.sequencer.steps[i].button->getBounds();
        EXPECT_EQ (bounds.getWidth(), 19);
        EXPECT_EQ (bounds.getHeight(), 19);
        // Each button's centre is on the circle, so its corner is half its 19 px size, 9.5, up and
        // to the left of that point.
        EXPECT_EQ (bounds.getX(), juce::roundToInt (100.0 + 76.0 * std::cos (angle) - 9.5));
        EXPECT_EQ (bounds.getY(), juce::roundToInt (100.0 + 76.0 * std::sin (angle) - 9.5));
    }

    // Worked numbers for i = 0 at −67.5°: x = 100 + 76 × 0.383 − 9.5 ≈ 119.6 → 120, and y = 100 −
    // 76 × 0.924 − 9.5 ≈ 20.3 → 20.
    EXPECT_EQ (fixture.sequencer.steps[0].button->getBounds(), juce::Rectangle<int> (120, 20, 19, 19));
}

TEST (CircularStepSequencer, AWideSequencerUsesItsHeight)
{
    StepFixture fixture ({1, 2, 3, 4, 5, 6, 7, 8});
    // At 300 × 100 the circle is sized from the 100 px height and centred on the component at
    // (150, 50).
    fixture.sequencer.setSize (300, 100);

    for (const auto& step : fixture.sequencer.steps)
    {
        const auto bounds = step.button->getBounds();
        EXPECT_EQ (bounds.getWidth(), 4);
        EXPECT_EQ (bounds.getHeight(), 4);
        EXPECT_NEAR (bounds.toFloat().getCentre().getDistanceFrom ({150.0f, 50.0f}), 14.0f, 1.0f);
    }
}

TEST (CircularStepSequencer, StepsFollowTheNaturalOrderOfTheirNamesWithoutRegardToCase)
{
    // The numbers come shuffled, and a lower-case "step 2" is added. Natural order puts 2 before
    // 10, and case is ignored, so the two "2" names tie and either order is accepted.
    StepFixture fixture ({12, 3, 1, 10, 2, 11, 5, 4, 9, 6, 8, 7}, {"step 2"});
    juce::StringArray order;

    for (const auto& step : fixture.sequencer.steps)
        order.add (step.info.name);

    ASSERT_EQ (order.size(), 13);
    EXPECT_EQ (order[0], "Step 1");
    EXPECT_TRUE ((order[1] == "Step 2" && order[2] == "step 2") || (order[1] == "step 2" && order[2] == "Step 2"));

    for (int number = 3; number <= 12; ++number)
        EXPECT_EQ (order[number], "Step " + juce::String (number));

    // Step 1 was created third, so its uiOrder is 13, and firstStepUiSlot takes that value rather
    // than the smallest slot created.
    EXPECT_EQ (fixture.sequencer.firstStepUiSlot, fixture.sequencer.steps[0].info.uiOrder);

    // Every present button is a child with the look of its place on the circle.
    for (int i = 0; i < fixture.sequencer.steps.size(); ++i)
    {
        auto* button = fixture.sequencer.steps[i].button;
        EXPECT_EQ (button->getParentComponent(), &fixture.sequencer);
        auto* look = dynamic_cast<Tessavon::FxRack::CircularStepButtonLAF*> (&button->getLookAndFeel());
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (look->getStepIndex(), i);
    }
}

TEST (CircularStepSequencer, ThePushedLastSampleMarksTheStepWithoutAllocatingOrLocking)
{
    StepFixture fixture ({1, 2, 3, 4, 5});
    // Each pair is a last sample and the expected step among five. As the cases show, halves go to
    // the even step (2.5 → 2, 3.5 → 4) and −0.4 gives 0. Values outside 0..4, NaN and 1e12 give
    // −1.
    const std::pair<double, int> cases[] = {{2.5, 2},  {3.5, 4}, {-0.4, 0},           {-1.0, -1},
                                            {5.0, -1}, {4.4, 4}, {std::nan (""), -1}, {1.0e12, -1}};

    juce::AudioBuffer<double> doubles (1, 64);
    juce::AudioBuffer<float> floats (1, 64);
    doubles.clear();
    floats.clear();

    for (const auto& [sample, step] : cases)
    {
        SCOPED_TRACE (sample);
        // Only the last sample, index 63, decides the step; every earlier sample stays 0.
        doubles.setSample (0, 63, sample);
        floats.setSample (0, 63, (float) sample);

        // Both counters span the double path through source and the direct float call to newBlock.
        const AllocationCounter allocations;
        const LockCounter locks;
        fixture.source.pushBlockToListeners (doubles);
        const auto fromDoubles = fixture.sequencer.currentStep.load();
        fixture.sequencer.newBlock (floats);
        const auto fromFloats = fixture.sequencer.currentStep.load();
        EXPECT_EQ (allocations.getCount(), 0);
        EXPECT_EQ (locks.getLocks() + locks.getTries(), 0);

        EXPECT_EQ (fromDoubles, step);
        EXPECT_EQ (fromFloats, step);
    }

    // An empty block changes nothing.
    fixture.sequencer.currentStep = 3;
    fixture.sequencer.newBlock (juce::AudioBuffer<double> (1, 0));
    EXPECT_EQ (fixture.sequencer.currentStep.load(), 3);
}

TEST (CircularStepSequencer, TheEditorGathersTheStepGroupIntoOneSequencerWithAHiddenLock)
{
    juce::Array<ModuleUiElementInfo> elements{describedElement ("rate", ModuleUiElementInfo::slider, 0)};

    for (const int number : {10, 2, 1})
    {
        // uiOrder is 5 + number, giving slots 15, 7 and 6. Step 1's slot 6 is the smallest and is
        // expected as firstStepUiSlot.
        auto step = describedElement ("step" + juce::String (number), ModuleUiElementInfo::toggle, 5 + number);
        step.name = step.label = "Step " + juce::String (number);
        step.customElement = "circular_step_sequencer";
        step.hasCustomElement = true;
        elements.add (step);
    }

    auto description = describe (elements);
    description.featureTags.add ("circular_step_sequencer");
    SyntheticModuleNode node (description);
    // Gives the node the step meter that is pushed to at the end of the test.
    node.addStepPositionSource();
    CppFxModuleEditor editor (node, nullptr);

    ASSERT_NE (editor.circularStepSequencer, nullptr);
    const auto& steps = editor.circularStepSequencer->steps;
    ASSERT_EQ (steps.size(), 3);
    // The parameter ids are sorted naturally: step1, step2, step10.
    EXPECT_EQ (steps[0].info.parameterId, "step1");
    EXPECT_EQ (steps[1].info.parameterId, "step2");
    EXPECT_EQ (steps[2].info.parameterId, "step10");
    EXPECT_EQ (editor.circularStepSequencer->firstStepUiSlot, 6);
    EXPECT_TRUE (editor.circularStepSequencer->isVisible());

    // The steps get no lock toggles of their own; the sequencer's one stays hidden.
    EXPECT_EQ (editor.parameterLockButtons.size(), 1);
    ASSERT_NE (editor.circularStepSequencerLockButton, nullptr);
    EXPECT_EQ (editor.circularStepSequencerLockButton->getName(), "Circular Step Sequencer Lock");
    EXPECT_FALSE (editor.circularStepSequencerLockButton->isVisible());
    // Turning the random lock on still leaves the sequencer's lock hidden.
    editor.randomLockButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (editor.circularStepSequencerLockButton->isVisible());

    // The node's step source reaches the sequencer.
    juce::AudioBuffer<double> block (1, 16);
    block.clear();
    // Last sample 2.0 maps to step 2, so the pushed block must reach the sequencer in the same
    // call.
    block.setSample (0, 15, 2.0);
    node.getStepSequencerMeter()->pushBlockToListeners (block);
    EXPECT_EQ (editor.circularStepSequencer->currentStep.load(), 2);
}
} // namespace CircularStepSequencerTest
