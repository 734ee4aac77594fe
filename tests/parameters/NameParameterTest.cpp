/*
 * Tests the discrete parameter each macro owns for its name, whose normalised value picks one
 * entry of the macro's name list; that entry becomes the macro's displayed name. With several
 * names the value is scaled onto the index range 0 ... count - 1 and rounded half to even. setName
 * replaces the list and the range follows it. The parameter can itself be assigned to another
 * macro, which then picks the name. Changes made off the message thread reach type listeners only
 * once messages are pumped.
 */
#include "parameters/NameParameter.h"
#include "MacroTestFakes.h"
#include "parameters/MacroAssignableParameter.h"
#include "support/MessagePump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tessavon;

namespace
{
// Takes makeMacro, the fake front and its counters from the shared macro fixture and adds no state
// of its own.
class NameParameterTest : public ::testing::Test, protected KestraTest::MacroFixture
{
};
} // namespace

TEST_F (NameParameterTest, FreshMacroHasItsDefaultNameAtAnyValue)
{
    auto macro = makeMacro (0);
    auto& names = *macro->getNameParameter();

    EXPECT_EQ (names.getNames(), juce::StringArray ("Macro 01"));
    EXPECT_EQ (names.getNormalisableRange().start, 0.0f);
    EXPECT_FLOAT_EQ (names.getNormalisableRange().end, 0.1f);
    EXPECT_EQ (names.getNumSteps(), 1);
    EXPECT_TRUE (names.isDiscrete());

    // With a single name, every value from 0 to 1 must give that name.
    for (const auto value : {0.0f, 0.4f, 1.0f})
    {
        names.setValue (value);
        EXPECT_EQ (macro->getName (100), "Macro 01") << value;
    }
}

TEST_F (NameParameterTest, ValuePicksTheNearestNameWithHalvesToEven)
{
    auto macro = makeMacro (0);
    macro->setName ({"Soft", "Warm", "Hot"});
    auto& names = *macro->getNameParameter();

    // Three names span indices 0 ... 2, so a value v lands on 2v before rounding.
    EXPECT_EQ (names.getNormalisableRange().end, 2.0f);

    // 0.25 gives 0.5 and 0.75 gives 1.5, and halves round to the even index, so they pick Soft and
    // Hot. -0.5 and 1.5 give -1 and 3, which are outside the list and read as an empty name.
    for (const auto& [value, text] : {std::pair{0.0f, "Soft"},
                                      {0.25f, "Soft"},
                                      {0.5f, "Warm"},
                                      {0.75f, "Hot"},
                                      {1.0f, "Hot"},
                                      {-0.5f, ""},
                                      {1.5f, ""}})
        EXPECT_EQ (names.getText (value, 100), text) << value;

    // The second argument caps the length: three characters of Warm, or none at zero.
    EXPECT_EQ (names.getText (0.5f, 3), "War");
    EXPECT_EQ (names.getText (0.5f, 0), "");

    // Text reads back by the inverse scaling: index 1 of 2 is 0.5, and an unknown name gives index
    // -1, hence -0.5.
    for (const auto& [text, value] : {std::pair{"Soft", 0.0f}, {"Warm", 0.5f}, {"Hot", 1.0f}, {"Cold", -0.5f}})
        EXPECT_FLOAT_EQ (names.getValueForText (text), value) << text;

    names.setValue (0.5f);
    EXPECT_EQ (macro->getName (100), "Warm");
    // getName truncates the current name the same way getText does.
    EXPECT_EQ (macro->getName (2), "Wa");
}

