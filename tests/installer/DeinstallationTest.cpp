/*
 * Tests the uninstall path. First it checks UninstallSelection's choice of which manifest objects
 * to remove. Then it checks full uninstall runs through RunFixture. Each Deinstallation test sets
 * manifest objects, lays out bundle folders on disk, may write a registry entry through
 * writeEntry, and calls runOperation in uninstall mode. It then checks the logged lines, the
 * errors, the files left behind and the calls made to the fixture's platform. Runs inside one test
 * share the fixture's folders and registry, so a later run sees whatever an earlier run left.
 */
#include "RunFixture.h"
#include "installer/UninstallRegistry.h"
#include "installer/UninstallSelection.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace DeinstallationTest
{
using namespace KestraTest;
using ObjectInfo = ManifestProperties::ObjectInfo;

// Builds a manifest object with only a name and uninstall option settings; an empty option id, as
// plain uses below, puts the object in no option.
ObjectInfo optionObject (const juce::String& name, const juce::String& option, bool byDefault,
                         const juce::StringArray& requirements = {})
{
    ObjectInfo object;
    object.objectName = name;
    object.uninstallOptionId = option;
    object.uninstallOptionDefaultSelection = byDefault;
    object.uninstallOptionRequires = requirements;
    return object;
}

// Keeps the returned order, so each comparison checks both which objects were picked and their
// order.
juce::StringArray namesOf (const juce::Array<ObjectInfo>& objects)
{
    juce::StringArray names;

    for (const auto& object : objects)
        names.add (object.objectName);

    return names;
}

/** A bundle folder with a module in it. */
juce::File makeBundle (const juce::File& folder, const juce::String& name)
{
    const auto bundle = folder.getChildFile (name);
    // Creating the nested module file also creates every folder above it, so the bundle is a
    // non-empty directory tree.
    bundle.getChildFile ("Contents/x86_64-linux/module.so").create();
    return bundle;
}
} // namespace DeinstallationTest

using namespace DeinstallationTest;

TEST (UninstallSelection, OptionsRequirementsAndTheUsersChoicePickTheObjects)
{
    // Two objects share the docs option with different defaults and requirements, core and extra
    // each have an option of their own, and plain has none.
    const juce::Array<ObjectInfo> objects{optionObject ("docs guide", "docs", true, {"core"}),
                                          optionObject ("docs index", "docs", false, {"extra"}),
                                          optionObject ("core", "core", false), optionObject ("extra", "extra", false),
                                          optionObject ("plain", {}, false)};

    const auto options = ZibWorks::UninstallSelection::collectOptions (objects);
    // docs, core and extra give three options; plain adds none and the two docs objects merge into
    // one.
    ASSERT_EQ (options.size(), 3);
    // Option ids match exactly and case-sensitively; a miss gives -1.
    EXPECT_EQ (ZibWorks::findUninstallOptionIndex (options, "docs"), 0);
    EXPECT_EQ (ZibWorks::findUninstallOptionIndex (options, "Docs"), -1);
    // docs counts as selected although only docs guide defaults to it.
    EXPECT_TRUE (options[0].selected);
    // Requirements are gathered from every object in the option: core from docs guide and extra
    // from docs index.
    EXPECT_EQ (options[0].requirements, juce::StringArray ({"core", "extra"}));

    // A void choice applies the defaults; a string lists option ids, and the last case shows ';'
    // or ',' separators with spaces trimmed and unknown ids ignored. Expected names are
    // alphabetical, and plain, having no option, is removed in every case.
    const struct
    {
        juce::var choice;
        juce::StringArray removed;
    } cases[] = {
        {{}, {"core", "docs guide", "docs index", "extra", "plain"}}, // docs by default, with what it requires
        {"", {"plain"}},                                              // chosen: nothing
        {"extra", {"extra", "plain"}},                                // core is required only by docs
        {" core ;unknown,", {"core", "plain"}},
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the choice under test.
        SCOPED_TRACE (c.choice.toString());
        EXPECT_EQ (namesOf (ZibWorks::UninstallSelection::selectObjects (objects, c.choice)), c.removed);
    }
}

