/*
 * Tests for the presets object's shared state: listener registration and replay, the shown name,
 * the modified flag, and how parameter change gestures set that flag. A newly added listener
 * receives the current state as a fixed sequence of events, and later changes reach listeners in
 * registration order. In these cases the flag is set by a parameter change made inside a gesture,
 * and only while a current file exists and no preset is being applied. The last test races
 * gestures on a second thread against repeated loads.
 */
#include "PresetTestSupport.h"

#include "support/MessagePump.h"

#include <atomic>
#include <thread>

using namespace PresetTest;

TEST_F (PresetsFixture, NewListenerGetsTheStateReplayedInOrderOnEveryRegistration)
{
    makePresets();
    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    presets->setCurrentPresetFile (file);

    // Adding the same listener twice replays the state twice, and a null listener is ignored.
    RecordingListener other;
    presets->addListener (&other);
    presets->addListener (&other);
    presets->addListener (nullptr);

    // The replay order is: the loaded file's name, the modified flag, an empty "picked:" event,
    // and the shown name.
    const auto replay = juce::StringArray{"loaded:Warm.quenbrypreset", "modified:0", "picked:", "name:Warm"};
    juce::StringArray twice (replay);
    twice.addArray (replay);
    EXPECT_EQ (other.events, twice);

    other.events.clear();
    presets->setCurrentPresetWasModified (true);
    EXPECT_EQ (other.events, juce::StringArray{"modified:1"});
    presets->removeListener (&other);

    RecordingListener fresh;
    presets->setCurrentPresetFile ({});
    presets->addListener (&fresh);
    // With no file, "loaded:" is empty and the name falls back to "PRESETS". Clearing the file
    // leaves the modified flag at 1.
    EXPECT_EQ (fresh.events, (juce::StringArray{"loaded:", "modified:1", "picked:", "name:PRESETS"}));
    presets->removeListener (&fresh);
}

TEST_F (PresetsFixture, ListenersAreCalledInRegistrationOrderAndMayRemoveThemselves)
{
    makePresets();

    // Logs its tag on each modified-flag change and can remove itself during that call.
    struct SelfRemoving : RecordingListener
    {
        ZibPresetMenu::Presets* owner = nullptr;
        juce::StringArray* log = nullptr;
        juce::String tag;
        bool removeOnCall = false;

        void presetModifiedChanged (bool) override
        {
            log->add (tag);

            if (removeOnCall)
                owner->removeListener (this);
        }
    };

    juce::StringArray log;
    SelfRemoving first, second;
    first.owner = second.owner = presets.get();
    first.log = second.log = &log;
    first.tag = "first";
    second.tag = "second";
    presets->addListener (&first);
    presets->addListener (&second);
    // The replay entries produced by registration are dropped.
    log.clear();
    first.removeOnCall = true;

    presets->setCurrentPresetWasModified (true);
    presets->setCurrentPresetWasModified (false);

    // The first listener is called once and removes itself, yet the second is still reached in
    // that same notification and again on the next one.
    EXPECT_EQ (log, (juce::StringArray{"first", "second", "second"}));
    presets->removeListener (&second);
}

TEST_F (PresetsFixture, ShownNameFollowsTheFileAndTheModifiedFlag)
{
    makePresets();
    EXPECT_EQ (presets->getPresetName(), "PRESETS");

    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    presets->setCurrentPresetFile (file);
    EXPECT_EQ (presets->getPresetName(), "Warm");

    presets->setCurrentPresetWasModified (true);
    // The "*" suffix appears asynchronously, so messages are pumped until it shows.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return presets->getPresetName() == "Warm*"; }));

    presets->setCurrentPresetWasModified (false);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return presets->getPresetName() == "Warm"; }));

    file.deleteFile();
    // With the file deleted, the name falls back to "PRESETS" and listeners are told once.
    presets->updateCurrentPresetName();
    EXPECT_EQ (presets->getPresetName(), "PRESETS");
    EXPECT_EQ (listener.count ("name:PRESETS"), 1);
}

