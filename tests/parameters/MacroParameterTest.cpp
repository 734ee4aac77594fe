/*
 * Tests MacroParameter: the ids and names derived from its index, its knob, list and button types
 * with their text, steps and default values, and how invalid knob settings fall back. It also
 * covers notifications to type listeners and the host, and assigning targets and other macros.
 * Cyclic links are refused, and values and gestures are pushed in order. Naming from another
 * thread and destroying macros in either order are covered too. The fixture's makeMacro creates
 * each macro. Its front and rack members are the fake host front, which counts parameter info
 * updates, and the rack whose design tree says which macros are bound.
 */
#include "MacroTestFakes.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/NameParameter.h"
#include "support/MessagePump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace Tessavon;
using KestraTest::makeTarget;

namespace
{
class MacroParameterTest : public ::testing::Test, protected KestraTest::MacroFixture
{
};

// Logs each target's id on a value change, and the id plus "+" or "-" on gesture start or end. The
// log is shared, so the order across several targets can be checked.
struct Recorder : public juce::AudioProcessorParameter::Listener
{
    Recorder (std::vector<juce::String>& callList, juce::String parameterName)
        : calls (&callList)
        , name (std::move (parameterName))
    {
    }

    // Points at the shared list, which must outlive the recorder.
    std::vector<juce::String>* calls;
    juce::String name;

    void parameterValueChanged (int, float) override { calls->push_back (name); }
    void parameterGestureChanged (int, bool starting) override { calls->push_back (name + (starting ? "+" : "-")); }
};

// Keeps every controller reported to a driven macro, in order. A null entry marks a removed
// assignment.
struct AssignmentEvents : public MacroAssignment::Listener
{
    std::vector<MacroParameter*> controllers;
    void assignedMacroChanged (MacroAssignment*, MacroParameter* controller) override
    {
        controllers.push_back (controller);
    }
};
} // namespace

TEST_F (MacroParameterTest, IdsAndNamesFollowTheIndex)
{
    struct Case
    {
        int index;
        const char *id, *name, *nameId, *nameParameterName;
    };

    // The index is zero-based and padded to two digits in ids, and one-based in display names.
    for (const auto& c : {Case{0, "MacroParameter_00", "Macro 01", "MacroParameter_00_name", "Macro 01 Name"},
                          Case{5, "MacroParameter_05", "Macro 06", "MacroParameter_05_name", "Macro 06 Name"},
                          Case{63, "MacroParameter_63", "Macro 64", "MacroParameter_63_name", "Macro 64 Name"}})
    {
        auto macro = makeMacro (c.index);
        SCOPED_TRACE (c.id);
        EXPECT_EQ (macro->getParameterID(), c.id);
        EXPECT_EQ (macro->getVersionHint(), 1);
        EXPECT_EQ (macro->getName (100), c.name);
        EXPECT_EQ (macro->getNameParameter()->getParameterID(), c.nameId);
        EXPECT_EQ (macro->getNameParameter()->getName (100), c.nameParameterName);
        EXPECT_TRUE (macro->isMetaParameter());
    }
}

TEST_F (MacroParameterTest, FreshMacroIsAPercentKnob)
{
    auto macro = makeMacro (0);

    EXPECT_EQ (macro->getType(), MacroParameter::knob);
    // Steps for 0..100 at interval 0.01 are 100 / 0.01 + 1 = 10001.
    EXPECT_EQ (macro->getNumSteps(), 10001);
    EXPECT_EQ (macro->getLabel(), "%");
    EXPECT_EQ (macro->getText (0.5f, 100), "50.00");
    EXPECT_FALSE (macro->isDiscrete());
    // Text with a trailing "%" still parses: 25 on 0..100 is 0.25.
    EXPECT_FLOAT_EQ (macro->getValueForText ("25 %"), 0.25f);
    EXPECT_EQ (macro->getDefaultValue(), 0.0f);
}

TEST_F (MacroParameterTest, KnobTextWithoutDecimalsRoundsHalvesToEven)
{
    auto macro = makeMacro (0);
    macro->setKnobRange (0.0, 128.0, 0.5, 1.0);
    macro->setNumDecimals (0);

    // Ties round to even: 49.5 shows 50 and 48.5 shows 48. Values off the 0.5 grid, such as 50.25,
    // also round to whole numbers.
    for (const auto& [value, text] : {std::pair{49.5f, "50"}, {48.5f, "48"}, {50.25f, "50"}, {0.5f, "0"}})
        EXPECT_EQ (macro->getText (value / 128.0f, 100), text) << value;

    macro->setNumDecimals (3);
    EXPECT_EQ (macro->getText (1.0f, 100), "128.000");
}