TEST (UninstallSelection, ObjectsGoByOrderThenNameAndTheUninstallerAndKeptObjectsStay)
{
    // a and b share order 5 and come out by name; z keeps the default order and is expected after
    // them.
    auto b = optionObject ("b", {}, false), z = optionObject ("z", {}, false), a = optionObject ("a", {}, false);
    a.uninstallOrder = 5;
    b.uninstallOrder = 5;
    // Both objects belong to the chosen docs option, yet neither is returned: the uninstaller
    // itself and objects with preventUninstall are left out.
    auto uninstaller = optionObject ("uninstaller", "docs", true);
    uninstaller.isUninstaller = true;
    auto kept = optionObject ("kept", "docs", true);
    kept.preventUninstall = true;

    EXPECT_EQ (namesOf (ZibWorks::UninstallSelection::selectObjects ({b, z, uninstaller, a, kept}, "docs")),
               juce::StringArray ({"a", "b", "z"}));
}

// Adds writeEntry so tests can start from an installed state that has a registry entry.
class Deinstallation : public KestraTest::RunFixture
{
protected:
    /** An uninstall entry as an installation writes it. */
    void writeEntry (const juce::File& installLocation, const juce::StringArray& extraPaths,
                     const juce::File& uninstaller = {})
    {
        ZibWorks::UninstallRegistryEntry entry;
        entry.displayName = "KESTRA LT";
        entry.displayVersion = "1.0.3";
        entry.appUuid = productUuid;
        entry.publisher = "Brenmoor";
        entry.installLocation = installLocation;
        entry.extraPaths = extraPaths;
        // With no explicit uninstaller, the entry points at a batch file in the install location,
        // which writeEntry does not create.
        entry.uninstaller =
            uninstaller == juce::File() ? installLocation.getChildFile ("Uninstall KESTRA LT.bat") : uninstaller;
        entry.iconData = "icon";
        entry.iconSize = 4;
        // ASSERT inside a void helper only returns from writeEntry; the calling test keeps running
        // after a failed write.
        ASSERT_TRUE (QZ::writeUninstallRegistryEntry (platform, entry, {}));
    }
};

TEST_F (Deinstallation, WithoutAnEntryTheManifestsDestinationsAreUsedAndASecondRunFindsNothing)
{
    setObjects (vst3Object());
    const auto bundle = makeBundle (vst3Folder, bundleName);
    const auto other = makeBundle (vst3Folder, "Other.vst3");

    // No registry entry exists, so the run logs the missing entry without failing and removes only
    // the bundle at the manifest's destination.
    const auto first = runOperation (AppProperties::uninstallMode);
    EXPECT_TRUE (first.ended);
    EXPECT_TRUE (first.errors.isEmpty()) << first.errors.joinIntoString ("\n");
    EXPECT_TRUE (first.lines.contains ("Error: couldn't find app entry for KESTRA LT in Windows registry"));
    EXPECT_TRUE (first.lines.contains ("Uninstalling: KESTRA LT v1.0.3"));
    EXPECT_TRUE (first.lines.contains ("Deleting " + bundle.getFullPathName()));
    EXPECT_FALSE (bundle.exists());
    EXPECT_TRUE (other.getChildFile ("Contents/x86_64-linux/module.so").existsAsFile());
    // No uninstaller is named, so no self-deletion script starts.
    EXPECT_EQ (platform.countCalls ("startDetachedScript"), 0);

    // With the bundle gone, the second run reports the product as not installed, and the VST3
    // folder itself is kept.
    const auto second = runOperation (AppProperties::uninstallMode);
    EXPECT_EQ (second.errors, juce::StringArray ({"Uninstallation failed: KESTRA LT is not installed."}));
    EXPECT_TRUE (
        second.lines.contains ("Skipping " + bundleName + ": it is not installed in " + vst3Folder.getFullPathName()));
    EXPECT_TRUE (vst3Folder.isDirectory());
}

