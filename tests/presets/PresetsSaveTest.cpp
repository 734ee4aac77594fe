/*
 * Tests for saving presets. saveCurrentPreset and saveCurrentStateAsPreset write processor.state
 * to a file, either one given directly or one picked through the fixture's save dialog, and by
 * default load the file back so it becomes the current preset. The checks cover the written tree,
 * the CallbackRecord, the preset file list, the current file, the modified and saving flags, and
 * the questions recorded by the dialog fake. Dialog answers take effect before answerFile or
 * answerButton returns, so results are checked straight after them.
 */
#include "PresetTestSupport.h"

#include "support/MessagePump.h"

using namespace PresetTest;

TEST_F (PresetsFixture, SaveWithoutCurrentPresetAsksForAFileAndLoadsItBack)
{
    makePresets();
    processor.state = makeState ("saved");
    presets->setCurrentPresetWasModified (true);
    CallbackRecord result;

    // With no current file, saving asks for a target through the save dialog, which starts in the
    // preset folder.
    presets->saveCurrentPreset (result.make());
    ASSERT_EQ (dialogs->asked, std::vector<std::string>{"save"});
    EXPECT_EQ (dialogs->startLocation, folder);
    // The answer has no extension, and the preset extension is appended to the written file.
    dialogs->answerFile (folder.getChildFile ("Mine"));

    const auto written = folder.getChildFile ("Mine.quenbrypreset");
    EXPECT_EQ (readFile (written)["tag"].toString(), "saved");
    EXPECT_EQ (result.calls, 1);
    EXPECT_TRUE (result.success);
    EXPECT_EQ (result.file, written);
    EXPECT_TRUE (presets->getPresetFiles().contains (written));
    EXPECT_EQ (presets->getCurrentPresetFile(), written);
    EXPECT_FALSE (presets->isCurrentPresetModified());
    EXPECT_FALSE (presets->isSaving());
    // Messages are flushed so that any queued update has run before the name is read.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (presets->getPresetName(), "Mine");

    // An empty target opens the dialog again. Cancelling it calls back with failure and an empty
    // file, unlike a cancelled load dialog, which does not call back at all.
    presets->saveCurrentStateAsPreset ({}, result.make());
    dialogs->answerFile ({});
    EXPECT_EQ (result.calls, 2);
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.file, juce::File());
}

TEST_F (PresetsFixture, OverwritePromptResults)
{
    struct Case
    {
        int button;
        std::vector<std::string> expectedDialogs;
        const char* expectedTag;
        int expectedCalls;
    };

    // Button 1 overwrites the file. Button 2 opens the save dialog, which is left unanswered.
    // Button 0 cancels. Only an overwrite writes the new state, calls back and clears the modified
    // flag.
    const Case cases[] = {
        {1, {"overwrite?"}, "new state", 1},
        {2, {"overwrite?", "save"}, "old", 0},
        {0, {"overwrite?"}, "old", 0},
    };

    for (const auto& c : cases)
    {
        makePresets();
        const auto current = writePreset ("Current.quenbrypreset", makeState ("old"));
        presets->setCurrentPresetFile (current);
        presets->setCurrentPresetWasModified (true);
        processor.state = makeState ("new state");
        CallbackRecord result;

        // The current file exists and the preset is modified, so saving asks "overwrite?" instead
        // of writing at once.
        presets->saveCurrentPreset (result.make());
        dialogs->answerButton (c.button);

        EXPECT_EQ (dialogs->asked, c.expectedDialogs) << c.button;
        EXPECT_EQ (readFile (current)["tag"].toString(), c.expectedTag) << c.button;
        EXPECT_EQ (result.calls, c.expectedCalls) << c.button;
        EXPECT_EQ (presets->isCurrentPresetModified(), c.button != 1) << c.button;
        presets->removeListener (&listener);
        presets.reset();
    }
}

TEST_F (PresetsFixture, ListenersMayEditTheStateBeforeItIsWritten)
{
    makePresets();
    processor.state = makeState ("raw");
    processor.state.appendChild (juce::ValueTree ("haldrinInternals"), nullptr);
    // The listener receives the tree before it is written and removes the "haldrinInternals" child
    // from it. The file therefore keeps the tag but has no children.
    listener.editBeforeSave = [] (juce::ValueTree& state)
    { state.removeChild (state.getChildWithName ("haldrinInternals"), nullptr); };

    const auto file = folder.getChildFile ("Edited.quenbrypreset");
    presets->saveCurrentStateAsPreset (file, nullptr);

    const auto written = readFile (file);
    EXPECT_EQ (written["tag"].toString(), "raw");
    EXPECT_EQ (written.getNumChildren(), 0);
}