TEST_F (MacroParameterTest, SkewedKnobPutsTheMidPointAtTheCentre)
{
    auto macro = makeMacro (0);
    macro->setKnobRange (20.0, 20000.0, 0.01, 1.0);
    macro->setKnobValueAtMidPoint (2000.0);
    macro->setKnobLinear (false);

    // The skew puts the mid point at the centre: log(0.5) / log((2000 - 20) / (20000 - 20)), about
    // 0.2999.
    EXPECT_NEAR (macro->getKnobRange().skew, std::log (0.5) / std::log (1980.0 / 19980.0), 1e-12);
    EXPECT_NEAR (macro->getKnobRange().skew, 0.2999, 1e-4);
    EXPECT_NEAR (macro->getText (0.5f, 100).getDoubleValue(), 2000.0, 0.5);
}

TEST_F (MacroParameterTest, InvalidKnobSettingsFallBackToTheDefaultRange)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double start, end, interval, skew, expectedSkew;
    };

    // Equal or reversed ends, a zero or negative interval and a non-finite end are rejected. The
    // range then falls back to 0..100 with interval 0.01f, but a valid skew such as 2.0 or 0.5 is
    // kept.
    for (const auto& c :
         {Case{10.0, 10.0, 1.0, 1.0, 1.0}, Case{10.0, 5.0, 1.0, 2.0, 2.0}, Case{0.0, 10.0, 0.0, 1.0, 1.0},
          Case{0.0, 10.0, -1.0, 1.0, 1.0}, Case{nan, 10.0, 1.0, 1.0, 1.0}, Case{0.0, inf, 1.0, 0.5, 0.5}})
    {
        auto macro = makeMacro (0);
        macro->setKnobRange (c.start, c.end, c.interval, c.skew);
        const auto& range = macro->getKnobRange();
        EXPECT_EQ (range.start, 0.0);
        EXPECT_EQ (range.end, 100.0);
        EXPECT_EQ (range.interval, (double) 0.01f);
        EXPECT_EQ (range.skew, c.expectedSkew);
    }

    // An invalid skew on its own is replaced by 1 while the valid range stays.
    for (const auto skew : {0.0, -1.0, nan, inf})
    {
        auto macro = makeMacro (0);
        macro->setKnobRange (0.0, 10.0, 1.0, skew);
        EXPECT_EQ (macro->getKnobRange().skew, 1.0) << skew;
        EXPECT_EQ (macro->getKnobRange().end, 10.0);
    }
}

TEST_F (MacroParameterTest, ListMacroShowsItsItems)
{
    auto macro = makeMacro (0);
    macro->setListItems ({"a", "b", "c", "d", "e"});
    macro->setType (MacroParameter::list);

    EXPECT_EQ (macro->getNormalisableRange().start, 0.0f);
    // A list range runs from 0 to item count minus one.
    EXPECT_EQ (macro->getNormalisableRange().end, 4.0f);
    EXPECT_EQ (macro->getNumSteps(), 5);
    EXPECT_TRUE (macro->isDiscrete());
    EXPECT_EQ (macro->getLabel(), "");
    EXPECT_FLOAT_EQ (macro->getValueForText ("c"), 0.5f);
    EXPECT_EQ (macro->getText (0.5f, 100), "c");
    // 0.374 * 4 = 1.496, which rounds to index 1, "b".
    EXPECT_EQ (macro->getText (0.374f, 100), "b");
    EXPECT_EQ (macro->getText (0.375f, 100), "c"); // 1.5 rounds to the even 2

    macro->setValue (0.25f);
    // Unknown text gives back the macro's current value rather than a fixed default.
    EXPECT_FLOAT_EQ (macro->getValueForText ("nothing"), 0.25f);

    macro->setListItems ({"only"});
    // One item is padded with an empty second, so a list keeps at least two items and its range is
    // 0..1.
    EXPECT_EQ (macro->getListItems(), juce::StringArray ({"only", ""}));
    EXPECT_EQ (macro->getNormalisableRange().end, 1.0f);
}

