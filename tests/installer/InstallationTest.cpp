/*
 * Checks successful installs and the pieces they use: assembling the payload from pieces,
 * expanding path placeholders, matching archive entries, writing the uninstall registry entry and
 * logging command output. The RunFixture tests drive whole runs through runOperation against
 * FakePlatform. That fake maps drive paths below the test folder and keeps the registry in memory,
 * and failCall injects a single failing call. Each test inspects the log lines, the errors,
 * snapshot of the installed folders, or the registry entry read back through
 * readUninstallRegistryEntry.
 */
#include "RunFixture.h"
#include "installer/InstallPaths.h"
#include "installer/Payload.h"
#include "installer/RunServices.h"
#include "installer/StagedInstall.h"
#include "installer/UninstallRegistry.h"

#include <gtest/gtest.h>

namespace InstallationTest
{
using namespace KestraTest;

const std::map<juce::String, juce::String> bundleFiles{
    {bundleName + "/Contents/x86_64-linux/Brenmoor - KESTRA LT.so", "module"},
    {bundleName + "/Contents/Resources/moduleinfo.json", "{}"}};

/** The bundle's files as they are installed, relative to the VST3 folder. */
std::map<juce::String, juce::MemoryBlock> installedBundle()
{
    // Folders appear with a trailing slash and an empty block, which is the form the snapshot
    // comparison expects them in.
    std::map<juce::String, juce::MemoryBlock> expected{{bundleName + "/", {}},
                                                       {bundleName + "/Contents/", {}},
                                                       {bundleName + "/Contents/Resources/", {}},
                                                       {bundleName + "/Contents/x86_64-linux/", {}}};

    // Files add their text as bytes, so the map lists every folder and file of the installed
    // bundle.
    for (const auto& [path, text] : bundleFiles)
        expected[path] = bytesOf (text);

    return expected;
}

/** A runnable program that writes its output in pieces and ends. */
juce::File writeProgram (const juce::File& folder, const juce::String& shellText)
{
    const auto program = folder.getChildFile ("program.sh");
    // The arguments write plain text with no Unicode header and with line feeds, so /bin/sh reads
    // the first line as an interpreter line.
    program.replaceWithText ("#!/bin/sh\n" + shellText + "\n", false, false, "\n");
    // The script must be executable, since the command starts it directly by its quoted path.
    program.setExecutePermission (true);
    return program;
}
} // namespace InstallationTest

using namespace InstallationTest;

// This class is empty and exists only to name the TEST_F tests that use the run fixture.
class Installation : public KestraTest::RunFixture
{
};

TEST (InstallationPayload, PiecesJoinInNaturalOrderAndTheWholeArchiveCountsOnlyWithoutThem)
{
    KestraTest::MemoryResourceTable table;
    juce::MemoryBlock expected;

    // Each piece holds its own number as text, so natural order joins to "012345678910". Sorting
    // as text would place 10 after 1 and give "011023456789".
    for (int piece = 0; piece <= 10; ++piece)
        expected.append (juce::String (piece).toRawUTF8(), (size_t) juce::String (piece).length());

    // Listed out of order, as a table might list them: 10 sorts after 9, not after 1.
    for (const auto piece : {3, 10, 0, 1, 9, 2, 4, 8, 5, 7, 6})
        table.setResource ("Payload_zip_zibChunk" + juce::String (piece), "Payload.zip.zibChunk" + juce::String (piece),
                           bytesOf (juce::String (piece)));

    // The whole archive is present next to the pieces here, so the first assemble shows that the
    // pieces take precedence.
    table.setResource ("Payload_zip", "Payload.zip", bytesOf ("whole archive"));
    EXPECT_EQ (ZibWorks::Payload::assemble (table), expected);

    for (int piece = 0; piece <= 10; ++piece)
        table.removeResource ("Payload_zip_zibChunk" + juce::String (piece));

    // With every piece removed, the whole archive is used as it is.
    EXPECT_EQ (ZibWorks::Payload::assemble (table), bytesOf ("whole archive"));
    table.removeResource ("Payload_zip");
    // With neither pieces nor a whole archive, the result is an empty block.
    EXPECT_TRUE (ZibWorks::Payload::assemble (table).isEmpty());
}