TEST_F (Deinstallation, AnEmptiedParentFolderGoesExceptBesideBundles)
{
    // The manifest's C:/Program Files/Brenmoor destination lands here under the test folder.
    const auto programs = folder.getChildFile ("C/Program Files/Brenmoor");
    setObjects (
        object ("objectName=\"Tool\" objectPath=\"Tools/tool.bin\" defaultInstallPath=\"C:/Program Files/Brenmoor\"")
        + object ("objectName=\"Bundle\" objectPath=\"Bundles/" + bundleArchive
                  + "\" defaultInstallPath=\"C:/Program Files/Brenmoor\"")
        + object ("objectName=\"Aax\" objectPath=\"Aax/KESTRA LT.aaxplugin.zip\" "
                  "defaultInstallPath=\"C:/Program Files/Brenmoor\""));
    ASSERT_TRUE (programs.getChildFile ("Tools/tool.bin").create().wasOk());
    makeBundle (programs.getChildFile ("Bundles"), bundleName);
    makeBundle (programs.getChildFile ("Aax"), "KESTRA LT.aaxplugin");

    const auto outcome = runOperation (AppProperties::uninstallMode);
    EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");
    EXPECT_TRUE (
        outcome.lines.contains ("Deleting empty directory: " + programs.getChildFile ("Tools").getFullPathName()));
    EXPECT_FALSE (programs.getChildFile ("Tools").exists());
    // Tools held only the removed file and is deleted; Bundles and Aax held bundles and stay
    // although now empty, appearing as bare directory entries.
    EXPECT_EQ (KestraTest::snapshot (programs),
               (std::map<juce::String, juce::MemoryBlock>{{"Aax/", {}}, {"Bundles/", {}}}));
}

TEST_F (Deinstallation, TheEntryNamesTheItemsAndSharedOrOccupiedFoldersSurvive)
{
    setObjects (
        vst3Object()
        + object ("objectName=\"Brenmoor - KESTRA LT.aaxplugin\" objectPath=\"Brenmoor - KESTRA LT.aaxplugin.zip\" "
                  "defaultInstallPath=\"C:/Program Files/Common Files/Avid/Audio/Plug-Ins\""));
    const auto bundle = makeBundle (vst3Folder, bundleName);
    const auto other = makeBundle (vst3Folder, "Other.vst3");
    // The AAX bundle lies away from the manifest's Avid destination, so only the entry's extra
    // paths can lead the run to it.
    const auto movedAax = makeBundle (folder.getChildFile ("D/Plug-Ins"), "Brenmoor - KESTRA LT.aaxplugin");

    // The Part's own entry: the install location is the shared VST3 folder itself.
    writeEntry (vst3Folder, {movedAax.getFullPathName()});
    const auto first = runOperation (AppProperties::uninstallMode);
    EXPECT_TRUE (first.errors.isEmpty()) << first.errors.joinIntoString ("\n");
    EXPECT_FALSE (bundle.exists());
    EXPECT_FALSE (movedAax.exists());
    // The folder that held the moved bundle is not removed with it.
    EXPECT_TRUE (folder.getChildFile ("D/Plug-Ins").isDirectory());
    EXPECT_FALSE (vst3Folder.getChildFile ("icon.ico").exists());
    EXPECT_TRUE (other.isDirectory());
    EXPECT_TRUE (first.lines.contains ("Success cleaning registry"));
    // The product's uninstall key is gone along with its values.
    EXPECT_FALSE (platform.readRegistryValue (platform.getUninstallKeyPath (productUuid), "DisplayName").found);

    // A folder of its own goes once empty; one that holds anything else stays.
    const auto location = folder.getChildFile ("C/Program Files/Brenmoor/KESTRA LT");

    // Both passes reuse one location: the first leaves it holding notes.txt and deletes that file
    // at its end, so the second starts from an empty folder.
    for (const auto keepsNotes : {true, false})
    {
        SCOPED_TRACE (keepsNotes ? "notes" : "empty");
        // Each pass needs a fresh bundle because the previous run deleted it.
        makeBundle (vst3Folder, bundleName);

        if (keepsNotes)
        {
            ASSERT_TRUE (location.getChildFile ("notes.txt").create().wasOk());
        }

        writeEntry (location, {vst3Folder.getChildFile (bundleName).getFullPathName()});
        const auto outcome = runOperation (AppProperties::uninstallMode);
        EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");
        EXPECT_FALSE (vst3Folder.getChildFile (bundleName).exists());
        EXPECT_FALSE (location.getChildFile ("icon.ico").exists());
        EXPECT_EQ (location.getChildFile ("notes.txt").existsAsFile(), keepsNotes);
        EXPECT_EQ (location.isDirectory(), keepsNotes);
        location.getChildFile ("notes.txt").deleteFile();
    }
}

