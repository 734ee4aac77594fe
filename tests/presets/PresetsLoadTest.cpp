/*
 * Tests for loading presets. Each test builds the presets object with makePresets, writes preset
 * files into the fixture folder, and calls processLoadCurrentStateFromPreset or
 * setStateFromPresetTree. It then checks the fake processor's restored tree, the current file, the
 * modified and loading flags, the listener's event log and the CallbackRecord. Dialogs are
 * answered through the fixture's dialog fake, and asynchronous steps are driven by pumping
 * messages until a condition holds. Tests that rebuild the presets object for each case remove the
 * listener and reset the pointer at the end, so every case starts from a fresh object.
 */
#include "PresetTestSupport.h"

#include "support/MessagePump.h"

#include <sys/stat.h>

using namespace PresetTest;

TEST_F (PresetsFixture, LoadingABinaryPresetRestoresTheProcessorAndMakesItCurrent)
{
    makePresets();
    // The file stem "Warm" is what getPresetName must report once the load succeeds.
    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    // Marking the preset modified first shows that a successful load clears the flag.
    presets->setCurrentPresetWasModified (true);
    // Events from setup are dropped so that the "loaded:" count covers this load alone.
    listener.events.clear();
    CallbackRecord result;

    // Passing true loads at once, which skips the unsaved-changes prompt tested further down.
    presets->processLoadCurrentStateFromPreset (file, true, result.make());

    // The callback must fire exactly once, reporting success and the loaded file.
    EXPECT_EQ (result.calls, 1);
    EXPECT_TRUE (result.success);
    EXPECT_EQ (result.file, file);
    EXPECT_EQ (processor.restored["tag"].toString(), "warm");
    EXPECT_EQ (presets->getCurrentPresetFile(), file);
    EXPECT_FALSE (presets->isCurrentPresetModified());
    EXPECT_FALSE (presets->isLoading());
    // The shown name is the file name without its extension.
    EXPECT_EQ (presets->getPresetName(), "Warm");
    EXPECT_EQ (listener.count ("loaded:Warm.quenbrypreset"), 1);
}

TEST_F (PresetsFixture, XmlPresetIsAppliedAndRewrittenAsBinaryUnlessKept)
{
    // The same XML file is loaded twice, first with keepXmlPresets off and then with it on.
    for (const bool keepXml : {false, true})
    {
        ZibPresetMenu::Config config;
        config.keepXmlPresets = keepXml;
        makePresets (config);

        const auto file = folder.getChildFile ("Xml.quenbrypreset");
        file.replaceWithText (makeState ("from xml").toXmlString());
        // The rewrite takes the processor's own state, so a rewritten file carries "after restore"
        // rather than the XML's "from xml". This proves the file was rewritten from the processor
        // and not copied.
        processor.state = makeState ("after restore");

        // A null callback is allowed, and the load still runs.
        presets->processLoadCurrentStateFromPreset (file, true, nullptr);

        // The rewrite loads the file straight back, so the processor sees the rewritten state too.
        const auto expectedRestores =
            keepXml ? juce::StringArray{"from xml"} : juce::StringArray{"from xml", "after restore"};
        EXPECT_EQ (processor.restoredTags, expectedRestores);
        EXPECT_EQ (presets->getCurrentPresetFile(), file);
        // A rewrite gives two "loaded" events, one for applying the XML and one for loading the
        // rewritten binary back.
        EXPECT_EQ (listener.count ("loaded:Xml.quenbrypreset"), keepXml ? 1 : 2);
        // Only a kept file still begins with the XML declaration.
        EXPECT_EQ (file.loadFileAsString().startsWith ("<?xml"), keepXml);

        if (!keepXml)
        {
            EXPECT_EQ (readFile (file)["tag"].toString(), "after restore");
        }

        // Shared fixture state is reset so that the second pass sees only its own restores and
        // events.
        processor.restoredTags.clear();
        presets->removeListener (&listener);
        presets.reset();
        listener.events.clear();
    }
}

