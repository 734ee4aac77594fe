/*
 * Tests how a MacroAssignableParameter maps a macro's position onto one target parameter. It
 * covers the range a new assignment starts with, inverted and direct mappings, list maps for list
 * and button macros, and writing to and restoring from a ValueTree node. Every test starts from
 * the fixture's gain target (-60..0, interval 0.1), steps target (0..10, interval 1) and macro at
 * index 0. Tests that add the assignment through the macro let setValueNotifyingHost push values
 * into the target. Restore tests build nodes by hand to check the fallbacks for missing,
 * non-finite or inconsistent stored values.
 */
#include "parameters/MacroAssignableParameter.h"
#include "MacroTestFakes.h"
#include "parameters/MappingCurve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using namespace Tessavon;
using KestraTest::makeTarget;

namespace
{
class MacroAssignableParameterTest : public ::testing::Test, protected KestraTest::MacroFixture
{
protected:
    // The 0.1f interval comes back later as the full-range interval, both when written and when
    // restored as a fallback.
    std::unique_ptr<juce::AudioParameterFloat> gain = makeTarget ("gain", -60.0f, 0.0f, 0.1f);
    // Whole steps from 0 to 10, so evenly spaced list-map entries snap to tenths: a third becomes
    // 3.33, which is held to 3 and stored as 0.3.
    std::unique_ptr<juce::AudioParameterFloat> steps = makeTarget ("steps", 0.0f, 10.0f, 1.0f);
    std::unique_ptr<MacroParameter> macro = makeMacro (0);

    // Collects names by index, in the node's stored order, so the write test can check that order
    // and not just whether each name is present.
    static std::vector<juce::Identifier> propertyNames (const juce::ValueTree& node)
    {
        std::vector<juce::Identifier> names;

        for (int i = 0; i < node.getNumProperties(); ++i)
            names.push_back (node.getPropertyName (i));

        return names;
    }
};
} // namespace

TEST_F (MacroAssignableParameterTest, NewAssignmentCoversTheWholeTargetRange)
{
    // Normalised 0.5 on -60..0 is -30 dB. Only the assignment built with the extra true argument
    // takes that as its range start.
    gain->setValueNotifyingHost (0.5f);
    MacroAssignableParameter fromStart (macro.get(), gain.get(), nullptr);
    MacroAssignableParameter fromCurrent (macro.get(), gain.get(), nullptr, true);

    EXPECT_EQ (fromStart.getRangeStart(), -60.0f);
    EXPECT_EQ (fromStart.getRangeEnd(), 0.0f);
    EXPECT_FLOAT_EQ (fromCurrent.getRangeStart(), -30.0f);
    // A fresh assignment on a knob macro is neither direct nor given a list map.
    EXPECT_FALSE (fromStart.isDirectMapping());
    EXPECT_TRUE (fromStart.getListMap().empty());
}

TEST_F (MacroAssignableParameterTest, InvertedRangeLowersTheTargetAsTheMacroRises)
{
    auto* assignment = macro->addAssignedParameter (gain.get(), nullptr);
    // The stored range runs backwards. At macro 0.25 the target is 0 + 0.25 * (-60 - 0) = -15 dB,
    // as the loop below checks.
    assignment->setRange (0.0f, -60.0f);

    for (const auto& [position, decibels] : {std::pair{0.0f, 0.0f}, {0.25f, -15.0f}, {1.0f, -60.0f}})
    {
        macro->setValueNotifyingHost (position);
        EXPECT_NEAR (gain->get(), decibels, 0.01f) << position;
    }
}

TEST_F (MacroAssignableParameterTest, DirectMappingCarriesTheMacrosRealValue)
{
    auto wide = makeTarget ("wide", 0.0f, 400.0f);
    auto* assignment = macro->addAssignedParameter (wide.get(), nullptr);
    assignment->setRange (50.0f, 250.0f);
    assignment->setDirectMapping (true);
    // The skew of 0.5 makes the knob show 100 * 0.25^(1/0.5) = 6.25 at normalised 0.25.
    macro->setKnobRange (0.0, 100.0, 0.01, 0.5);

    macro->setValueNotifyingHost (0.25f); // the skewed knob shows 6.25 here
    // Direct mapping scales the knob's real value by the range span over the knob span, (250 - 50)
    // / (100 - 0) = 2, from the range start: 50 + 6.25 * 2 = 62.5.
    EXPECT_NEAR (wide->get(), 50.0f + 6.25f * 2.0f, 0.01f);

    assignment->setDirectMapping (false);
    macro->setValueNotifyingHost (0.25f);
    // Without direct mapping the normalised position is used: 50 + 0.25 * 200 = 100.
    EXPECT_NEAR (wide->get(), 100.0f, 0.01f);
    macro->removeAssignedParameter (wide.get(), nullptr, false);
}