TEST_F (Installation, PlaceholdersExpandOnlyAtTheStartOfAPath)
{
    const auto appData = platform.userAppData.getFullPathName();
    const auto common = platform.commonAppData.getFullPathName();
    const struct
    {
        juce::String path, expanded;
    } cases[] = {
        {"C:/__userAppDataDir__/Brenmoor", appData + "/Brenmoor"},
        {"C:/__commonAppDataDir__/Brenmoor/C:/__commonAppDataDir__", common + "/Brenmoor/" + common},
        {"C:/Program Files/C:/__userAppDataDir__", "C:/Program Files/C:/__userAppDataDir__"},
        {"c:/__userAppDataDir__/Brenmoor", "c:/__userAppDataDir__/Brenmoor"},
    };

    for (const auto& c : cases)
    {
        auto path = c.path;
        // The call answers true even when nothing was expanded, as the third and fourth cases
        // show.
        EXPECT_TRUE (ZibWorks::InstallPaths::expandPathPlaceholders (path, platform));
        EXPECT_EQ (path, c.expanded);
    }

    // An object whose folder begins with the placeholder lands below the application-data folder.
    resources.setPayload (makePayload ("Presets.zip", {{"Presets/a.txt", "a"}}));
    setObjects (object ("objectName=\"Presets\" objectPath=\"Presets.zip\" "
                        "defaultInstallPath=\"C:/__userAppDataDir__/Brenmoor\""));
    const auto outcome = runOperation();
    EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");
    // The archive's top folder "Presets" is extracted below the expanded destination, which gives
    // Brenmoor/Presets/a.txt.
    EXPECT_EQ (platform.userAppData.getChildFile ("Brenmoor/Presets/a.txt").loadFileAsString(), "a");
}

TEST_F (Installation, InstallsTheBundleAndARepairLeavesExactlyThePayload)
{
    resources.setPayload (makePayload (bundleArchive, bundleFiles));
    setObjects (vst3Object());

    const auto first = runOperation();
    EXPECT_TRUE (first.ended);
    EXPECT_TRUE (first.errors.isEmpty()) << first.errors.joinIntoString ("\n");
    // On success the log has exactly these four lines, in this order.
    EXPECT_EQ (first.lines,
               juce::StringArray (juce::String ("Installing KESTRA LT v1.0.3"), "Installing " + bundleName + "...",
                                  "   >> Success!", "Installation finished successfully."));
    EXPECT_EQ (KestraTest::snapshot (vst3Folder), installedBundle());

    const auto bundle = vst3Folder.getChildFile (bundleName);
    // The repair run must restore the deleted file and remove the stray one, so the second
    // snapshot equals the payload exactly.
    ASSERT_TRUE (bundle.getChildFile ("Contents/Resources/moduleinfo.json").deleteFile());
    ASSERT_TRUE (bundle.getChildFile ("Contents/stray.txt").replaceWithText ("stray"));

    const auto repair = runOperation();
    EXPECT_TRUE (repair.errors.isEmpty()) << repair.errors.joinIntoString ("\n");
    EXPECT_EQ (KestraTest::snapshot (vst3Folder), installedBundle());
}

TEST_F (Installation, AnArchiveNameWithSlashesMatchesOnlyTheEntryWithBackslashes)
{
    // The payload holds two entries that differ only in the direction of the slash, with different
    // contents.
    auto payload =
        KestraTest::makeZip ({{"Tools/Tool.bin", bytesOf ("forward")}, {"Tools\\Tool.bin", bytesOf ("back")}});
    resources.setPayload (payload);
    setObjects (object ("objectName=\"Tool\" objectPath=\"Tools/Tool.bin\" "
                        "defaultInstallPath=\"C:/Program Files/Brenmoor\""));

    const auto outcome = runOperation();
    EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");
    // The log names the entry with backslashes, and the installed file holds "back", so the entry
    // with backslashes was the one used.
    EXPECT_TRUE (outcome.lines.contains ("Installing Tools\\Tool.bin..."));
    EXPECT_EQ (folder.getChildFile ("C/Program Files/Brenmoor/Tools/Tool.bin").loadFileAsString(), "back");
}

