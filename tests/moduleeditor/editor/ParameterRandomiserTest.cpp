/*
 * Tests CppFxModuleEditor::randomiseParameters. It checks which parameters never move: switch-like
 * ids, locked parameters, locked step-sequencer steps, and targets of macros or automation slots.
 * It also checks how each move is drawn from the node's seeded generator and scaled by strength,
 * and what strengths 0, 1 and -1 do. valuesOf and setAll read or set every parameter of a
 * processor in getParameters order.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "parameters/MacroParameter.h"
#include "parameters/MappableParameter.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

namespace ParameterRandomiserTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;

// Values come in parameter order, so two snapshots compare element by element.
std::vector<float> valuesOf (const juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Uses setValueNotifyingHost, so listeners see every change.
void setAll (juce::AudioProcessor& processor, float value)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (value);
}

TEST (ParameterRandomiser, SwitchesNeverMoveAndANodeWithoutRackRandomises)
{
    // "enabled" counts only as a whole id or a whole "/" segment, since "device/enabledness" still
    // moves. "bypass" and "oversampling" match anywhere in the id, in any case.
    const juce::StringArray switches{"enabled",    "device/enabled",      "bypass",       "rowBypassed",
                                     "BYPASS_all", "enable_oversampling", "Oversampling", "modOVERSAMPLINGx"};
    auto extras = switches;
    extras.add ("device/enabledness");
    SyntheticModuleNode node (describe ({describedElement ("drive", ModuleUiElementInfo::slider, 0)}), extras);
    CppFxModuleEditor editor (node, nullptr);
    node.getRandom().setSeed (5);
    setAll (node, 0.5f);

    // Four full-strength runs give every switch repeated chances to move, so staying at 0.5 shows
    // it is exempt.
    for (int run = 0; run < 4; ++run)
        editor.randomiseParameters (1.0f);

    for (const auto& id : switches)
        EXPECT_EQ (node.parameter (id).getValue(), 0.5f) << id;

    EXPECT_NE (node.parameter ("drive").getValue(), 0.5f);
    EXPECT_NE (node.parameter ("device/enabledness").getValue(), 0.5f);
}

TEST (ParameterRandomiser, MovesFollowTheSeededGeneratorWithinTheRange)
{
    // A 20 to 220 range makes the move scale with the real range, not the normalised one.
    auto wide = describedElement ("frequency", ModuleUiElementInfo::slider, 0);
    wide.minimum = 20.0;
    wide.maximum = 220.0;
    SyntheticModuleNode node (describe ({wide, describedElement ("depth", ModuleUiElementInfo::slider, 1)}));
    CppFxModuleEditor editor (node, nullptr);
    // Normalised 0.25 is 20 + 0.25 * 200 = 70, the start value in the expected formula.
    node.parameter ("frequency").setValueNotifyingHost (0.25f);
    node.parameter ("depth").setValueNotifyingHost (0.9f);

    node.getRandom().setSeed (1234);
    // A generator with the same seed reproduces the editor's draws.
    juce::Random reference (1234);
    editor.randomiseParameters (0.3f);

    // One draw per parameter in parameter order: x + (2r - 1) * range * strength, kept in range.
    const auto r0 = reference.nextFloat();
    const auto r1 = reference.nextFloat();
    // For example, r0 = 0.75 gives 70 + 0.5 * 200 * 0.3 = 100, which is normalised (100 - 20) /
    // 200 = 0.4.
    const auto frequency = juce::jlimit (20.0f, 220.0f, 70.0f + (2.0f * r0 - 1.0f) * 200.0f * 0.3f);
    // From 0.9 with strength 0.3, any draw above 2/3 would pass 1 and is clamped there.
    const auto depth = juce::jlimit (0.0f, 1.0f, 0.9f + (2.0f * r1 - 1.0f) * 0.3f);
    EXPECT_NEAR (node.parameter ("frequency").getValue(), (frequency - 20.0f) / 200.0f, 1.0e-6);
    EXPECT_NEAR (node.parameter ("depth").getValue(), depth, 1.0e-6);
}

TEST (ParameterRandomiser, StrengthZeroResendsTheValuesAndStrengthOneStopsAtTheEnds)
{
    SyntheticModuleNode node (describe ({describedElement ("a", ModuleUiElementInfo::slider, 0),
                                         describedElement ("b", ModuleUiElementInfo::slider, 1),
                                         describedElement ("c", ModuleUiElementInfo::slider, 2)}));
    CppFxModuleEditor editor (node, nullptr);
    setAll (node, 0.6f);

    {
        GestureRecorder recorder (node);
        // Strength 0 still sends each parameter through a full gesture with its own value: one
        // begin, change and end per parameter.
        editor.randomiseParameters (0.0f);
        EXPECT_EQ (recorder.begins, 3);
        EXPECT_EQ (recorder.ends, 3);
        EXPECT_EQ (recorder.changes, 3);

        for (const auto value : recorder.values)
            EXPECT_NEAR (value, 0.6f, 1.0e-6);
    }

    node.getRandom().setSeed (99);
    int atEnds = 0;

    for (int run = 0; run < 20; ++run)
    {
        editor.randomiseParameters (1.0f);

        for (const auto value : valuesOf (node))
        {
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
            // At strength 1 from 0.6, any move larger than 0.4 either way is clamped, so values
            // exactly at 0 or 1 show the clamping.
            atEnds += (value == 0.0f || value == 1.0f) ? 1 : 0;
        }
    }

    EXPECT_GT (atEnds, 0);

    // -1 takes the knob's strength: at 0 nothing moves.
    const auto before = valuesOf (node);
    // A sync notification stores the knob's value before randomiseParameters reads it.
    editor.randomizeStrengthSlider.setValue (0.0, juce::sendNotificationSync);
    editor.randomiseParameters (-1.0f);
    EXPECT_EQ (valuesOf (node), before);
}

TEST (ParameterRandomiser, LockedParametersAndLockedStepsStay)
{
    juce::Array<ModuleUiElementInfo> elements{describedElement ("drive", ModuleUiElementInfo::slider, 0),
                                              describedElement ("tone", ModuleUiElementInfo::slider, 1)};

    for (const int number : {1, 2, 3})
    {
        // The steps sit at slots 5, 6 and 7, after the two plain sliders.
        auto step = describedElement ("step" + juce::String (number), ModuleUiElementInfo::slider, 4 + number);
        // Marking the steps as a circular step sequencer makes the editor create the sequencer's
        // lock button.
        step.customElement = "circular_step_sequencer";
        step.hasCustomElement = true;
        elements.add (step);
    }

    SyntheticModuleNode node (describe (elements));
    CppFxModuleEditor editor (node, nullptr);
    node.getRandom().setSeed (3);
    ASSERT_NE (editor.circularStepSequencerLockButton, nullptr);

    // The lock toggles are hidden (the Lock is off), yet a toggle that is on keeps its parameter.
    editor.parameterLockButtons[0]->setToggleState (true, juce::sendNotificationSync);
    ASSERT_FALSE (editor.parameterLockButtons[0]->isVisible());
    // One sequencer lock exempts all three steps.
    editor.circularStepSequencerLockButton->setToggleState (true, juce::sendNotificationSync);
    setAll (node, 0.5f);
    editor.randomiseParameters (1.0f);

    EXPECT_EQ (node.parameter ("drive").getValue(), 0.5f);
    EXPECT_NE (node.parameter ("tone").getValue(), 0.5f);

    for (const auto* id : {"step1", "step2", "step3"})
        EXPECT_EQ (node.parameter (id).getValue(), 0.5f) << id;

    // With the sequencer unlocked, every step moves.
    editor.circularStepSequencerLockButton->setToggleState (false, juce::sendNotificationSync);
    editor.randomiseParameters (1.0f);

    for (const auto* id : {"step1", "step2", "step3"})
        EXPECT_NE (node.parameter (id).getValue(), 0.5f) << id;
}

/** A host automation slot of the rack mapped to one module parameter. */
class FakeSlot : public Tessavon::MappableParameter
{
public:
    // Reports target as its mapped parameter until detachFromMappedParameter clears it; every
    // other override returns a fixed value or does nothing.
    explicit FakeSlot (juce::RangedAudioParameter* target)
        : MappableParameter (juce::ParameterID ("slot", 1), "Slot")
        , mapped (target)
    {
    }