TEST_F (MacroParameterTest, ButtonMacroShowsOnAndOffTexts)
{
    auto macro = makeMacro (0);
    macro->setType (MacroParameter::button);
    macro->setButtonTexts ("Loud", "Quiet");

    EXPECT_EQ (macro->getText (0.49f, 100), "Quiet");
    EXPECT_EQ (macro->getText (0.5f, 100), "Loud");
    EXPECT_EQ (macro->getValueForText ("Loud"), 1.0f);
    // Text matching is case-sensitive: "loud" is not found and gives 0.
    EXPECT_EQ (macro->getValueForText ("loud"), 0.0f);
    EXPECT_EQ (macro->getNumSteps(), 2);
    // Two steps do not make the button a boolean parameter.
    EXPECT_FALSE (macro->isBoolean());
}

TEST_F (MacroParameterTest, DefaultValueIsTheInitialValueOfTheType)
{
    auto macro = makeMacro (0);
    macro->setInitialKnobValue (25.0);
    EXPECT_FLOAT_EQ (macro->getDefaultValue(), 0.25f);
    // 500 lies outside 0..100, so the default is held to 1.
    macro->setInitialKnobValue (500.0);
    EXPECT_FLOAT_EQ (macro->getDefaultValue(), 1.0f);

    macro->setListItems ({"a", "b", "c"});
    // Index 7 is past the three items, so the default is the last item, normalised 1.0. Index 1
    // gives 1 / 2 = 0.5.
    macro->setInitialListItemIndex (7);
    macro->setType (MacroParameter::list);
    EXPECT_FLOAT_EQ (macro->getDefaultValue(), 1.0f);
    macro->setInitialListItemIndex (1);
    EXPECT_FLOAT_EQ (macro->getDefaultValue(), 0.5f);

    macro->setType (MacroParameter::button);
    EXPECT_EQ (macro->getDefaultValue(), 0.0f);
    macro->setInitialButtonValue (true);
    EXPECT_EQ (macro->getDefaultValue(), 1.0f);
}

TEST_F (MacroParameterTest, RangeAndTypeChangesTellTheHostAndListeners)
{
    auto macro = makeMacro (0);
    KestraTest::RecordingTypeListener listener;
    macro->addTypeListener (&listener);
    // Taken from the fixture's fake host front before the change, so any later increase proves the
    // host was told.
    const auto updatesBefore = front.parameterInfoUpdates;

    macro->setType (MacroParameter::list);
    EXPECT_EQ (listener.typeChanges, 1);
    EXPECT_GT (front.parameterInfoUpdates, updatesBefore);

    // Setting the type it already has sends no further notice.
    macro->setType (MacroParameter::list);
    EXPECT_EQ (listener.typeChanges, 1);

    const auto settingsBefore = listener.settingsChanges;
    macro->setListItems ({"x", "y", "z"});
    EXPECT_EQ (listener.settingsChanges, settingsBefore + 1);
    macro->removeTypeListener (&listener);
}

TEST_F (MacroParameterTest, AddingTheSameTargetTwiceGivesOneAssignmentAndOneNotification)
{
    auto target = makeTarget ("t", 0.0f, 1.0f);
    auto macro = makeMacro (0);
    KestraTest::RecordingTypeListener listener;
    macro->addTypeListener (&listener);
    int callbacks = 0;
    macro->addAssignmentCallback (
        [&] (const MacroParameter::AssignmentList& list)
        {
            ++callbacks;
            EXPECT_EQ (list.size(), 1u);
        });

    EXPECT_FALSE (macro->isAddedToPlugin());
    auto* first = macro->addAssignedParameter (target.get(), nullptr);
    auto* second = macro->addAssignedParameter (target.get(), nullptr);

    EXPECT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (macro->getAssignments().size(), 1u);
    EXPECT_EQ (listener.assignmentChanges, 1);
    EXPECT_EQ (callbacks, 1);
    EXPECT_TRUE (macro->isAddedToPlugin());
    // A null target is refused.
    EXPECT_EQ (macro->addAssignedParameter (nullptr, nullptr), nullptr);

    macro->removeAssignedParameter (target.get(), nullptr, false);
    EXPECT_FALSE (macro->isAddedToPlugin());
    EXPECT_EQ (macro->getAssignment (target.get()), nullptr);
    // Neither removal adds to the listener count: the first passes false as its last argument, and
    // the second finds nothing left to remove.
    macro->removeAssignedParameter (target.get(), nullptr, true);
    EXPECT_EQ (listener.assignmentChanges, 1);
    macro->removeTypeListener (&listener);
}