TEST_F (Installation, TheLaterMainObjectSetsTheInstallationFolderAndObjectsElsewhereAreExtraPaths)
{
    resources.setPayload (KestraTest::makeZip ({{"First.zip", KestraTest::makeZip ({{"First/a.txt", bytesOf ("a")}})},
                                                {"Second.zip", KestraTest::makeZip ({{"Second/b.txt", bytesOf ("b")}})},
                                                {"Data.zip", KestraTest::makeZip ({{"Data/c.txt", bytesOf ("c")}})}}));
    // There are two main objects, marked "1" and "yes". The later one, Second, supplies the
    // install location and the uninstall script.
    setObjects (object ("objectName=\"First\" isMainApplication=\"1\" objectPath=\"First.zip\" "
                        "defaultInstallPath=\"C:/Program Files/Brenmoor/First\"")
                + object ("objectName=\"Second\" isMainApplication=\"yes\" objectPath=\"Second.zip\" "
                          "defaultInstallPath=\"C:/Program Files/Brenmoor/Second\" createUninstallBatScript=\"1\"")
                + object ("objectName=\"Data\" objectPath=\"Data.zip\" "
                          "defaultInstallPath=\"C:/__commonAppDataDir__/Brenmoor\""));

    const auto outcome = runOperation();
    EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");

    const auto programs = folder.getChildFile ("C/Program Files/Brenmoor");
    const auto entry = ZibWorks::readUninstallRegistryEntry (platform, productUuid);
    EXPECT_EQ (entry.displayName, "KESTRA LT");
    EXPECT_EQ (entry.installLocation, programs.getChildFile ("Second"));
    // An extra path is an object's destination joined with its archive's top folder, which gives
    // First/First and Brenmoor/Data.
    EXPECT_EQ (entry.extraPaths,
               juce::StringArray (programs.getChildFile ("First/First").getFullPathName(),
                                  platform.commonAppData.getChildFile ("Brenmoor/Data").getFullPathName()));
    EXPECT_EQ (entry.uninstaller, programs.getChildFile ("Second/Uninstall KESTRA LT.bat"));
    EXPECT_TRUE (entry.uninstaller.existsAsFile());
    EXPECT_TRUE (programs.getChildFile ("Second/icon.ico").existsAsFile());
    EXPECT_EQ (platform.commonAppData.getChildFile ("Brenmoor/Data/c.txt").loadFileAsString(), "c");
}