TEST_F (Deinstallation, AnUninstallerInItsInstallLocationStartsItsSelfDeletion)
{
    setObjects (vst3Object());
    makeBundle (vst3Folder, bundleName);
    // The uninstaller recorded in the entry is the running executable inside the install location,
    // so removal is handed to a detached script.
    const auto location = platform.executable.getParentDirectory();
    ASSERT_TRUE (platform.executable.create().wasOk());
    writeEntry (location, {}, platform.executable);

    const auto outcome = runOperation (AppProperties::uninstallMode);
    EXPECT_TRUE (outcome.errors.isEmpty()) << outcome.errors.joinIntoString ("\n");
    // The script message is expected as the second-to-last logged line.
    EXPECT_EQ (outcome.lines[outcome.lines.size() - 2], "Started script to delete uninstaller and parent directory...");

    // Exactly one SelfDeletion script is written to the platform's temporary folder, and it
    // removes the whole install location.
    const auto scripts = platform.temporary.findChildFiles (juce::File::findFiles, false, "SelfDeletion*.bat");
    ASSERT_EQ (scripts.size(), 1);
    EXPECT_EQ (platform.countCalls ("startDetachedScript"), 1);
    EXPECT_TRUE (scripts[0].loadFileAsString().contains ("rmdir /S /Q \"" + location.getFullPathName() + "\""));
}

TEST_F (Deinstallation, AnIncompleteManifestOrAFailedDeletionIsReported)
{
    const auto bundle = makeBundle (vst3Folder, bundleName);
    // The object path climbs out with ../, which makes the manifest incomplete and stops the run
    // before anything is deleted.
    setManifest ("<Manifest AppName=\"KESTRA LT\" AppVersion=\"1.0.3\" AppUuid=\"" + productUuid + "\"><Objects>"
                 + object ("objectName=\"x\" objectPath=\"../x.zip\" defaultInstallPath=\"C:/Program Files\"")
                 + "</Objects></Manifest>");
    const auto incomplete = runOperation (AppProperties::uninstallMode);
    ASSERT_EQ (incomplete.errors.size(), 1);
    EXPECT_TRUE (incomplete.errors[0].startsWith ("Uninstallation failed: the installer manifest is incomplete: "));
    EXPECT_TRUE (bundle.isDirectory());

    // Root ignores the read-only flag, so the failed-deletion half cannot be produced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root deletes from read-only folders";

    setObjects (vst3Object());
    const auto contents = bundle.getChildFile ("Contents/x86_64-linux");
    // Only the innermost folder is made read-only, which blocks deleting module.so inside it.
    ASSERT_TRUE (contents.setReadOnly (true, false));
    const auto failed = runOperation (AppProperties::uninstallMode);
    // Write access comes back before any ASSERT can return early, so the bundle can still be
    // cleaned up.
    contents.setReadOnly (false, false);

    ASSERT_EQ (failed.errors.size(), 1) << failed.errors.joinIntoString ("\n");
    // The error names the bundle and puts the system's message on a new line.
    EXPECT_TRUE (failed.errors[0].startsWith ("Error uninstalling " + bundle.getFullPathName() + ".\nSystem message: "))
        << failed.errors[0];
}
