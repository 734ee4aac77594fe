/*
 * Tests writing, reading and removing the uninstall registry entry through the fake platform,
 * which records every call and keeps registry values and files under a temporary folder. The
 * fixture builds a complete entry with an install folder, an icon and three extra VST3 folders.
 * The tests check the order and values written and how the uninstall command lines are built. They
 * also check that writing again drops stale extra paths and that reading keeps only extra paths
 * that exist, stopping at the first missing index.
 */
#include "installer/UninstallRegistry.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace UninstallRegistryTest
{
const juce::String entryUuid{"4589f4b2049141d59eb91b9ff1357a95"};
// The entry lives under the 32-bit view of the Windows uninstall list, with the product id in
// braces.
const juce::String entryKey{"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + entryUuid
                            + "}"};
// The sizeof of this array counts the terminating null, so the icon is 11 bytes.
const char icon[] = "icon bytes";

/** The names of the values written, in order. */
juce::StringArray valuesWritten (const KestraTest::FakePlatform& platform)
{
    juce::StringArray names;

    for (const auto& call : platform.getCalls())
        if (call.startsWith ("setRegistryValue "))
            names.add (call.fromLastOccurrenceOf ("\\", false, false));

    return names;
}
} // namespace UninstallRegistryTest

using namespace UninstallRegistryTest;

class UninstallRegistry : public ::testing::Test
{
protected:
    UninstallRegistry()
        : folder (juce::File::createTempFile ("uninstall-registry"))
        , platform (folder)
        , location (folder.getChildFile ("C/Program Files/Brenmoor/KESTRA LT"))
    {
        // The install folder must exist before the test writes the icon file into it.
        location.createDirectory();
        entry.displayName = "KESTRA LT";
        entry.displayVersion = "1.0.3";
        entry.appUuid = entryUuid;
        entry.publisher = "Brenmoor";
        entry.installLocation = location;
        entry.uninstaller = location.getChildFile ("Uninstall KESTRA LT.bat");
        entry.helpLink = "https://brenmoor.example";
        entry.iconData = icon;
        entry.iconSize = (int) sizeof (icon);

        // The extra folders are created on disk because reading drops extra paths that no longer
        // exist.
        for (const auto* name : {"One.vst3", "Two.vst3", "Three.vst3"})
        {
            const auto extra = folder.getChildFile ("C/Program Files/Common Files/VST3").getChildFile (name);
            extra.createDirectory();
            entry.extraPaths.add (extra.getFullPathName());
        }
    }

    // Removes the whole temporary tree, including the fake registry and the files written.
    ~UninstallRegistry() override { folder.deleteRecursively(); }

    juce::String valueOf (const juce::String& name) const { return platform.readRegistryValue (entryKey, name).text; }

    const juce::File folder;
    KestraTest::FakePlatform platform;
    const juce::File location;
    ZibWorks::UninstallRegistryEntry entry;
};

TEST_F (UninstallRegistry, ValuesAreWrittenInOrderThenTheIconIsHiddenAndReadOnly)
{
    ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));
    const auto calls = platform.getCalls();

    // The extra paths are written between InstallLocation and Publisher, in index order, and the
    // icon path is written last.
    EXPECT_EQ (valuesWritten (platform),
               juce::StringArray (juce::String ("DisplayName"), "DisplayVersion", "HelpLink", "InstallLocation",
                                  "ExtraPath0", "ExtraPath1", "ExtraPath2", "Publisher", "EstimatedSize",
                                  "UninstallString", "QuietUninstallString", "URLInfoAbout", "URLUpdateInfo",
                                  "DisplayIcon"));
    EXPECT_EQ (valueOf ("DisplayName"), "KESTRA LT");
    EXPECT_EQ (valueOf ("DisplayVersion"), "1.0.3");
    EXPECT_EQ (valueOf ("Publisher"), "Brenmoor");
    EXPECT_EQ (valueOf ("InstallLocation"), location.getFullPathName());
    EXPECT_EQ (valueOf ("ExtraPath2"), entry.extraPaths[2]);
    EXPECT_EQ (valueOf ("EstimatedSize"), "0");
    EXPECT_EQ (valueOf ("URLInfoAbout"), "https://brenmoor.example");
    EXPECT_EQ (valueOf ("URLUpdateInfo"), "https://brenmoor.example");

    const auto iconFile = location.getChildFile ("icon.ico");
    EXPECT_EQ (valueOf ("DisplayIcon"), iconFile.getFullPathName());
    juce::MemoryBlock written;
    iconFile.loadFileAsData (written);
    EXPECT_EQ (written, juce::MemoryBlock (icon, sizeof (icon)));
    // After the icon is written and its path stored, the platform's final call marks the file
    // read-only and hidden.
    EXPECT_EQ (calls[calls.size() - 1], "setFileAttributes " + iconFile.getFullPathName() + " readOnly hidden");

    entry.extraPaths.clear();
    platform.deleteRegistryKey (entryKey);
    // With the extra paths cleared and the key deleted, writing again must create no ExtraPath0.
    ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));
    EXPECT_FALSE (platform.readRegistryValue (entryKey, "ExtraPath0").found);
}

