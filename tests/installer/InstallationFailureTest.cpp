/*
 * Checks that a failing second install of a VST3 bundle reports exactly one error and leaves the
 * machine as it was. SetUp installs a good payload once, so every test starts from an installed
 * bundle. Each test then damages the payload or the manifest, blocks the destination, or makes a
 * FakePlatform call fail. expectOneErrorAndNoChange runs the installer, compares machineState
 * before and after, and checks that the staging folder is gone. The cases are table-driven and
 * share one fixture within a test, so each case resets or restores what it changed.
 */
#include "RunFixture.h"
#include "installer/StagedInstall.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace InstallationFailureTest
{
using namespace KestraTest;

// Three of the four damaged-payload cases expect this message; an empty payload has its own.
const juce::String damaged{"Installation failed: the installer's payload is damaged."};

/** A module large enough to be written in several blocks. */
juce::String moduleText()
{
    // The 13-character text repeated 30000 times gives a module of 390,000 bytes.
    return juce::String::repeatedString ("module bytes ", 30000);
}

juce::MemoryBlock goodPayload()
{
    // SetUp installs this payload, so every test begins with these two files in the installed
    // bundle.
    return makePayload (bundleArchive, {{bundleName + "/Contents/x86_64-linux/Brenmoor - KESTRA LT.so", moduleText()},
                                        {bundleName + "/Contents/Resources/moduleinfo.json", "{}"}});
}

/** An inner archive whose one entry is a symbolic link to a file of the folder. */
juce::MemoryBlock archiveWithLink (const juce::File& folder)
{
    const auto target = folder.getChildFile ("link-target.txt");
    target.replaceWithText ("target");
    const auto link = folder.getChildFile ("link");
    link.deleteFile();
    target.createSymbolicLink (link, true);

    juce::ZipFile::Builder builder;
    // The link is stored under the bundle's Contents folder, so the entry lies inside its folder
    // and only its being a link can make it fail.
    builder.addFile (link, 0, bundleName + "/Contents/link");
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    // Both files are removed once the archive is in memory, so they are not left in the test
    // folder.
    link.deleteFile();
    target.deleteFile();
    return out.getMemoryBlock();
}
} // namespace InstallationFailureTest

using namespace InstallationFailureTest;

/** A bundle is installed; each fault then ends a second run with one error and changes nothing. */
class InstallationFailure : public KestraTest::RunFixture
{
protected:
    void SetUp() override
    {
        // The payload is split into pieces of 65,536 bytes, and the damaged-payload cases name
        // pieces of this split.
        resources.setPayload (goodPayload(), 64 * 1024);
        setObjects (vst3Object());
        const auto first = runOperation();
        // An ASSERT failure here ends the test, so no case runs without an installed bundle.
        ASSERT_TRUE (first.errors.isEmpty()) << first.errors.joinIntoString ("\n");
        ASSERT_TRUE (vst3Folder.getChildFile (bundleName).isDirectory());
    }

    /** Runs with the fault in place; one error that begins with the text, and nothing changed. */
    void expectOneErrorAndNoChange (const juce::String& errorStart)
    {
        // The snapshot is taken after the fault is in place, so only the run's own changes can
        // make the two states differ.
        const auto before = machineState();
        const auto outcome = runOperation();

        EXPECT_TRUE (outcome.ended);
        // This ASSERT returns from the helper when the count is wrong, so errors[0] is never read
        // from an empty list.
        ASSERT_EQ (outcome.errors.size(), 1) << outcome.errors.joinIntoString ("\n");
        EXPECT_TRUE (outcome.errors[0].startsWith (errorStart)) << outcome.errors[0];
        EXPECT_TRUE (machineState() == before);
        // The staging folder for this destination and product must be gone even after a failure.
        EXPECT_FALSE (ZibWorks::StagedInstall::getStagingFolder (vst3Folder, productUuid).exists());
    }
};