TEST_F (PresetsFixture, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    struct Case
    {
        const char* what;
        std::function<juce::File()> prepareTarget;
        bool needsPermissions;
    };

    // Two ways for writing to fail: a read-only folder holding the old file, and a directory
    // standing where the file should go.
    const Case cases[] = {
        {"read-only folder",
         [this]
         {
             const auto target = writePreset ("locked/Old.quenbrypreset", makeState ("old"));
             target.getParentDirectory().setReadOnly (true, false);
             return target;
         },
         true},
        {"target is a folder",
         [this]
         {
             const auto target = folder.getChildFile ("Taken.quenbrypreset");
             writePreset ("Taken.quenbrypreset/inner.txt", makeState ("old"));
             return target;
         },
         false},
    };

    for (const auto& c : cases)
    {
        // Root ignores folder permissions, so the read-only case cannot fail and is skipped.
        if (c.needsPermissions && runningAsRoot())
            continue;

        makePresets();
        const auto target = c.prepareTarget();
        // A directory has no contents to compare, so an empty string stands in for it.
        const auto before = target.isDirectory() ? juce::String() : target.loadFileAsString();
        presets->setCurrentPresetFile (writePreset ("Current.quenbrypreset", makeState ("current")));
        presets->setCurrentPresetWasModified (true);
        processor.state = makeState ("new");
        CallbackRecord result;

        // An explicit target means no file dialog is shown, only the "save failed" message.
        presets->saveCurrentStateAsPreset (target, result.make());

        EXPECT_EQ (result.calls, 1) << c.what;
        EXPECT_FALSE (result.success) << c.what;
        EXPECT_EQ (dialogs->asked, std::vector<std::string>{"save failed"}) << c.what;
        EXPECT_TRUE (presets->isCurrentPresetModified()) << c.what;
        EXPECT_FALSE (presets->isSaving()) << c.what;
        EXPECT_EQ (presets->getCurrentPresetFile().getFileName(), "Current.quenbrypreset") << c.what;

        if (target.isDirectory())
        {
            EXPECT_TRUE (target.getChildFile ("inner.txt").existsAsFile()) << c.what;
        }
        else
        {
            EXPECT_EQ (target.loadFileAsString(), before) << c.what;
        }

        // The failed write must leave no ".tmp" file beside the target.
        EXPECT_TRUE (target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp").isEmpty())
            << c.what;
        target.getParentDirectory().setReadOnly (false, false);
        presets->removeListener (&listener);
        presets.reset();
    }
}

TEST_F (PresetsFixture, VetoedLoadBackAfterSaveStillWritesAndClearsTheFlag)
{
    makePresets();
    presets->setCurrentPresetWasModified (true);
    // Only the load-back is vetoed. The file is still written and listed and the flag is cleared,
    // but the file does not become current and there is no callback.
    listener.allowLoad = false;
    const auto file = folder.getChildFile ("Vetoed.quenbrypreset");
    CallbackRecord result;

    presets->saveCurrentStateAsPreset (file, result.make());

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (presets->getPresetFiles().contains (file));
    EXPECT_EQ (presets->getCurrentPresetFile(), juce::File());
    EXPECT_EQ (result.calls, 0);
    EXPECT_FALSE (presets->isCurrentPresetModified());
}

TEST_F (PresetsFixture, WithoutLoadAfterSaveTheWrittenFileOnlyBecomesCurrent)
{
    // With loadAfterSave switched off on what makePresets returns, the file is written but never
    // restored into the processor. It still becomes current, clears the flag and supplies the
    // name.
    makePresets().loadAfterSave = false;
    processor.state = makeState ("saved");
    presets->setCurrentPresetWasModified (true);
    listener.events.clear();
    CallbackRecord result;

    const auto written = folder.getChildFile ("Kept.quenbrypreset");
    presets->saveCurrentStateAsPreset (written, result.make());

    EXPECT_EQ (readFile (written)["tag"].toString(), "saved");
    EXPECT_EQ (processor.restoreCount, 0);
    EXPECT_EQ (listener.count ("loaded:Kept.quenbrypreset"), 0);
    EXPECT_EQ (result.calls, 1);
    EXPECT_TRUE (result.success);
    EXPECT_EQ (presets->getCurrentPresetFile(), written);
    EXPECT_FALSE (presets->isCurrentPresetModified());
    EXPECT_EQ (presets->getPresetName(), "Kept");
}
