/*
 * Compares FolderListing::list with JUCE's RangedDirectoryIterator on one temporary folder. The
 * folder holds plain and hidden files, a subfolder, a name starting with a tilde, a non-ASCII
 * name, a named pipe, a dangling link and a link back to the folder itself. The fixture builds the
 * folder in SetUp and deletes it in TearDown. relativePaths turns results into sorted relative
 * paths, so listings given in any order compare equal. The main test records JUCE's listings
 * first, then adds badly named entries and expects FolderListing to return the same listings as
 * before.
 */
#include "common/FolderListing.h"
#include "support/BadlyNamedEntries.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace FolderListingTest
{
using Tessavon::FolderListing;

class FolderListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = KestraTest::makeUniqueFolder ("kestra-folder-listing");
        ASSERT_TRUE (folder.isDirectory());

        for (const auto* name : {"a.x", "b.y", ".hidden.x", "sub/c.x"})
            ASSERT_TRUE (folder.getChildFile (name).create()) << name;

        // getChildFile would take this name for another user's home folder.
        ASSERT_TRUE (juce::File (folder.getFullPathName() + "/~tilde.x").create());

        // A name beyond ASCII, written as UTF-8 bytes.
        ASSERT_TRUE (folder.getChildFile (juce::CharPointer_UTF8 ("caf\xc3\xa9.x")).create());
        // A named pipe, which both listings report as a file.
        ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.x").getFullPathName().toRawUTF8(), 0600), 0);
        // gone.x becomes a link to "missing", which does not exist, so the link dangles.
        ASSERT_TRUE (folder.getChildFile ("missing").createSymbolicLink (folder.getChildFile ("gone.x"), true));
        // sub/loop points back at the folder; noCycles must end the walk there instead of
        // descending again.
        ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("sub/loop"), true));
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::StringArray relativePaths (const juce::Array<juce::File>& files) const
    {
        juce::StringArray paths;

        for (const auto& file : files)
            paths.add (file.getRelativePathFrom (folder));

        // Sorting makes listings comparable whatever order the directory returns.
        paths.sort (false);
        return paths;
    }

    juce::File folder;
};

// The listing gives what JUCE's own iteration gives for well-named entries (dangling links and
// pipes as files, link cycles ended, hidden entries and wildcards as JUCE treats them, "~" never
// expanded), and passes over every entry whose name is not UTF-8 once such entries are added.
// Under the address sanitizer, JUCE's iteration itself overruns on those names.
TEST_F (FolderListingTest, ListsWhatJuceListsAndPassesOverBadlyNamedEntries)
{
    struct Case
    {
        int what;
        bool recursive;
        const char* wildcard;
        std::vector<const char*> expected;
    };

    const Case cases[] = {
        {juce::File::findFiles,
         true,
         "*.x",
         {".hidden.x", "a.x", "caf\xc3\xa9.x", "gone.x", "pipe.x", "sub/c.x", "~tilde.x"}},
        {juce::File::findFiles,
         false,
         "*",
         {".hidden.x", "a.x", "b.y", "caf\xc3\xa9.x", "gone.x", "pipe.x", "~tilde.x"}},
        {juce::File::findDirectories, true, "*", {"sub", "sub/loop"}},
        {juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
         false,
         "*",
         {"a.x", "b.y", "caf\xc3\xa9.x", "gone.x", "pipe.x", "sub", "~tilde.x"}},
    };

    // JUCE's listings, taken before any badly named entries exist, become the expected results of
    // the second pass.
    juce::Array<juce::StringArray> juceListings;

    for (const auto& c : cases)
    {
        juce::StringArray expected;

        for (const auto* path : c.expected)
            expected.add (juce::CharPointer_UTF8 (path));

        expected.sort (false);

        juce::Array<juce::File> listedByJuce;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, c.recursive, c.wildcard, c.what,
                                                                juce::File::FollowSymlinks::noCycles))
            listedByJuce.add (entry.getFile());

        EXPECT_EQ (relativePaths (listedByJuce), expected) << c.what << " " << c.recursive;
        EXPECT_EQ (relativePaths (FolderListing::list (folder, c.what, c.recursive, c.wildcard)), expected)
            << c.what << " " << c.recursive;
        juceListings.add (expected);
    }

    // JUCE's own iteration is not run after this point, since it overruns on these names.
    const KestraTest::BadlyNamedEntries badNames (folder, ".x");
    ASSERT_EQ (badNames.getNames().size(), 16u);

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (relativePaths (FolderListing::list (folder, c.what, c.recursive, c.wildcard)), juceListings[i])
            << c.what << " " << c.recursive;
    }
}

TEST_F (FolderListingTest, MissingFoldersAndFilesListNothing)
{
    // A default File, a missing path and a plain file each list nothing.
    for (const auto& where : {juce::File(), folder.getChildFile ("nowhere"), folder.getChildFile ("a.x")})
        EXPECT_TRUE (FolderListing::list (where, juce::File::findFilesAndDirectories, true).isEmpty())
            << where.getFullPathName();
}
} // namespace FolderListingTest
