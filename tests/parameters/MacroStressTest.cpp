/*
 * Stress-tests a macro whose assignments and settings change on the calling thread while two other
 * threads keep setting its value and sending gesture begin and end. A downstream macro driving one
 * target, and a named macro whose name parameter the macro drives, give it links to change; over
 * 2000 rounds targets are added and removed with inverted ranges, mappings, curves and list maps,
 * and the downstream link is toggled. At the end every target must lie in its range and all
 * pending messages must be flushed.
 */
#include "MacroTestFakes.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/NameParameter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tessavon;

// Assignments, types, list maps and mappings change on the message thread while two other
// threads push values and gestures; run it under the thread sanitizer as well.
TEST (MacroStressTest, AssignmentChangesWhileOtherThreadsPushValues)
{
    KestraTest::MacroFixture fixture;
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> targets;
    KestraTest::FakeProcessorFront targetProcessor;

    // Sixteen -10..10 targets; even ones step by 0.5, odd ones are continuous.
    for (int i = 0; i < 16; ++i)
        targets.push_back (KestraTest::makeTarget ("t" + juce::String (i), -10.0f, 10.0f, i % 2 == 0 ? 0.5f : 0.0f));

    auto downstream = fixture.makeMacro (1);
    auto named = fixture.makeMacro (2);
    named->setName ({"a", "b", "c"});
    auto macro = fixture.makeMacro (0);

    downstream->addAssignedParameter (targets[0].get(), &targetProcessor);
    named->getNameParameter()->setMacroAssignment (macro->addAssignedParameter (named->getNameParameter(), nullptr));

    std::atomic<bool> stop{false};
    std::atomic<int> pushes{0};

    auto push = [&] (float step)
    {
        auto value = 0.0f;

        while (!stop.load())
        {
            macro->setValueNotifyingHost (value);
            macro->parameterGestureChanged (-1, true);
            macro->parameterGestureChanged (-1, false);
            // Wraps to 0 once the next step would pass 1, keeping values in 0..1; with step 0.013
            // that happens after 76 steps, at about 0.988.
            value = value + step > 1.0f ? 0.0f : value + step;
            pushes.fetch_add (1);
        }
    };

    std::thread automation (push, 0.013f);
    std::thread audio (push, 0.007f);

    for (int round = 0; round < 2000; ++round)
    {
        auto& added = *targets[(size_t) (round % 16)];
        auto* assignment = macro->addAssignedParameter (&added, round % 3 == 0 ? &targetProcessor : nullptr);
        ASSERT_NE (assignment, nullptr);
        // Each round sets a range whose start lies above its end.
        assignment->setRange (10.0f, -10.0f);
        assignment->setDirectMapping (round % 2 == 0);
        assignment->getCurve().setType (round % 4);
        assignment->getCurve().setSlope ((float) (round % 200 - 100));
        assignment->setListMap ({0.1f, 0.9f});

        // Removes the target at round * 7 % 16, so removals land on different targets than the
        // addition this round.
        macro->removeAssignedParameter (targets[(size_t) ((round * 7) % 16)].get(), nullptr, round % 2 == 0);

        if (round % 5 == 0)
            macro->addAssignedParameter (downstream.get(), nullptr);
        else if (round % 5 == 2)
            macro->removeAssignedParameter (downstream.get(), nullptr, true);

        // Adding the macro under downstream must fail exactly when the macro already drives
        // downstream, since that would form a cycle.
        const auto wouldCycle = macro->drives (*downstream);
        EXPECT_EQ (downstream->addAssignedParameter (macro.get(), nullptr) == nullptr, wouldCycle);
        downstream->removeAssignedParameter (macro.get(), nullptr, false);

        if (round % 50 == 0)
        {
            macro->setListItems (
                juce::StringArray::fromTokens (juce::String::repeatedString ("x ", 2 + round % 7), false));
            macro->setType ((round / 50) % 3);
            macro->setKnobRange (0.0, 1.0 + round % 10, 0.01, 1.0);
        }

        if (round == 1000)
            macro->removeAllAssignedParameters();
    }

    // Makes sure the pushers ran at least 1000 times in total before they are stopped, even if the
    // rounds finished first.
    while (pushes.load() < 1000)
        std::this_thread::yield();

    stop.store (true);
    automation.join();
    audio.join();

    for (auto& target : targets)
        EXPECT_TRUE (target->get() >= -10.0f && target->get() <= 10.0f);

    macro->removeAllAssignedParameters();
    // With no assignments left the macro no longer counts as added to the plugin.
    EXPECT_FALSE (macro->isAddedToPlugin());
    EXPECT_TRUE (KestraTest::flushMessages());
}