TEST_F (UninstallRegistry, BatchScriptsRunThroughTheInterpreterAndProgramsByTheirQuotedPath)
{
    const auto script = location.getChildFile ("Uninstall KESTRA LT.BAT").getFullPathName();
    const auto program = location.getChildFile ("Uninstall KESTRA LT.exe").getFullPathName();
    const struct
    {
        juce::String uninstaller, arguments, quietArguments, command, quietCommand;
    } cases[] = {
        {script, "/x", "/q", "cmd.exe /C \"" + script + "\"", "cmd.exe /C \"" + script + "\""},
        {program, {}, {}, "\"" + program + "\"", "\"" + program + "\" --headless"},
        {program, "/x", {}, "\"" + program + "\" /x", "\"" + program + "\" /x --headless"},
        {program, "/x", "/q", "\"" + program + "\" /x", "\"" + program + "\" /q"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        entry.uninstaller = juce::File (c.uninstaller);
        entry.uninstallArguments = c.arguments;
        entry.quietUninstallArguments = c.quietArguments;
        ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));
        EXPECT_EQ (valueOf ("UninstallString"), c.command);
        EXPECT_EQ (valueOf ("QuietUninstallString"), c.quietCommand);
        // Reading back must recover the same uninstaller file from either command form.
        EXPECT_EQ (ZibWorks::readUninstallRegistryEntry (platform, entryUuid).uninstaller, entry.uninstaller);
    }
}

TEST_F (UninstallRegistry, WritingAgainLeavesNoStaleExtraPath)
{
    ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));
    // Only the former second path is kept, so writing again must move it to ExtraPath0 and remove
    // ExtraPath1 and ExtraPath2.
    entry.extraPaths = {entry.extraPaths[1]};
    ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));

    EXPECT_EQ (valueOf ("ExtraPath0"), entry.extraPaths[0]);
    EXPECT_FALSE (platform.readRegistryValue (entryKey, "ExtraPath1").found);
    EXPECT_FALSE (platform.readRegistryValue (entryKey, "ExtraPath2").found);
}

TEST_F (UninstallRegistry, ReadingTakesExistingExtraPathsUpToTheFirstMissingValue)
{
    ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));
    // With the middle folder gone, reading gives the first and third paths: a missing folder is
    // skipped, but later indices are still read.
    ASSERT_TRUE (juce::File (entry.extraPaths[1]).deleteRecursively());

    auto read = ZibWorks::readUninstallRegistryEntry (platform, entryUuid);
    EXPECT_EQ (read.displayName, "KESTRA LT");
    EXPECT_EQ (read.displayVersion, "1.0.3");
    EXPECT_EQ (read.publisher, "Brenmoor");
    EXPECT_EQ (read.helpLink, "https://brenmoor.example");
    EXPECT_EQ (read.appUuid, entryUuid);
    EXPECT_EQ (read.installLocation, location);
    EXPECT_EQ (read.uninstaller, entry.uninstaller);
    EXPECT_EQ (read.extraPaths, juce::StringArray (entry.extraPaths[0], entry.extraPaths[2]));

    // Without "ExtraPath0" no extra path is read, though later ones are there.
    platform.deleteRegistryKey (entryKey);
    // The key is rebuilt by hand so that only ExtraPath1 exists; reading begins at index 0 and
    // stops there at once.
    platform.createRegistryKey (entryKey);

    for (const auto* name :
         {"DisplayName", "DisplayVersion", "Publisher", "HelpLink", "InstallLocation", "UninstallString"})
        platform.setRegistryValue (entryKey, name, location.getFullPathName());

    platform.setRegistryValue (entryKey, "ExtraPath1", entry.extraPaths[0]);
    EXPECT_TRUE (ZibWorks::readUninstallRegistryEntry (platform, entryUuid).extraPaths.isEmpty());

    // After removal, reading gives an entry with an empty display name.
    EXPECT_TRUE (ZibWorks::removeUninstallRegistryEntry (platform, entryUuid));
    EXPECT_TRUE (ZibWorks::readUninstallRegistryEntry (platform, entryUuid).displayName.isEmpty());
}