TEST_F (MacroAssignableParameterTest, ListAndButtonMacrosGetEvenlySpacedLegalTargetValues)
{
    macro->setListItems ({"a", "b", "c", "d"});
    macro->setType (MacroParameter::list);
    auto* assignment = macro->addAssignedParameter (steps.get(), nullptr);
    // Four items give 0, 1/3, 2/3 and 1. On the steps target these become 0, 3, 7 and 10, stored
    // normalised.
    EXPECT_THAT (assignment->getListMap(), ::testing::ElementsAre (0.0f, 0.3f, 0.7f, 1.0f));

    macro->setValueNotifyingHost (macro->getValueForText ("c"));
    // "c" is item index 2, whose map entry 0.7 lands on step 7.
    EXPECT_EQ (steps->get(), 7.0f);

    macro->setListItems ({"a", "b", "c", "d", "e"});
    // Changing the macro's items gives the existing assignment one map entry per item.
    EXPECT_EQ (assignment->getListMap().size(), 5u);

    auto button = makeMacro (1);
    button->setType (MacroParameter::button);
    EXPECT_THAT (button->addAssignedParameter (gain.get(), nullptr)->getListMap(), ::testing::ElementsAre (0.0f, 1.0f));
    button->setValueNotifyingHost (1.0f);
    // A pressed button uses map entry 1.0, the top of gain's range, which is 0 dB.
    EXPECT_EQ (gain->get(), 0.0f);
    button->removeAllAssignedParameters();
    // With its last assignment gone, the button no longer counts as added to the plugin.
    EXPECT_FALSE (button->isAddedToPlugin());
}

TEST_F (MacroAssignableParameterTest, MappingSurvivesWriteAndRestore)
{
    macro->setType (MacroParameter::button);
    auto* original = macro->addAssignedParameter (gain.get(), nullptr);
    // Every field is set away from its default so that the round trip shows each one was stored.
    original->getCurve().setType (2);
    original->getCurve().setSlope (37.0f);
    original->getCurve().setMirror (true);
    original->setRange (-6.0f, -48.0f);
    original->setDirectMapping (true);
    original->setListMap ({0.25f, 0.75f});

    juce::ValueTree node{"PARAM"};
    original->writeToTree (node);

    const std::vector<juce::Identifier> expectedOrder{
        "macroParameterCurveType",      "macroParameterCurveSlope",   "macroParameterCurveMirror",
        "macroParameterFullRangeStart", "macroParameterFullRangeEnd", "macroParameterFullRangeInterval",
        "macroParameterRangeStart",     "macroParameterRangeEnd",     "macroParameterRangeInterval",
        "macroParameterDirectMapping",  "macroParameterListMap"};
    EXPECT_EQ (propertyNames (node), expectedOrder);
    // The interval is written as the widened float 0.1f, so it is compared against (double) 0.1f
    // and not against 0.1.
    EXPECT_EQ ((double) node["macroParameterFullRangeInterval"], (double) 0.1f);

    MacroAssignableParameter restored (macro.get(), gain.get(), nullptr);
    restored.restoreFromTree (node);

    // Type and mirror are read from the first curve segment and the slope from the second.
    EXPECT_EQ (MappingCurve::limitType (restored.getCurve().getFirst().getType()), 2);
    EXPECT_EQ (restored.getCurve().getSecond().getSlope(), 37.0f);
    EXPECT_EQ (restored.getCurve().getFirst().getMirror(), 1.0f);
    EXPECT_EQ (restored.getRangeStart(), -6.0f);
    EXPECT_EQ (restored.getRangeEnd(), -48.0f);
    EXPECT_TRUE (restored.isDirectMapping());
    EXPECT_THAT (restored.getListMap(), ::testing::ElementsAre (0.25f, 0.75f));
    // No full range is set before writing, so the restored one equals gain's -60..0.
    EXPECT_EQ (restored.getFullRange().start, -60.0f);
    EXPECT_EQ (restored.getFullRange().end, 0.0f);

    juce::ValueTree rewritten{"PARAM"};
    restored.writeToTree (rewritten);
    // A node rewritten from the restored assignment matches the original, so restoring loses
    // nothing that writing stored.
    EXPECT_TRUE (rewritten.isEquivalentTo (node));
}