TEST_F (PresetsFixture, MarkingWhileAPresetIsAppliedStoresFalse)
{
    makePresets();
    bool storedDuringRestore = true;
    // Runs inside the restore, where a request to mark the preset is dropped.
    processor.onRestore = [&]
    {
        presets->setCurrentPresetWasModified (true);
        storedDuringRestore = presets->isCurrentPresetModified();
    };

    presets->setStateFromPresetTree (makeState ("applied"));

    EXPECT_FALSE (storedDuringRestore);
    EXPECT_FALSE (presets->isCurrentPresetModified());
    EXPECT_FALSE (presets->isLoading());
    // The only event is the clear, so the mark made inside the restore produced no "modified:1".
    EXPECT_EQ (listener.events, juce::StringArray{"modified:0"});

    // Once set, a second request is without effect.
    presets->setCurrentPresetWasModified (true);
    listener.events.clear();
    // The flag is already set, so the repeated request sends no event.
    presets->setCurrentPresetWasModified (true);
    EXPECT_TRUE (listener.events.isEmpty());
}

TEST_F (PresetsFixture, OnlyParameterChangesDuringAGestureMarkThePreset)
{
    struct Case
    {
        const char* what;
        bool withGesture;
        bool meter;
        bool withCurrentFile;
        bool expectModified;
    };

    // Only the first case marks the preset. A change outside a gesture, a change to the meter, and
    // having no current file all leave the flag clear.
    const Case cases[] = {
        {"change during a gesture", true, false, true, true},
        {"change without a gesture", false, false, true, false},
        {"gain-reduction meter", true, true, true, false},
        {"no current preset", true, false, false, false},
    };

    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));

    for (const auto& c : cases)
    {
        makePresets();
        presets->setCurrentPresetFile (c.withCurrentFile ? file : juce::File());
        // The meter is cast to the base parameter type so that both branches yield the same
        // pointer type.
        auto* parameter = c.meter ? (juce::AudioProcessorParameter*) processor.meter : processor.gain;

        if (c.withGesture)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (0.75f);

        if (c.withGesture)
            parameter->endChangeGesture();

        EXPECT_EQ (presets->isCurrentPresetModified(), c.expectModified) << c.what;
        presets->removeListener (&listener);
        presets.reset();
    }
}

TEST_F (PresetsFixture, GestureCountNeverGoesBelowZero)
{
    makePresets();
    presets->setCurrentPresetFile (writePreset ("Warm.quenbrypreset", makeState ("warm")));

    // Two unmatched ends come before the begin. If the count went to -2, the begin would leave it
    // at -1 and the change would not count.
    processor.gain->endChangeGesture();
    processor.gain->endChangeGesture();
    processor.gain->beginChangeGesture();
    processor.gain->setValueNotifyingHost (0.5f);

    EXPECT_TRUE (presets->isCurrentPresetModified());
}

TEST_F (PresetsFixture, ChangesWhileLoadingDoNotMarkThePreset)
{
    makePresets();
    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    presets->setCurrentPresetFile (file);
    processor.onRestore = [&] { processor.gain->setValueNotifyingHost (0.2f); };

    // A gesture that is open across a load ignores the change made during the restore. The same
    // gesture still marks the preset once the load has finished.
    processor.gain->beginChangeGesture();
    presets->processLoadCurrentStateFromPreset (file, true, nullptr);
    EXPECT_FALSE (presets->isCurrentPresetModified());

    processor.gain->setValueNotifyingHost (0.3f);
    EXPECT_TRUE (presets->isCurrentPresetModified());
    processor.gain->endChangeGesture();
}

TEST_F (PresetsFixture, GesturesOnAnotherThreadWhileLoadingLeaveAConsistentFlag)
{
    makePresets();
    // The listener is removed so that its event log is not written to while the second thread
    // runs.
    presets->removeListener (&listener);
    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    presets->setCurrentPresetFile (file);

    std::atomic<bool> stop{false};
    // Loops begin, change and end gestures until told to stop.
    std::thread audioThread (
        [&]
        {
            while (!stop.load())
            {
                processor.gain->beginChangeGesture();
                processor.gain->setValueNotifyingHost (0.3f);
                processor.gain->endChangeGesture();
            }
        });

    // Two hundred loads run on this thread while gestures race on the other.
    for (int i = 0; i < 200; ++i)
        presets->processLoadCurrentStateFromPreset (file, true, nullptr);

    stop = true;
    audioThread.join();
    ASSERT_TRUE (KestraTest::flushMessages());

    // After the race, a load must clear the flag and a later gesture must set it, so neither the
    // loading state nor the gesture count is left stuck.
    presets->processLoadCurrentStateFromPreset (file, true, nullptr);
    EXPECT_FALSE (presets->isCurrentPresetModified());

    processor.gain->beginChangeGesture();
    processor.gain->setValueNotifyingHost (0.6f);
    processor.gain->endChangeGesture();
    EXPECT_TRUE (presets->isCurrentPresetModified());
}