TEST_F (MacroParameterTest, ValueChangesReachAssignmentsInTheOrderAdded)
{
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> targets;
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<juce::String> calls;

    // The names are not in sorted order, so the log shows order of addition rather than order by
    // name.
    for (const auto* name : {"c", "a", "b"})
        targets.push_back (makeTarget (name, 0.0f, 1.0f));

    auto macro = makeMacro (0);

    for (size_t i = 0; i < 3; ++i)
        macro->addAssignedParameter (targets[i].get(), nullptr);

    for (size_t i = 0; i < 3; ++i)
    {
        recorders.push_back (std::make_unique<Recorder> (calls, targets[i]->getParameterID()));
        targets[i]->addListener (recorders[i].get());
    }

    macro->setValueNotifyingHost (0.3f);
    EXPECT_THAT (calls, ::testing::ElementsAre ("c", "a", "b"));
    EXPECT_FLOAT_EQ (targets[1]->get(), 0.3f);

    for (size_t i = 0; i < 3; ++i)
        targets[i]->removeListener (recorders[i].get());
}

TEST_F (MacroParameterTest, GesturesReachOnlyTargetsWithAProcessor)
{
    auto withProcessor = makeTarget ("p", 0.0f, 1.0f);
    auto withoutProcessor = makeTarget ("n", 0.0f, 1.0f);
    KestraTest::FakeProcessorFront targetProcessor;
    auto macro = makeMacro (0);
    std::vector<juce::String> calls;
    Recorder p{calls, "p"}, n{calls, "n"};

    macro->addAssignedParameter (withProcessor.get(), &targetProcessor);
    macro->addAssignedParameter (withoutProcessor.get(), nullptr);
    withProcessor->addListener (&p);
    withoutProcessor->addListener (&n);

    // Start and end of a gesture reach only the target given a processor when it was assigned.
    macro->parameterGestureChanged (-1, true);
    macro->parameterGestureChanged (-1, false);
    EXPECT_THAT (calls, ::testing::ElementsAre ("p+", "p-"));

    withProcessor->removeListener (&p);
    withoutProcessor->removeListener (&n);
}

TEST_F (MacroParameterTest, AssigningAMacroRecordsTheControllerAndTellsItsListeners)
{
    auto a = makeMacro (0);
    auto b = makeMacro (1);
    AssignmentEvents events;
    b->addAssignmentListener (&events);

    a->addAssignedParameter (b.get(), nullptr);
    // Assigning a macro as a target records its controller on it.
    EXPECT_EQ (b->getAssignedMacro(), a.get());

    a->removeAssignedParameter (b.get(), nullptr, true);
    EXPECT_EQ (b->getAssignedMacro(), nullptr);
    EXPECT_THAT (events.controllers, ::testing::ElementsAre (a.get(), nullptr));
    b->removeAssignmentListener (&events);
}

TEST_F (MacroParameterTest, SelfAndCyclicAssignmentsAreRefused)
{
    auto a = makeMacro (0);
    auto b = makeMacro (1);
    auto c = makeMacro (2);
    KestraTest::RecordingTypeListener listener;
    c->addTypeListener (&listener);

    // Refused cases: a macro on itself, a direct loop, and the chain a to b to c being closed from
    // c.
    EXPECT_EQ (a->addAssignedParameter (a.get(), nullptr), nullptr);
    ASSERT_NE (a->addAssignedParameter (b.get(), nullptr), nullptr);
    EXPECT_EQ (b->addAssignedParameter (a.get(), nullptr), nullptr);
    ASSERT_NE (b->addAssignedParameter (c.get(), nullptr), nullptr);
    EXPECT_EQ (c->addAssignedParameter (a.get(), nullptr), nullptr);
    EXPECT_EQ (c->addAssignedParameter (b.get(), nullptr), nullptr);

    // Refused attempts leave c unassigned and tell its listeners nothing.
    EXPECT_FALSE (c->isAddedToPlugin());
    EXPECT_EQ (listener.assignmentChanges, 0);
    EXPECT_EQ (b->getAssignedMacro(), a.get());

    // A macro may still drive another macro's name parameter, including its controller's.
    EXPECT_NE (c->addAssignedParameter (a->getNameParameter(), nullptr), nullptr);

    a->setValueNotifyingHost (0.75f);
    // The value passes down the chain a to b to c with default 0..1 ranges, so c gets 0.75
    // unchanged.
    EXPECT_FLOAT_EQ (c->getValue(), 0.75f);
    c->removeTypeListener (&listener);
}

