/*
 * Tests how the preset manager builds its file extension, places and creates its root folder,
 * unpacks factory presets from an in-memory zip, lists preset files and decides which paths are
 * usable. makeZip builds archives in memory whose entries hold their own names as content. Each
 * test lays out files before calling makePresets, because the manager checks the factory folder
 * and lists presets while it is constructed.
 */
#include "PresetTestSupport.h"
#include "support/BadlyNamedEntries.h"

#include <algorithm>
#include <sys/stat.h>

using namespace PresetTest;
using ZibPresetMenu::Presets;

namespace
{
// Each entry holds its own name as content and is stored at compression level 0. The
// MemoryInputStream owns its block and is owned by the builder.
juce::MemoryBlock makeZip (const juce::StringArray& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (entry.toRawUTF8(), entry.length()), true), 0,
                          entry, juce::Time::getCurrentTime());

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
} // namespace

// The extension is a dot, then the brand lowercased with blanks and hyphens removed, then
// "preset". For example, "A-B C" becomes "abc", giving ".abcpreset".
TEST (PresetExtension, RemovesBlanksAndHyphensAndLowersCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"KESTRA LT", ".kestraltpreset"},
        {"Quenbry", ".quenbrypreset"},
        {"A-B C", ".abcpreset"},
    };

    for (const auto& [brand, extension] : cases)
        EXPECT_EQ (Presets::getPresetFileExtension (brand), extension) << brand;
}

// With a default Config the root is Presets under company and product folders in the user
// application data folder, and it is created on construction. The company folder lies outside the
// fixture folder, so it is deleted here, two levels above the root.
TEST_F (PresetsFixture, DefaultRootIsCreatedUnderTheApplicationDataFolder)
{
    presets = std::make_unique<Presets> (processor, "Brenmoor", "KESTRA LT", ZibPresetMenu::Config{}, "");

    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Brenmoor/KESTRA LT/Presets");
    EXPECT_EQ (presets->getRootFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
    EXPECT_EQ (presets->getPresetExtension(), ".kestraltpreset");
    EXPECT_EQ (presets->getPresetName(), "PRESETS");
    expected.getParentDirectory().getParentDirectory().deleteRecursively();
}

// The archive is unpacked only when the factory folder holds no file with the preset extension;
// other files do not count. Entries under __MACOSX are never extracted. Unpacking yields two
// presets, and otherwise only Mine is listed.
TEST_F (PresetsFixture, FactoryArchiveIsUnpackedOnlyWhileTheFactoryFolderHoldsNoPreset)
{
    const auto archive = makeZip ({"Factory Presets/Warm.quenbrypreset", "Factory Presets/Sub/Cold.quenbrypreset",
                                   "__MACOSX/Factory Presets/._Warm.quenbrypreset"});
    ZibPresetMenu::Config config;
    config.factoryPresetsZip = archive.getData();
    config.factoryPresetsZipSize = (int) archive.getSize();

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> prepare;
        bool expectUnpacked;
    };

    const Case cases[] = {
        {"no factory folder", [] (const juce::File&) {}, true},
        {"empty factory folder", [] (const juce::File& factory) { factory.createDirectory(); }, true},
        {"factory folder with other files",
         [] (const juce::File& factory) { factory.getChildFile ("readme.txt").create(); }, true},
        {"factory folder with a preset",
         [] (const juce::File& factory) { factory.getChildFile ("Mine.quenbrypreset").create(); }, false},
    };

    for (const auto& c : cases)
    {
        // Each case removes the whole folder first, so files left by an earlier case cannot decide
        // whether unpacking happens.
        folder.deleteRecursively();
        const auto factory = folder.getChildFile ("Factory Presets");
        c.prepare (factory);

        makePresets (config);

        EXPECT_EQ (factory.getChildFile ("Sub/Cold.quenbrypreset").existsAsFile(), c.expectUnpacked) << c.what;
        EXPECT_FALSE (folder.getChildFile ("__MACOSX").exists()) << c.what;
        EXPECT_EQ (presets->getPresetFiles().size(), c.expectUnpacked ? 2 : 1) << c.what;
        // The listener is removed before the manager is destroyed, as TearDown does.
        presets->removeListener (&listener);
        presets.reset();
    }
}