TEST_F (PresetsFixture, MissingDefaultsAreAddedToParams)
{
    makePresets();

    // The PARAMS child holds only "gain". After the tree is applied, the restored PARAMS has three
    // entries: gain keeps 7.0, and "enabled" and "reduction" are added with 1.0.
    juce::ValueTree withParams ("ZibboParamTree");
    juce::ValueTree params ("PARAMS");
    params.appendChild (juce::ValueTree ("PARAM", {{"id", "gain"}, {"value", 7.0}}), nullptr);
    withParams.appendChild (params, nullptr);

    presets->setStateFromPresetTree (withParams);
    const auto restoredParams = processor.restored.getChildWithName ("PARAMS");

    ASSERT_EQ (restoredParams.getNumChildren(), 3);
    EXPECT_DOUBLE_EQ ((double) restoredParams.getChildWithProperty ("id", "gain")["value"], 7.0);
    EXPECT_DOUBLE_EQ ((double) restoredParams.getChildWithProperty ("id", "enabled")["value"], 1.0);
    EXPECT_DOUBLE_EQ ((double) restoredParams.getChildWithProperty ("id", "reduction")["value"], 1.0);
    // Each added default is a PARAM node, like the one that was already present.
    EXPECT_TRUE (restoredParams.getChild (1).hasType ("PARAM"));

    // A bare PARAMS root, not wrapped in another tree, also gets its defaults filled in up to
    // three children.
    presets->setStateFromPresetTree (juce::ValueTree ("PARAMS"));
    EXPECT_EQ (processor.restored.getNumChildren(), 3);

    // A tree without PARAMS is restored unchanged.
    const auto withoutParams = makeState ("plain");
    presets->setStateFromPresetTree (withoutParams);
    EXPECT_TRUE (processor.restored.isEquivalentTo (makeState ("plain")));
}

TEST_F (PresetsFixture, DamagedOrCraftedFileFailsWithoutChangingAnything)
{
    makePresets();
    // A current file and a set modified flag let each failed load show that both are left as they
    // were.
    const auto current = writePreset ("Current.quenbrypreset", makeState ("current"));
    presets->setCurrentPresetFile (current);
    presets->setCurrentPresetWasModified (true);

    juce::MemoryOutputStream valid;
    makeState ("valid").writeToStream (valid);

    const auto truncated = folder.getChildFile ("Truncated.quenbrypreset");
    // A valid binary stream with its last byte dropped.
    truncated.replaceWithData (valid.getData(), valid.getDataSize() - 1);
    const auto crafted = folder.getChildFile ("Crafted.quenbrypreset");
    // A short hand-made byte sequence that is not a tree the writer produced.
    const unsigned char craftedBytes[] = {'t', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f};
    crafted.replaceWithData (craftedBytes, sizeof (craftedBytes));
    const auto empty = folder.getChildFile ("Empty.quenbrypreset");
    // A zero-length file.
    empty.create();
    const auto directory = folder.getChildFile ("Folder.quenbrypreset");
    // A directory carrying the preset extension.
    directory.createDirectory();
    const auto nested = folder.getChildFile ("Nested.quenbrypreset");
    // Well-formed XML nested a million levels deep, which must still fail to load.
    nested.replaceWithText (juce::String::repeatedString ("<a>", 1000000)
                            + juce::String::repeatedString ("</a>", 1000000));

    // Not ordinary files: a named pipe would block the load, an endless device would never end.
    const auto pipe = folder.getChildFile ("Pipe.quenbrypreset");
    // mkfifo creates a named pipe readable and writable by the owner, and returns 0 on success.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = folder.getChildFile ("Device.quenbrypreset");
    // A symbolic link to /dev/zero, replacing any existing entry with that name.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));

    // A missing file and a default File complete the list. With loadImmediately true these report
    // failure at once instead of opening the load dialog.
    for (const auto& file : {truncated, crafted, empty, directory, nested, pipe, device,
                             folder.getChildFile ("Missing.quenbrypreset"), juce::File()})
    {
        listener.events.clear();
        CallbackRecord result;
        presets->processLoadCurrentStateFromPreset (file, true, result.make());

        // Each file must call back once, with failure and an empty file, and leave the restore
        // count, current file, both flags and the listener log untouched. The streamed file name
        // labels any failure.
        EXPECT_EQ (result.calls, 1) << file.getFileName();
        EXPECT_FALSE (result.success) << file.getFileName();
        EXPECT_EQ (result.file, juce::File()) << file.getFileName();
        EXPECT_EQ (processor.restoreCount, 0) << file.getFileName();
        EXPECT_EQ (presets->getCurrentPresetFile(), current) << file.getFileName();
        EXPECT_TRUE (presets->isCurrentPresetModified()) << file.getFileName();
        EXPECT_FALSE (presets->isLoading()) << file.getFileName();
        EXPECT_TRUE (listener.events.isEmpty()) << file.getFileName();
    }
}

