/*
 * Checks that RegularFile reports and reads only ordinary files, directly or through a symbolic
 * link, and only up to a byte limit. Each test gets a fresh, uniquely named folder from the
 * fixture, which is deleted again afterwards. Inside it the test creates a plain five-byte file, a
 * named pipe, links to the plain file and to /dev/zero, and an empty file, then checks isRegular
 * and read against each one, along with a folder, a missing file and a default File.
 */
#include "common/RegularFile.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Tessavon::RegularFile;

namespace
{
class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The assertion stops the test if the folder could not be created, since every case below
        // is built inside it.
        folder = KestraTest::makeUniqueFolder ("kestra-regular-file");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

// Only ordinary files, also behind links, are read; a named pipe is refused at once instead of
// blocking, and an endless device behind a link is never read.
TEST_F (RegularFileTest, ReadsOnlyOrdinaryFilesWithinTheLimit)
{
    const auto plain = folder.getChildFile ("plain.bin");
    ASSERT_TRUE (plain.replaceWithText ("12345"));
    const auto pipe = folder.getChildFile ("pipe.bin");
    // Opening this pipe to read it would block while no writer exists, so this row shows that the
    // check happens before any read.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToPlain = folder.getChildFile ("link.bin");
    ASSERT_TRUE (plain.createSymbolicLink (linkToPlain, true));
    const auto linkToDevice = folder.getChildFile ("zero.bin");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (linkToDevice, true));
    const auto empty = folder.getChildFile ("empty.bin");
    ASSERT_TRUE (empty.create());

    struct Case
    {
        juce::File file;
        bool regular;
        const char* content;
    };

    const Case cases[] = {
        {plain, true, "12345"},
        {linkToPlain, true, "12345"},
        {empty, true, ""},
        {pipe, false, nullptr},
        {linkToDevice, false, nullptr},
        {folder, false, nullptr},
        {folder.getChildFile ("missing.bin"), false, nullptr},
        {juce::File(), false, nullptr},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (RegularFile::isRegular (c.file), c.regular) << c.file.getFileName();
        // The limit of 5 equals the plain file's size, so that file is read whole. The empty file
        // yields a value with empty content, not a missing value.
        const auto data = RegularFile::read (c.file, 5);
        ASSERT_EQ (data.has_value(), c.content != nullptr) << c.file.getFileName();

        if (data)
            EXPECT_EQ (data->toString(), juce::String (c.content));
    }

    // One byte over the limit is refused, so a file of exactly the limit's size is read and a
    // larger one is not.
    EXPECT_FALSE (RegularFile::read (plain, 4).has_value());
}