// A buffer that begins like a zip header but is not an archive leaves no presets, and construction
// still completes.
TEST_F (PresetsFixture, DamagedFactoryArchiveIsIgnored)
{
    const char garbage[] = "PK\x03\x04 not really a zip archive";
    ZibPresetMenu::Config config;
    config.factoryPresetsZip = garbage;
    config.factoryPresetsZipSize = (int) sizeof (garbage);

    makePresets (config);
    EXPECT_TRUE (presets->getPresetFiles().isEmpty());
}

// Only regular files with this manager's extension are listed. A text file, another brand's
// extension and a directory named like a preset are left out. Order is natural and
// case-insensitive, so the B and b folders interleave and 9 comes before 10.
TEST_F (PresetsFixture, ListsPresetFilesRecursivelyInNaturalOrder)
{
    for (auto* name : {"b/Preset 10.quenbrypreset", "b/preset 9.quenbrypreset", "a.quenbrypreset",
                       "B/Preset 2.quenbrypreset", "notes.txt", "other.kestraltpreset"})
        writePreset (name, makeState ("x"));

    folder.getChildFile ("folder.quenbrypreset").createDirectory();
    makePresets();

    juce::StringArray listed;

    for (const auto& file : presets->getPresetFiles())
        listed.add (file.getRelativePathFrom (folder));

    EXPECT_EQ (listed.joinIntoString ("|"),
               "a.quenbrypreset|B/Preset 2.quenbrypreset|b/preset 9.quenbrypreset|b/Preset 10.quenbrypreset");
}

// The list is in the natural order of whole paths, also where paths share folders and differ
// only by blanks, numbers or case after a separator.
TEST_F (PresetsFixture, PathsSharingFoldersKeepTheNaturalOrderOfWholePaths)
{
    const juce::String shared ("Pack 1/Sub 2/Deep/");

    for (const auto* name : {" b", "b", "B 2", "b 10", "b 9", "10", "9", "09", "a b", "ab", "a  b"})
    {
        writePreset (shared + name + ".quenbrypreset", makeState ("x"));
        writePreset (shared + name + "/x.quenbrypreset", makeState ("x"));
    }

    for (const auto* other : {"Pack 10/x.quenbrypreset", "Pack 9/x.quenbrypreset", "Pack 1/Sub 10/x.quenbrypreset",
                              "Pack 1/Sub 2/Deep 2/x.quenbrypreset", "Pack 1/Sub 2/deep/x.quenbrypreset"})
        writePreset (other, makeState ("x"));

    makePresets();
    const auto files = presets->getPresetFiles();

    // Eleven names, each written as a file and as a folder holding x, make 22 files; with five
    // more paths that gives 27.
    ASSERT_EQ (files.size(), 27);
    // The order must match a case-insensitive natural comparison of full path names, however deep
    // the shared folders go.
    EXPECT_TRUE (std::is_sorted (files.begin(), files.end(),
                                 [] (const juce::File& a, const juce::File& b)
                                 { return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0; }));
}

TEST_F (PresetsFixture, SymbolicLinkLoopUnderTheRootDoesNotHang)
{
    writePreset ("sub/One.quenbrypreset", makeState ("one"));
    // The link in sub points back at the root, so a walk that followed links without a limit would
    // never end.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("sub/loop"), true));

    makePresets();

    const auto files = presets->getPresetFiles();
    ASSERT_FALSE (files.isEmpty());
    // Listing stops, and One is present, perhaps also once more through the loop.
    EXPECT_LE (files.size(), 2);
    EXPECT_TRUE (files.contains (folder.getChildFile ("sub/One.quenbrypreset")));
}