TEST_F (MacroAssignableParameterTest, MissingPropertiesTakeTheirFallbacks)
{
    MacroAssignableParameter assignment (macro.get(), steps.get(), nullptr);
    assignment.getCurve().setType (3);
    assignment.getCurve().setMirror (true);
    assignment.setListMap ({0.5f});

    // An empty node resets each value set above instead of leaving it. The range goes back to the
    // steps target's 0..10.
    assignment.restoreFromTree (juce::ValueTree{"PARAM"});

    EXPECT_EQ (assignment.getCurve().getFirst().getType(), 0.0f);
    EXPECT_EQ (assignment.getCurve().getFirst().getMirror(), 0.0f);
    EXPECT_EQ (assignment.getRangeStart(), 0.0f);
    EXPECT_EQ (assignment.getRangeEnd(), 10.0f);
    EXPECT_TRUE (assignment.getListMap().empty());
    EXPECT_FALSE (assignment.isDirectMapping());

    juce::ValueTree written{"PARAM"};
    assignment.writeToTree (written);
    EXPECT_TRUE (written.hasProperty ("macroParameterListMap"));
    // An empty list map still writes its property, as a void value.
    EXPECT_TRUE (written["macroParameterListMap"].isVoid());
}

TEST_F (MacroAssignableParameterTest, InvalidStoredFullRangeFallsBackToTheTargetsRange)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        double start, end, interval;
        bool valid;
    };

    // Equal ends, a reversed range, a negative interval and a NaN start are rejected. A zero
    // interval is accepted.
    for (const auto& c : {Case{-20.0, -20.0, 0.1, false}, Case{0.0, -20.0, 0.1, false}, Case{-20.0, 0.0, -1.0, false},
                          Case{nan, 0.0, 0.1, false}, Case{-20.0, 0.0, 0.5, true}, Case{-20.0, 0.0, 0.0, true}})
    {
        juce::ValueTree node{"PARAM"};
        node.setProperty ("macroParameterFullRangeStart", c.start, nullptr);
        node.setProperty ("macroParameterFullRangeEnd", c.end, nullptr);
        node.setProperty ("macroParameterFullRangeInterval", c.interval, nullptr);

        MacroAssignableParameter assignment (macro.get(), gain.get(), nullptr);
        assignment.restoreFromTree (node);
        const auto& full = assignment.getFullRange();

        // A rejected full range is replaced as a whole by gain's -60..0 with interval 0.1.
        EXPECT_EQ (full.start, c.valid ? (float) c.start : -60.0f) << c.start << " " << c.end << " " << c.interval;
        EXPECT_EQ (full.end, c.valid ? (float) c.end : 0.0f);
        EXPECT_EQ (full.interval, c.valid ? (float) c.interval : 0.1f);
        // No range start is stored, so it follows the restored full range's start.
        EXPECT_EQ (assignment.getRangeStart(), full.start);
    }
}

TEST_F (MacroAssignableParameterTest, MissingDirectMappingIsOnWhenTheRangeMatchesTheMacros)
{
    auto wide = makeTarget ("wide", -200.0f, 200.0f);

    struct Case
    {
        double start, end;
        bool direct;
    };

    // The macro's knob range is 0..100. Ends 0.005 off still count as a match, 0.02 off does not,
    // and a reversed range never does.
    for (const auto& c :
         {Case{0.0, 100.0, true}, Case{0.005, 99.995, true}, Case{0.02, 100.0, false}, Case{100.0, 0.0, false}})
    {
        juce::ValueTree node{"PARAM"};
        node.setProperty ("macroParameterRangeStart", c.start, nullptr);
        node.setProperty ("macroParameterRangeEnd", c.end, nullptr);

        MacroAssignableParameter assignment (macro.get(), wide.get(), nullptr);
        assignment.restoreFromTree (node);
        // The direct-mapping property is absent, so the flag is inferred from the stored range.
        EXPECT_EQ (assignment.isDirectMapping(), c.direct) << c.start << " " << c.end;
    }
}