TEST_F (NameParameterTest, ListMacroPicksAnotherMacrosNameAndUnlinkingKeepsIt)
{
    auto controller = makeMacro (0);
    auto driven = makeMacro (1);
    KestraTest::RecordingTypeListener drivenListener, controllerListener;
    driven->addTypeListener (&drivenListener);
    controller->addTypeListener (&controllerListener);

    driven->setName ({"Soft", "Warm", "Hot"});
    controller->setListItems ({"one", "two", "three"});
    controller->setType (MacroParameter::list);

    auto& names = *driven->getNameParameter();
    // Registering with the controller and telling the name parameter its assignment are separate
    // calls, and both are made before the parameter is expected to be mapped.
    auto* assignment = controller->addAssignedParameter (&names, nullptr);
    ASSERT_NE (assignment, nullptr);
    names.setMacroAssignment (assignment);
    EXPECT_TRUE (names.isMappedToMacro());

    // 0.5 of three names is index 1, Warm.
    controller->setValueNotifyingHost (0.5f);
    EXPECT_EQ (driven->getName (100), "Warm");

    // Growing the list to four notifies the controller's listener once, and the held value now
    // scales onto 0 ... 3.
    driven->setName ({"Soft", "Warm", "Hot", "Lava"});
    EXPECT_EQ (controllerListener.mappedNameChanges, 1);
    EXPECT_EQ (driven->getName (100), "Hot"); // 1.5 of 0 ... 3 rounds to the even 2

    // Unlinking freezes the parameter on its current pick: the list shrinks to that one name, and
    // the driven listener sees the mapping switch on and then off.
    controller->removeAssignedParameter (&names, nullptr, true);
    EXPECT_FALSE (names.isMappedToMacro());
    EXPECT_EQ (names.getNames(), juce::StringArray ("Hot"));
    EXPECT_EQ (driven->getName (100), "Hot");
    EXPECT_THAT (drivenListener.nameMappings, ::testing::ElementsAre (true, false));

    driven->removeTypeListener (&drivenListener);
    controller->removeTypeListener (&controllerListener);
}

TEST_F (NameParameterTest, ChangesFromAnotherThreadAreAnnouncedOnceOnTheMessageThread)
{
    auto macro = makeMacro (0);
    macro->setName ({"Soft", "Warm", "Hot"});
    // Drains the announcements from setName first, so the counts below start from a quiet queue.
    ASSERT_TRUE (KestraTest::flushMessages());
    KestraTest::RecordingTypeListener listener;
    macro->addTypeListener (&listener);
    const auto updatesBefore = front.parameterInfoUpdates;

    std::thread (
        [&]
        {
            macro->getNameParameter()->setValue (0.5f);
            macro->getNameParameter()->setValue (1.0f);
        })
        .join();

    // The name is already current on return, but its announcement waits for the message thread.
    EXPECT_EQ (macro->getName (100), "Hot");
    EXPECT_EQ (listener.displayNameChanges, 0);

    ASSERT_TRUE (KestraTest::flushMessages());
    // Both changes collapse into one display name change and one host info update.
    EXPECT_EQ (listener.displayNameChanges, 1);
    EXPECT_EQ (front.parameterInfoUpdates, updatesBefore + 1);
    EXPECT_EQ (macro->getNameParameter()->getDisplayedName(), "Hot");

    // Setting the same name again announces nothing.
    macro->getNameParameter()->setValue (0.9f);
    // 0.9 scales to 1.8 and rounds to index 2, still Hot, so this flush adds nothing.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (listener.displayNameChanges, 1);
    macro->removeTypeListener (&listener);
}

// A knob macro maps through its target's range on the pushing thread while the message thread
// gives the driven macro new names; run it under the thread sanitizer as well.
TEST_F (NameParameterTest, NamesMayChangeWhileAKnobMacroDrivesThem)
{
    auto driven = makeMacro (1);
    auto controller = makeMacro (0);
    auto& names = *driven->getNameParameter();
    names.setMacroAssignment (controller->addAssignedParameter (&names, nullptr));

    std::atomic<bool> stop{false};
    std::thread pusher (
        [&]
        {
            // Sweeps 0 ... 1 in steps of 0.01 and wraps until the main thread stops it.
            for (auto value = 0.0f; !stop.load(); value = value >= 1.0f ? 0.0f : value + 0.01f)
                controller->setValueNotifyingHost (value);
        });

    // Each round resizes the name list to between one and nine entries, so the target's range
    // keeps changing under the pusher.
    for (int round = 0; round < 500; ++round)
        driven->setName (juce::StringArray::fromTokens (juce::String::repeatedString ("n ", 1 + round % 9), false));

    stop.store (true);
    pusher.join();

    // After the race, three names and an assignment range of 0 ... 2 put a controller at 1.0 on
    // the last name, c.
    driven->setName ({"a", "b", "c"});
    names.getMacroAssignment()->setRange (0.0f, 2.0f);
    controller->setValueNotifyingHost (1.0f);
    EXPECT_EQ (names.getNormalisableRange().end, 2.0f);
    EXPECT_EQ (driven->getName (100), "c");
    EXPECT_TRUE (KestraTest::flushMessages());
}