// Named pipes and devices are not listed, also behind links; a link to a preset file is.
TEST_F (PresetsFixture, ListsOnlyOrdinaryFilesAlsoBehindLinks)
{
    // A link to a regular preset file is accepted. A named pipe and a link to a device are
    // rejected both in the listing and by isUsablePresetFile.
    const auto plain = writePreset ("a.quenbrypreset", makeState ("a"));
    ASSERT_TRUE (plain.createSymbolicLink (folder.getChildFile ("b.quenbrypreset"), true));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("c.quenbrypreset").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("d.quenbrypreset"), true));

    makePresets();

    juce::StringArray listed;

    for (const auto& file : presets->getPresetFiles())
        listed.add (file.getFileName());

    EXPECT_EQ (listed.joinIntoString ("|"), "a.quenbrypreset|b.quenbrypreset");
    EXPECT_TRUE (presets->isUsablePresetFile (folder.getChildFile ("b.quenbrypreset")));
    EXPECT_FALSE (presets->isUsablePresetFile (folder.getChildFile ("c.quenbrypreset")));
    EXPECT_FALSE (presets->isUsablePresetFile (folder.getChildFile ("d.quenbrypreset")));
}

// Entries whose names are not UTF-8, in the root and in the factory folder, are passed over when
// the manager is made (its factory check and first listing) and whenever it lists again.
TEST_F (PresetsFixture, ListsAroundEntriesWhoseNamesAreNotUtf8)
{
    writePreset ("Good.quenbrypreset", makeState ("good"));
    writePreset ("Factory Presets/Kept.quenbrypreset", makeState ("kept"));
    // The factory folder already holds Kept, so the archive is not unpacked and Unpacked never
    // appears in the expected listing.
    const KestraTest::BadlyNamedEntries inRoot (folder, ".quenbrypreset");
    const KestraTest::BadlyNamedEntries inFactory (folder.getChildFile ("Factory Presets"), ".quenbrypreset");

    const auto archive = makeZip ({"Factory Presets/Unpacked.quenbrypreset"});
    ZibPresetMenu::Config config;
    config.factoryPresetsZip = archive.getData();
    config.factoryPresetsZipSize = (int) archive.getSize();
    makePresets (config);

    // The second pass runs after refreshPresetList and must list the same two files.
    for (auto pass = 0; pass < 2; ++pass)
    {
        juce::StringArray listed;

        for (const auto& file : presets->getPresetFiles())
            listed.add (file.getRelativePathFrom (folder));

        EXPECT_EQ (listed.joinIntoString ("|"), "Factory Presets/Kept.quenbrypreset|Good.quenbrypreset");
        presets->refreshPresetList();
    }
}

// A usable path is a regular file that resolves inside the root. Dot-dot segments are resolved
// first, so a path climbing out of the root is refused. Directories, missing files and the root
// itself are refused too.
TEST_F (PresetsFixture, OnlyRegularFilesInsideTheRootAreUsablePaths)
{
    makePresets();
    const auto inside = writePreset ("sub/In.quenbrypreset", makeState ("in"));
    const auto outside = folder.getSiblingFile (folder.getFileName() + "-outside.quenbrypreset");
    outside.replaceWithText ("x");

    const std::pair<juce::File, bool> cases[] = {
        {inside, true},
        {juce::File (folder.getFullPathName() + "/sub/../sub/In.quenbrypreset"), true},
        {outside, false},
        {juce::File (folder.getFullPathName() + "/sub/../../" + outside.getFileName()), false},
        {folder.getChildFile ("sub"), false},
        {folder.getChildFile ("Missing.quenbrypreset"), false},
        {folder, false},
    };

    for (const auto& [file, usable] : cases)
        EXPECT_EQ (presets->isUsablePresetFile (file), usable) << file.getFullPathName();

    // The outside file is a sibling of the fixture folder, so TearDown would not remove it.
    outside.deleteFile();
}

// Revealing goes through the dialogs. Once the root has been deleted, its nearest existing parent
// is revealed instead.
TEST_F (PresetsFixture, RevealShowsTheRootFolderOrItsNearestExistingParent)
{
    makePresets();
    presets->revealPresetFolder();
    ASSERT_EQ (dialogs->revealed.size(), 1u);
    EXPECT_EQ (dialogs->revealed.front(), folder);

    folder.deleteRecursively();
    presets->revealPresetFolder();
    ASSERT_EQ (dialogs->revealed.size(), 2u);
    EXPECT_EQ (dialogs->revealed.back(), folder.getParentDirectory());
}