TEST_F (PresetsFixture, UnsavedChangesPromptGuardsOnlyModifiedPresets)
{
    struct Case
    {
        const char* what;
        bool loadImmediately;
        bool warnBeforeLoad;
        bool modified;
        bool expectPrompt;
    };

    // Only the first case prompts, since a prompt needs a deferred load, the warning on and a
    // modified preset.
    const Case cases[] = {
        {"modified, warning on", false, true, true, true},
        {"load immediately", true, true, true, false},
        {"warning off", false, false, true, false},
        {"not modified", false, true, false, false},
    };

    const auto current = writePreset ("Current.quenbrypreset", makeState ("current"));
    const auto next = writePreset ("Next.quenbrypreset", makeState ("next"));

    for (const auto& c : cases)
    {
        makePresets();
        presets->setCurrentPresetFile (current);
        presets->setCurrentPresetWasModified (c.modified);
        presets->warnBeforeLoad = c.warnBeforeLoad;
        CallbackRecord result;

        presets->processLoadCurrentStateFromPreset (next, c.loadImmediately, result.make());
        // Messages are pumped until either the callback has run or a question has been asked,
        // within the 1000 limit.
        KestraTest::pumpMessagesUntil ([&] { return result.calls > 0 || !dialogs->asked.empty(); }, 1000);

        EXPECT_EQ (!dialogs->asked.empty(), c.expectPrompt) << c.what;
        EXPECT_EQ (result.calls, c.expectPrompt ? 0 : 1) << c.what;

        if (c.expectPrompt)
        {
            EXPECT_EQ (dialogs->asked.front(), "discard?");
            // Button 0 declines, so nothing is loaded and the callback is not called.
            dialogs->answerButton (0);
            EXPECT_EQ (result.calls, 0);
            EXPECT_EQ (presets->getCurrentPresetFile(), current);

            // The load is asked for again, and this time button 1 confirms and completes it.
            presets->processLoadCurrentStateFromPreset (next, false, result.make());
            KestraTest::pumpMessagesUntil ([&] { return dialogs->pendingButton != nullptr; }, 1000);
            dialogs->answerButton (1);
            EXPECT_EQ (result.calls, 1);
        }

        // Every case, prompted or not, ends with the next preset current.
        EXPECT_EQ (presets->getCurrentPresetFile(), next) << c.what;
        presets->removeListener (&listener);
        // The object is destroyed after the listener is removed, so the next case builds a new
        // one.
        presets.reset();
    }
}

TEST_F (PresetsFixture, LoadDialogOpensForAnEmptyFileAndLoadsTheChoice)
{
    makePresets();
    const auto chosen = writePreset ("Chosen.quenbrypreset", makeState ("chosen"));
    CallbackRecord result;

    // An empty file with a deferred load opens the load dialog asynchronously, so messages are
    // pumped until a file answer is pending.
    presets->processLoadCurrentStateFromPreset ({}, false, result.make());
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return dialogs->pendingFile != nullptr; }, 1000));
    EXPECT_EQ (dialogs->asked, std::vector<std::string>{"load"});
    // The dialog starts in the preset folder and filters on the preset extension.
    EXPECT_EQ (dialogs->startLocation, folder);
    EXPECT_EQ (dialogs->lastPattern, "*.quenbrypreset");

    // Cancelling the dialog neither calls back nor restores anything.
    dialogs->answerFile ({});
    EXPECT_EQ (result.calls, 0);
    EXPECT_EQ (processor.restoreCount, 0);

    // A missing file also opens the dialog, and choosing a file loads it with a single callback.
    presets->processLoadCurrentStateFromPreset (folder.getChildFile ("Missing.quenbrypreset"), false, result.make());
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return dialogs->pendingFile != nullptr; }, 1000));
    dialogs->answerFile (chosen);
    EXPECT_EQ (result.calls, 1);
    EXPECT_EQ (presets->getCurrentPresetFile(), chosen);

    // A modified current preset is where the next dialog starts.
    presets->setCurrentPresetWasModified (true);
    presets->processLoadCurrentStateFromPreset ({}, false, nullptr);
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return dialogs->pendingFile != nullptr; }, 1000));
    // The dialog now starts at the chosen file itself instead of the folder.
    EXPECT_EQ (dialogs->startLocation, chosen);
}