TEST_F (MacroAssignableParameterTest, StoredListMapsAreLimitedAndEmptyOnesGetDefaults)
{
    macro->setListItems ({"a", "b", "c"});
    macro->setType (MacroParameter::list);

    juce::ValueTree node{"PARAM"};
    node.setProperty ("macroParameterListMap", juce::Array<juce::var>{1.5, -0.2, 0.4}, nullptr);
    MacroAssignableParameter assignment (macro.get(), steps.get(), nullptr);
    assignment.restoreFromTree (node);
    // Stored entries are held to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
    EXPECT_THAT (assignment.getListMap(), ::testing::ElementsAre (1.0f, 0.0f, 0.4f));

    node.setProperty ("macroParameterListMap", "not a list", nullptr);
    assignment.restoreFromTree (node);
    // A value that is not an array gives the evenly spaced default for three items: 0, 0.5 and 1.
    EXPECT_THAT (assignment.getListMap(), ::testing::ElementsAre (0.0f, 0.5f, 1.0f));
}

TEST_F (MacroAssignableParameterTest, WithoutTargetNothingIsApplied)
{
    MacroAssignableParameter assignment (macro.get(), nullptr, nullptr);
    // With no target, both apply calls leave the range at its default 0..1.
    assignment.applyMacroValue (macro->getNormalisableRange(), 0.5f);
    assignment.applyListValue (0.5f, MacroParameter::list);
    EXPECT_EQ (assignment.getRangeStart(), 0.0f);
    EXPECT_EQ (assignment.getRangeEnd(), 1.0f);
}

TEST_F (MacroAssignableParameterTest, StoredRangesThatAreNotFiniteFallBackAndTheTargetStaysWithinItsRange)
{
    const auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        double start, end;
        float expectedStart, expectedEnd;
    };

    // The target's range is -60..0 dB; 1e308 is held to the largest float, 3e38 fits one.
    const auto largest = std::numeric_limits<float>::max();

    // Every case runs both with and without direct mapping, since the two paths compute the target
    // value differently.
    for (const auto direct : {false, true})
        for (const auto& c : {Case{infinity, -10.0, -60.0f, -10.0f}, Case{-10.0, -infinity, -10.0f, 0.0f},
                              Case{std::numeric_limits<double>::quiet_NaN(), 1e308, -60.0f, largest},
                              Case{-1e308, -1e308, -largest, -largest}, Case{-3e38, 3e38, -3e38f, 3e38f}})
        {
            SCOPED_TRACE (testing::Message() << c.start << " to " << c.end << (direct ? ", direct" : ""));
            juce::ValueTree node{"PARAM"};
            node.setProperty ("macroParameterRangeStart", c.start, nullptr);
            node.setProperty ("macroParameterRangeEnd", c.end, nullptr);
            node.setProperty ("macroParameterDirectMapping", direct, nullptr);

            // The assignment is removed at the end of each round, so this call makes a fresh one
            // rather than returning the existing assignment.
            auto* assignment = macro->addAssignedParameter (gain.get(), nullptr);
            assignment->restoreFromTree (node);
            EXPECT_EQ (assignment->getRangeStart(), c.expectedStart);
            EXPECT_EQ (assignment->getRangeEnd(), c.expectedEnd);

            for (const auto position : {0.0f, 0.3f, 1.0f})
            {
                macro->setValueNotifyingHost (position);
                // The cast reaches the base class's normalised getValue, so the check covers the
                // 0..1 range rather than decibels.
                const auto value = static_cast<juce::AudioProcessorParameter&> (*gain).getValue();
                EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << position << ": " << value;
            }

            macro->removeAssignedParameter (gain.get(), nullptr, false);
        }
}