TEST_F (Installation, ARegistryFailureIsReportedOnceAndLeavesNoEntry)
{
    juce::String objects = object ("objectName=\"Tool\" isMainApplication=\"1\" objectPath=\"Tool.zip\" "
                                   "defaultInstallPath=\"C:/Program Files/Brenmoor/KESTRA LT\" "
                                   "createUninstallBatScript=\"1\"");
    std::vector<std::pair<juce::String, juce::MemoryBlock>> archives{
        {"Tool.zip", KestraTest::makeZip ({{"Tool/tool.txt", bytesOf ("tool")}})}};

    // Each of X1 to X3 installs below the common data folder, which adds three extra paths to the
    // entry.
    for (const auto* name : {"X1", "X2", "X3"})
    {
        objects << object ("objectName=\"" + juce::String (name) + "\" objectPath=\"" + name
                           + ".zip\" defaultInstallPath=\"C:/__commonAppDataDir__/Brenmoor\"");
        archives.push_back (
            {juce::String (name) + ".zip", KestraTest::makeZip ({{juce::String (name) + "/x.txt", bytesOf (name)}})});
    }

    resources.setPayload (KestraTest::makeZip (archives));
    setObjects (objects);

    const struct
    {
        const char* call;
        int occurrence;
        const char* message;
    } cases[] = {
        {"deleteRegistryKey", 1, "Error creating uninstall registry entry"},
        {"createRegistryKey", 1, "Error creating uninstall registry entry"},
        {"setRegistryValue", 1, "Error creating Registry DisplayName key"},
        {"setRegistryValue", 2, "Error creating Registry DisplayVersion key"},
        {"setRegistryValue", 3, "Error creating Registry HelpLink key"},
        {"setRegistryValue", 4, "Error creating Registry InstallLocation key"},
        {"setRegistryValue", 5, "Error creating Registry ExtraPath key"},
        {"setRegistryValue", 7, "Error creating Registry ExtraPath key"},
        {"setRegistryValue", 8, "Error creating Registry Publisher key"},
        {"setRegistryValue", 9, "Error creating Registry EstimatedSize key"},
        {"setRegistryValue", 10, "Error creating Registry UninstallString key"},
        {"setRegistryValue", 11, "Error creating Registry QuietUninstallString key"},
        {"setRegistryValue", 12, "Error creating Registry URLInfoAbout key"},
        {"setRegistryValue", 13, "Error creating Registry URLUpdateInfo key"},
        {"setRegistryValue", 14, "Error creating Registry DisplayIcon key"},
    };

    const auto icon = folder.getChildFile ("C/Program Files/Brenmoor/KESTRA LT/icon.ico");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message + juce::String (" at ") + c.call + " " + juce::String (c.occurrence));
        // Each case arms one failing call and then runs a full install on the same fixture.
        platform.failCall (c.call, c.occurrence);

        const auto outcome = runOperation();
        // Whichever step fails, the user sees one general error. The specific message appears only
        // in the log, on the line after "Error creating registry entry...".
        EXPECT_EQ (outcome.errors, juce::StringArray ({"Error creating registry entry... Please contact support."}));
        const auto reported = outcome.lines.indexOf ("Error creating registry entry...");
        ASSERT_GE (reported, 0);
        EXPECT_EQ (outcome.lines[reported + 1], c.message);
        // No DisplayName remains under the key after a failure, and no icon file is written at the
        // install location.
        EXPECT_FALSE (platform.readRegistryValue (platform.getUninstallKeyPath (productUuid), "DisplayName").found);
        EXPECT_FALSE (icon.exists());
    }

    // Without a failure the entry is whole.
    const auto outcome = runOperation();
    EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");
    // The run without a failure writes all three extra paths and the icon.
    EXPECT_EQ (ZibWorks::readUninstallRegistryEntry (platform, productUuid).extraPaths.size(), 3);
    EXPECT_EQ (icon.loadFileAsString(), "icon");
}

TEST_F (Installation, CommandOutputIsLoggedLineByLine)
{
    const auto program = writeProgram (folder, "printf 'a\\r\\nb\\n'; printf 'no line end'");
    juce::StringArray lines;

    // The thread is never started, and its run does nothing.
    struct Caller : juce::Thread
    {
        Caller()
            : juce::Thread ("caller")
        {
        }
        void run() override {}
    } caller;

    const auto last = ZibWorks::runCommandAndLogOutput (program.getFullPathName().quoted(), caller,
                                                        [&lines] (const juce::String& line) { lines.add (line); });
    // The carriage return ends a line on its own, so "a\r" and a bare "\n" are logged separately.
    // The trailing "no line end" is not logged, and the last logged line is returned.
    EXPECT_EQ (lines, juce::StringArray ({"a\r", "\n", "b\n"}));
    EXPECT_EQ (last, "b\n");

    const auto missing = folder.getChildFile ("missing.exe").getFullPathName().quoted() + " /Silent";
    // A command that cannot start returns this message and logs nothing, so lines still holds the
    // 3 lines from before.
    EXPECT_EQ (
        ZibWorks::runCommandAndLogOutput (missing, caller, [&lines] (const juce::String& line) { lines.add (line); }),
        "Error starting command: " + missing);
    EXPECT_EQ (lines.size(), 3);
}