TEST_F (PresetsFixture, VetoedLoadChangesNothing)
{
    makePresets();
    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    // The listener vetoes every load.
    listener.allowLoad = false;
    CallbackRecord result;

    // Both the immediate and the deferred route are tried. flushMessages runs anything queued, so
    // a late callback would still be counted.
    presets->processLoadCurrentStateFromPreset (file, true, result.make());
    presets->processLoadCurrentStateFromPreset (file, false, result.make());
    ASSERT_TRUE (KestraTest::flushMessages());

    // A veto never calls back, unlike a failed load, which calls back with failure.
    EXPECT_EQ (result.calls, 0);
    EXPECT_EQ (processor.restoreCount, 0);
    EXPECT_EQ (presets->getCurrentPresetFile(), juce::File());
}

// A file whose root is not the state the processor writes is refused: nothing is restored, the
// current preset stays, and the file (XML ones too) is left byte for byte.
// A preset of another state, or one the processor would refuse (over its caps), is neither
// loaded nor rewritten.
TEST_F (PresetsFixture, PresetOfAnotherOrRefusedStateIsNotLoadedAndNeverRewritten)
{
    makePresets();
    // The predicate refuses any tree tagged "refused", standing in for the processor's own limits.
    presets->acceptsState = [] (const juce::ValueTree& tree) { return tree["tag"] != "refused"; };
    const auto current = writePreset ("Current.quenbrypreset", makeState ("current"));
    presets->setCurrentPresetFile (current);
    const auto refusedBinary = writePreset ("RefusedBinary.quenbrypreset", makeState ("refused"));
    const auto refusedXml = folder.getChildFile ("RefusedXml.quenbrypreset");
    refusedXml.replaceWithText (makeState ("refused").toXmlString());

    // A root of another type, written both as binary and as XML.
    juce::ValueTree other ("rackProcessorSaveTree");
    other.setProperty ("tag", "other", nullptr);
    const auto binary = writePreset ("Binary.quenbrypreset", other);
    const auto xml = folder.getChildFile ("Xml.quenbrypreset");
    xml.replaceWithText (other.toXmlString());
    const auto params = folder.getChildFile ("Params.quenbrypreset");
    // A bare PARAMS root. Applied as a tree it was accepted above, but loaded from a file it is
    // refused.
    params.replaceWithText (juce::ValueTree ("PARAMS").toXmlString());

    for (const auto& file : {binary, xml, params, refusedBinary, refusedXml})
    {
        // The bytes are captured before the load, so the comparison afterwards proves no rewrite
        // took place.
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        listener.events.clear();
        CallbackRecord result;

        presets->processLoadCurrentStateFromPreset (file, true, result.make());

        EXPECT_EQ (result.calls, 1) << file.getFileName();
        EXPECT_FALSE (result.success) << file.getFileName();
        EXPECT_EQ (processor.restoreCount, 0) << file.getFileName();
        EXPECT_EQ (presets->getCurrentPresetFile(), current) << file.getFileName();
        EXPECT_TRUE (listener.events.isEmpty()) << file.getFileName();

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, before) << file.getFileName();
    }
}

TEST_F (PresetsFixture, OnlyAFileLoadCountsAsLoadingAPresetFile)
{
    makePresets();
    const auto file = writePreset ("Warm.quenbrypreset", makeState ("warm"));
    juce::Array<bool> seenDuringRestore;
    // Records isLoadingPresetFile each time the processor restores a state.
    processor.onRestore = [&] { seenDuringRestore.add (presets->isLoadingPresetFile()); };

    presets->processLoadCurrentStateFromPreset (file, true, nullptr);
    presets->setStateFromPresetTree (makeState ("handed over"));

    // The flag is true for the file load, false for the handed-over tree, and cleared once both
    // are done.
    EXPECT_EQ (seenDuringRestore, (juce::Array<bool>{true, false}));
    EXPECT_FALSE (presets->isLoadingPresetFile());
}