    juce::RangedAudioParameter* getMappedParameter() const override { return mapped; }
    void detachFromMappedParameter() override { mapped = nullptr; }
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Slot"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}

    // Not owned; it points into the module's parameters.
    juce::RangedAudioParameter* mapped;
    juce::NormalisableRange<float> range;
};

TEST (ParameterRandomiser, TargetsOfMacrosAndAutomationSlotsStayUntilReleased)
{
    // A real plugin is needed because macros and their assignments live in its rack.
    const auto plugin = makePreparedPlugin();
    auto* rack = plugin->getFxRack();

    // A node with a parameter that a macro drives, and a free one to map to a slot.
    Tessavon::MacroParameter* macro = nullptr;
    juce::RangedAudioParameter *driven = nullptr, *free = nullptr;
    Tessavon::FxRack::FxModuleProcessor* node = nullptr;

    // Takes the first parameter driven by any macro, skipping switch-like ids, which would stay
    // put anyway and prove nothing.
    for (const auto& [typeId, candidate] : firstNodeOfEachType (*plugin))
    {
        for (auto* parameter : candidate->getAudioProcessor().getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || ranged->getParameterID().containsIgnoreCase ("bypass")
                || ranged->getParameterID().containsIgnoreCase ("oversampling")
                || ranged->getParameterID() == "device/enabled")
                continue;

            for (auto* candidateMacro : rack->getMacros())
                if (driven == nullptr && candidateMacro->hasAssignmentOf (ranged))
                    macro = candidateMacro, driven = ranged, node = candidate;
        }

        if (node != nullptr)
            break;
    }

    ASSERT_NE (node, nullptr);

    const auto drivenByAnyMacro = [rack] (juce::RangedAudioParameter* parameter)
    {
        for (auto* candidateMacro : rack->getMacros())
            if (candidateMacro->hasAssignmentOf (parameter))
                return true;

        return false;
    };

    // Picks the free, non-switch parameter with the most steps, so a random move is unlikely to
    // land back on its old value.
    for (auto* parameter : node->getAudioProcessor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && !drivenByAnyMacro (ranged) && !ranged->getParameterID().containsIgnoreCase ("bypass")
            && !ranged->getParameterID().containsIgnoreCase ("oversampling")
            && ranged->getParameterID() != "device/enabled"
            && (free == nullptr || ranged->getNumSteps() > free->getNumSteps()))
            free = ranged;

    ASSERT_NE (free, nullptr);
    auto* slot = new FakeSlot (free);
    rack->addParameter (slot);

    const auto editor = openEditor (*node);
    node->getRandom().setSeed (11);
    const auto drivenBefore = driven->getValue();
    const auto freeBefore = free->getValue();
    // While the macro drives one and the slot maps the other, neither moves.
    editor->randomiseParameters (1.0f);
    EXPECT_EQ (driven->getValue(), drivenBefore);
    EXPECT_EQ (free->getValue(), freeBefore);

    // Releasing both targets lets the next run move them.
    macro->removeAssignedParameter (driven, &node->getAudioProcessor(), true);
    slot->detachFromMappedParameter();
    ASSERT_FALSE (macro->hasAssignmentOf (driven));
    editor->randomiseParameters (1.0f);
    EXPECT_NE (driven->getValue(), drivenBefore);
    EXPECT_NE (free->getValue(), freeBefore);
}
} // namespace ParameterRandomiserTest