TEST_F (InstallationFailure, ADamagedOrEmptyPayloadInstallsNothing)
{
    const struct
    {
        const char* name;
        std::function<void (KestraTest::MemoryResourceTable&)> damage;
        juce::String error;
    } cases[] = {
        {"truncated piece", [] (auto& table) { table.getData ("Payload_zip_zibChunk1").setSize (1000); }, damaged},
        {"flipped byte", [] (auto& table) { table.getData ("Payload_zip_zibChunk2")[500] ^= 0x10; }, damaged},
        {"missing piece", [] (auto& table) { table.removeResource ("Payload_zip_zibChunk3"); }, damaged},
        {"empty payload",
         [] (auto& table)
         {
             // Every piece name from 0 to 9 is removed, so the run should find no piece at all and
             // report an empty payload.
             for (int piece = 0; piece < 10; ++piece)
                 table.removeResource ("Payload_zip_zibChunk" + juce::String (piece));
         },
         "Installation failed: the installer's payload is empty."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The good payload is set again before each case, so each damage applies to an intact
        // payload and does not stack on the previous one.
        resources.setPayload (goodPayload(), 64 * 1024);
        c.damage (resources);
        expectOneErrorAndNoChange (c.error);
    }
}

TEST_F (InstallationFailure, AnArchiveThatCannotInstallWholeLeavesTheInstalledBundle)
{
    // Each case adds only the start of the system message to this prefix, since the helper checks
    // the error with startsWith.
    const auto noArchive = "Error installing " + vst3Folder.getFullPathName()
                           + ".\nMake sure the file is not in use and run the installer again.\nSystem message: ";
    const struct
    {
        const char* name;
        juce::MemoryBlock payload;
        juce::String error;
    } cases[] = {
        {"no archive for the object", makePayload ("Other.vst3.zip", {{"Other.vst3/a", "a"}}),
         noArchive + "the installer's payload holds no archive \"" + bundleArchive + "\""},
        {"entry outside its folder",
         makePayload (bundleArchive, {{bundleName + "/a", "a"}, {bundleName + "/../../escaped.txt", "x"}}),
         noArchive + "The entry \"" + bundleName + "/../../escaped.txt\" would lie outside"},
        {"absolute entry", makePayload (bundleArchive, {{bundleName + "/a", "a"}, {"/tmp/escaped.txt", "x"}}),
         noArchive + "The entry \"/tmp/escaped.txt\" would lie outside"},
        {"symbolic link", KestraTest::makeZip ({{bundleArchive, archiveWithLink (folder)}}),
         noArchive + "The entry \"" + bundleName + "/Contents/link\" is a symbolic link"},
        {"archive without the bundle", makePayload (bundleArchive, {{"Something else/a", "a"}}),
         noArchive + "The archive " + bundleArchive + " holds no " + bundleName},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // No piece size is passed here, unlike in SetUp.
        resources.setPayload (c.payload);
        expectOneErrorAndNoChange (c.error);
    }
}

// The swap of the finished bundle and the installed one fails at each of its steps: in one step, or
// where the file system cannot swap so, in two moves; the installed bundle is put back each time.
TEST_F (InstallationFailure, ASwapThatFailsAtAnyStepLeavesTheInstalledBundle)
{
    const auto noSwap =
        "Error installing " + vst3Folder.getFullPathName()
        + ".\nMake sure the file is not in use and run the installer again.\nSystem message: Failed to ";
    const struct
    {
        const char* name;
        bool canExchange;
        const char* failingCall;
        int occurrence;
    } cases[] = {
        {"the swap in one step", true, "exchangePaths", 1},
        {"the move aside", false, "movePath", 1},
        {"the move in", false, "movePath", 2},
        {"flushing the finished bundle", true, "flushToDisk", 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // With canExchange false, the fake answers exchangePaths with "cannot", so the run takes
        // the two-move path. In that path, the move aside is movePath occurrence 1 and the move in
        // is occurrence 2.
        platform.canExchange = c.canExchange;
        // Occurrences count from this call, so occurrence 3 of flushToDisk means the third flush
        // of the coming run.
        platform.failCall (c.failingCall, c.occurrence);
        expectOneErrorAndNoChange (noSwap);
    }
}

TEST_F (InstallationFailure, AFolderThatCannotBeWrittenLeavesEverythingAsItWas)
{
    // A destination whose path runs through a regular file.
    const auto file = folder.getChildFile ("C/Program Files/Brenmoor/plain file");
    // create makes the missing parent folders and an empty regular file, so "plain file" cannot
    // hold a VST3 folder.
    ASSERT_TRUE (file.create().wasOk());
    // The fake maps "C:/..." below its root, so this destination lies inside the regular file
    // created above.
    setObjects (vst3Object ("C:/Program Files/Brenmoor/plain file/VST3"));
    expectOneErrorAndNoChange ("Error installing " + file.getChildFile ("VST3").getFullPathName());

    // The first half of the test has already run; only the read-only half is skipped when running
    // as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    // A VST3 folder without write access.
    setObjects (vst3Object());
    // The second argument is false, so only the VST3 folder itself is made read-only, not its
    // contents.
    ASSERT_TRUE (vst3Folder.setReadOnly (true, false));
    expectOneErrorAndNoChange ("Error installing " + vst3Folder.getFullPathName());
    // The helper's ASSERT only returns from the helper, so this line still runs and restores write
    // access.
    vst3Folder.setReadOnly (false, false);
}

TEST_F (InstallationFailure, AStopDuringExtractionRemovesTheStagingFolder)
{
    const auto staging = ZibWorks::StagedInstall::getStagingFolder (vst3Folder, productUuid);
    auto stopsSeen = 0;
    stopWhen = [&]
    {
        // The scan is recursive over the staging folder's files. The first file holding bytes
        // shows that extraction has begun writing.
        for (const auto& entry : juce::RangedDirectoryIterator (staging, true, "*", juce::File::findFiles))
            if (entry.getFileSize() > 0)
                return ++stopsSeen > 0;

        return false;
    };

    const auto before = machineState();
    const auto outcome = runOperation();

    // At least one stop request answered true proves the stop came during extraction and not
    // before it.
    EXPECT_GE (stopsSeen, 1);
    // A stopped run does not count as ended and reports no error, yet it must still restore the
    // state and remove staging.
    EXPECT_FALSE (outcome.ended);
    EXPECT_TRUE (outcome.errors.isEmpty());
    EXPECT_TRUE (machineState() == before);
    EXPECT_FALSE (staging.exists());
}

TEST_F (InstallationFailure, AnIncompleteManifestTouchesNothing)
{
    const auto root = [] (const juce::String& attributes, const juce::String& objects)
    { return "<Manifest " + attributes + "><Objects>" + objects + "</Objects></Manifest>"; };
    // These three attributes are all valid, so the object cases fail only on their own object.
    const juce::String named{"AppName=\"KESTRA LT\" AppVersion=\"1.0.3\" AppUuid=\"" + productUuid + "\""};
    const auto withPath = [] (const juce::String& objectPath, const juce::String& destination)
    {
        return object ("objectName=\"Bundle\" objectPath=\"" + objectPath + "\" defaultInstallPath=\"" + destination
                       + "\"");
    };
    const juce::String vst3{"C:/Program Files/Common Files/VST3"};

    const struct
    {
        const char* name;
        juce::String manifest;
        // Only the "unknown folder" case sets this, which clears the folder that the placeholder
        // expands to.
        bool unknownAppData = false;
    } cases[] = {
        {"no AppName", root ("AppVersion=\"1.0.3\" AppUuid=\"" + productUuid + "\"", vst3Object())},
        {"no AppVersion", root ("AppName=\"KESTRA LT\" AppUuid=\"" + productUuid + "\"", vst3Object())},
        {"short AppUuid", root ("AppName=\"KESTRA LT\" AppVersion=\"1.0.3\" AppUuid=\"4589f4b2\"", vst3Object())},
        {"no objectName", root (named, object ("objectPath=\"a.zip\" defaultInstallPath=\"" + vst3 + "\""))},
        {"no objectPath", root (named, object ("objectName=\"a\" defaultInstallPath=\"" + vst3 + "\""))},
        {"no defaultInstallPath", root (named, object ("objectName=\"a\" objectPath=\"a.zip\""))},
        {"parent step", root (named, withPath ("../" + bundleArchive, vst3))},
        {"absolute archive", root (named, withPath ("/" + bundleArchive, vst3))},
        {"empty part", root (named, withPath ("a//" + bundleArchive, vst3))},
        {"relative destination", root (named, withPath (bundleArchive, "Program Files/VST3"))},
        {"unknown folder", root (named, withPath (bundleArchive, "C:/__userAppDataDir__/VST3")), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto appData = platform.userAppData;

        if (c.unknownAppData)
            platform.userAppData = juce::File();

        setManifest (c.manifest);
        expectOneErrorAndNoChange ("Installation failed: the installer manifest is incomplete: ");
        // The platform is shared across cases, so the application-data folder is restored after
        // each one.
        platform.userAppData = appData;
    }

    // Valid attributes with no objects give the separate "empty" message rather than "incomplete".
    setManifest (root (named, {}));
    expectOneErrorAndNoChange ("Installation failed: installer manifest is empty.");
}