TEST_F (MacroParameterTest, UsedInFinalProductWhenTheDesignBindsIt)
{
    auto macro = makeMacro (3);
    EXPECT_FALSE (macro->isUsedInFinalProduct());

    // The binding sits inside a group child, so the design tree is searched below its top level.
    juce::ValueTree knob{"Slider"};
    knob.setProperty ("parameter", "MacroParameter_03", nullptr);
    juce::ValueTree group{"Group"};
    group.appendChild (knob, nullptr);
    rack.design.appendChild (group, nullptr);
    EXPECT_TRUE (macro->isUsedInFinalProduct());
    EXPECT_FALSE (makeMacro (4)->isUsedInFinalProduct());
}

TEST_F (MacroParameterTest, SetNameOffTheMessageThreadIsPostedThere)
{
    auto macro = makeMacro (0);
    // The call runs and ends on another thread, but the names are still unchanged until the
    // message thread runs the post.
    std::thread ([&] { macro->setName ({"Drive", "Heat"}); }).join();
    EXPECT_EQ (macro->getNameParameter()->getNames().size(), 1);

    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return macro->getNameParameter()->getNames().size() == 2; }));
    EXPECT_EQ (macro->getName (100), "Drive");

    // A post that outlives its macro does nothing.
    std::thread ([&] { macro->setName ({"Gone"}); }).join();
    // The post queued just above is still pending when the macro is destroyed.
    macro.reset();
    EXPECT_TRUE (KestraTest::flushMessages());
}

// Posting names makes a weak reference on the posting thread while the message thread makes
// others; run it under the thread sanitizer as well.
TEST_F (MacroParameterTest, NamesMayBePostedWhileTheMacroIsAssignedOnTheMessageThread)
{
    // Both threads work on the controller at once: the poster names it while this thread assigns
    // the driven macro to it.
    auto controller = makeMacro (0);
    auto driven = makeMacro (1);

    std::thread poster ([&] { controller->setName ({"Drive", "Heat"}); });
    controller->addAssignedParameter (driven.get(), nullptr);
    poster.join();

    EXPECT_EQ (driven->getAssignedMacro(), controller.get());
    EXPECT_TRUE (
        KestraTest::pumpMessagesUntil ([&] { return controller->getNameParameter()->getNames().size() == 2; }));
}

TEST_F (MacroParameterTest, MacrosMayBeDestroyedInAnyOrderWhileDrivingEachOther)
{
    for (const auto controllerGoesFirst : {true, false})
    {
        auto a = makeMacro (0);
        auto b = makeMacro (1);
        // Each macro also drives the other's name parameter, so destroying either one leaves links
        // in both directions to undo.
        a->addAssignedParameter (b.get(), nullptr);
        b->getNameParameter()->setMacroAssignment (a->addAssignedParameter (b->getNameParameter(), nullptr));
        a->getNameParameter()->setMacroAssignment (b->addAssignedParameter (a->getNameParameter(), nullptr));

        if (controllerGoesFirst)
        {
            a.reset();
            EXPECT_EQ (b->getAssignedMacro(), nullptr);
            // Pushing from the survivor must not reach the destroyed macro's name parameter.
            b->setValueNotifyingHost (0.5f);
        }
        else
        {
            b.reset();
            // Destroying b removes both a's assignment of b and a's assignment of b's name
            // parameter.
            EXPECT_TRUE (a->getAssignments().empty());
            a->setValueNotifyingHost (0.5f);
        }
    }
}

TEST_F (MacroParameterTest, ATargetListenerMayChangeTheAssignmentsDuringAPush)
{
    auto first = makeTarget ("first", 0.0f, 1.0f);
    auto second = makeTarget ("second", 0.0f, 1.0f);
    auto macro = makeMacro (0);

    struct Remover : public juce::AudioProcessorParameter::Listener
    {
        std::function<void()> action;
        void parameterValueChanged (int, float) override
        {
            // std::exchange clears the action before running it, so the removal happens once,
            // during the first push.
            if (auto once = std::exchange (action, nullptr))
                once();
        }
        void parameterGestureChanged (int, bool) override {}
    } remover;

    macro->addAssignedParameter (first.get(), nullptr);
    macro->addAssignedParameter (second.get(), nullptr);
    // second is removed while the macro is still pushing the 0.5 value to first.
    remover.action = [&] { macro->removeAssignedParameter (second.get(), nullptr, true); };
    first->addListener (&remover);

    macro->setValueNotifyingHost (0.5f);
    first->removeListener (&remover);

    EXPECT_EQ (macro->getAssignments().size(), 1u);
    macro->setValueNotifyingHost (0.8f);
    EXPECT_FLOAT_EQ (first->get(), 0.8f);
    // second stays at 0.5 after the 0.8 push, so the removal made during the earlier push held.
    EXPECT_FLOAT_EQ (second->get(), 0.5f);
}
