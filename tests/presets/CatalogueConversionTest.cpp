/*
 * Checks the conversion between Product::ReleaseData records and their ReleaseProperties value
 * trees, done by buildReleaseTree and readReleaseData, and the reading of a PresetProperties tree
 * with readPresetEntry. Most tests build a tree from a record, sometimes overwrite a property in
 * it, and read it back. They then compare fields, property order and child layout. The three
 * booleans passed to buildReleaseTree choose the release flag. Tests that write times run under
 * FixedTimeZone, which replaces the TZ environment variable for one test so written timestamps
 * carry a known offset.
 */
#include "presets/FlaggedReleaseProperties.h"
#include "presets/PresetProperties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace Tessavon::Garrowin;

namespace
{
/** Runs a test in a fixed local time zone with a half-hour offset. */
class FixedTimeZone : public ::testing::Test
{
protected:
    // Any existing TZ is kept so TearDown can put it back. tzset is needed after setenv because
    // the C library rereads TZ only then. POSIX offsets are inverted, so "IST-5:30" is five and a
    // half hours east of UTC, which is why written times end in +05:30.
    void SetUp() override
    {
        if (const auto* tz = std::getenv ("TZ"))
            previous = tz;

        ::setenv ("TZ", "IST-5:30", 1);
        ::tzset();
    }

    void TearDown() override
    {
        // If TZ had no value before the test, it is removed rather than left at the test zone.
        if (previous.empty())
            ::unsetenv ("TZ");
        else
            ::setenv ("TZ", previous.c_str(), 1);

        ::tzset();
    }

    std::string previous;
};

// Every field is set, and both times carry non-zero milliseconds, so a round trip that kept only
// whole seconds would fail. The URL has a query string, and the Windows download lists an empty
// File between two paths.
Product::ReleaseData makeRelease()
{
    Product::ReleaseData release;
    release.version = "1.0.3";
    release.description = "Fixes";
    release.publishedAt = juce::Time (1700000000123);
    release.downloadUrl = juce::URL ("https://downloads.example.com/kestra?build=7&channel=beta");
    release.currentBuild.size = 1024;
    release.currentBuild.status = "ready";
    release.currentBuild.uploadedAt = juce::Time (1700000100456);
    release.currentBuild.downloadUrl = juce::URL ("https://downloads.example.com/build?id=1");

    Product::DownloadEntry mac{"mac", "KESTRA LT macOS", "Mac", 4096, {}};
    mac.files = {juce::File ("/Library/Audio/Plug-Ins/VST3/KESTRA LT.vst3"), juce::File ("/tmp/a"),
                 juce::File ("/tmp/b")};
    Product::DownloadEntry windows{"win", "KESTRA LT Windows", "Windows", 8192, {}};
    windows.files = {juce::File ("/x/a"), juce::File(), juce::File ("/x/b")};
    release.downloads = {mac, windows};
    return release;
}
} // namespace

TEST_F (FixedTimeZone, ReleaseRoundTripKeepsEverythingToTheMillisecond)
{
    const auto original = makeRelease();
    // The flags (false, true, false) select currentRelease, as the releaseFlag check below
    // confirms.
    const auto built = ReleaseProperties::buildReleaseTree (original, false, true, false);
    const auto read = ReleaseProperties::readReleaseData (built);

    EXPECT_TRUE (read == original);
    EXPECT_EQ (read.publishedAt.toMilliseconds(), 1700000000123);
    EXPECT_EQ (read.currentBuild.uploadedAt.toMilliseconds(), 1700000100456);
    EXPECT_EQ (read.downloadUrl.toString (true), original.downloadUrl.toString (true));
    ASSERT_EQ (read.downloads.size(), 2);
    EXPECT_EQ (read.downloads[1].files.size(), 3);

    EXPECT_TRUE (built.tree["publishedAt"].toString().endsWith ("+05:30"));
    EXPECT_EQ (built.tree["releaseFlag"].toString(), "currentRelease");
    // The manifest is the first child of the second download under DownloadsProperties. Its paths
    // are joined with line feeds, so the empty middle File shows up as two adjacent line feeds.
    const auto windowsManifest = built.tree.getChildWithName ("DownloadsProperties").getChild (1).getChild (0);
    EXPECT_EQ (windowsManifest["files"].toString(), "/x/a\n\n/x/b");
}

// A build with size -1 and time 0 counts as absent. Any other size, including 0, or any non-zero
// time makes CurrentBuildProperties appear.
TEST (CatalogueConversion, CurrentBuildIsWrittenOnlyWhenItHasASizeOrATime)
{
    struct Case
    {
        juce::int64 size;
        juce::int64 uploadedAtMs;
        bool expectBuild;
    };

    const Case cases[] = {{-1, 0, false}, {0, 0, true}, {1024, 0, true}, {-1, 5000, true}};

    for (const auto& c : cases)
    {
        Product::ReleaseData data;
        data.currentBuild.size = c.size;
        data.currentBuild.status = "uploaded";
        data.currentBuild.uploadedAt = juce::Time (c.uploadedAtMs);

        const auto built = ReleaseProperties::buildReleaseTree (data, false, false, false);
        const auto build = built.tree.getChildWithName ("CurrentBuildProperties");

        EXPECT_EQ (build.isValid(), c.expectBuild) << c.size << " " << c.uploadedAtMs;

        if (c.expectBuild)
        {
            EXPECT_EQ ((juce::int64) build["size"], c.size);
            EXPECT_EQ (build["status"].toString(), "uploaded");
        }

        // Reading gives back the stored size, or -1 when no build child was written.
        EXPECT_EQ (ReleaseProperties::readReleaseData (built).currentBuild.size, c.expectBuild ? c.size : -1);
    }
}

// Out-of-range stored sizes are clamped into int64: values above the range read as max and values
// below it as min. Infinity and NaN read as 0. The text "9e99" is taken as a number and clamped to
// max.
TEST (CatalogueConversion, AStoredSizeOutOfRangeReadsWithinItsType)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    const std::pair<juce::var, juce::int64> cases[] = {{1.0e39, largest},
                                                       {-1.0e308, lowest},
                                                       {std::numeric_limits<double>::infinity(), 0},
                                                       {std::numeric_limits<double>::quiet_NaN(), 0},
                                                       {"9e99", largest}};

    for (const auto& [stored, expected] : cases)
    {
        Product::ReleaseData data;
        data.currentBuild.size = 1;
        const auto built = ReleaseProperties::buildReleaseTree (data, false, false, false);
        // The size is overwritten after building, so readReleaseData sees a value buildReleaseTree
        // itself would never write.
        built.tree.getChildWithName ("CurrentBuildProperties").setProperty ("size", stored, nullptr);

        EXPECT_EQ (ReleaseProperties::readReleaseData (built).currentBuild.size, expected) << stored.toString();
    }
}

// The first true flag in the order latest, current, pre-release wins. For example, all three true
// gives latestRelease and only the last true gives currentPreRelease. With none true the tree
// keeps its type but has no releaseFlag property at all.
TEST (CatalogueConversion, FirstSetFlagDecidesTheReleaseKind)
{
    struct Case
    {
        bool latest, current, preRelease;
        const char* expectedFlag;
    };

    const Case cases[] = {
        {true, true, true, "latestRelease"},
        {false, true, true, "currentRelease"},
        {false, false, true, "currentPreRelease"},
        {false, false, false, nullptr},
    };

    for (const auto& c : cases)
    {
        const auto built = ReleaseProperties::buildReleaseTree ({}, c.latest, c.current, c.preRelease);
        EXPECT_TRUE (built.tree.hasType ("ReleaseProperties"));

        if (c.expectedFlag == nullptr)
        {
            EXPECT_FALSE (built.tree.hasProperty ("releaseFlag"));
        }
        else
        {
            // When present, releaseFlag must be the tree's first property, at index 0.
            EXPECT_EQ (built.tree.getPropertyName (0).toString(), "releaseFlag");
            EXPECT_EQ (built.tree["releaseFlag"].toString(), c.expectedFlag);
        }
    }
}

// With one download the list flag reads true and with two it reads false, which fits one inversion
// per appended download. Each download's manifestChangeFlag reads true after its single manifest.
TEST (CatalogueConversion, ChangeFlagsAreInvertedPerAppendedDownload)
{
    auto release = makeRelease();
    release.downloads.removeLast();

    const auto one = ReleaseProperties::buildReleaseTree (release, true, false, false);
    const auto two = ReleaseProperties::buildReleaseTree (makeRelease(), true, false, false);

    EXPECT_TRUE ((bool) one.tree.getChildWithName ("DownloadsProperties")["downloadsChangeFlag"]);
    EXPECT_FALSE ((bool) two.tree.getChildWithName ("DownloadsProperties")["downloadsChangeFlag"]);

    for (const auto& download : two.tree.getChildWithName ("DownloadsProperties"))
        EXPECT_TRUE ((bool) download["manifestChangeFlag"]);
}

// A tree of another type reads as a default record. Inside DownloadsProperties, children of other
// types are passed over. A download holding only a key reads size 0 and no files, while the
// missing build reads size -1.
TEST (CatalogueConversion, MissingPartsReadAsEmptyRecord)
{
    EXPECT_TRUE (ReleaseProperties::readReleaseData (ReleaseProperties (juce::ValueTree ("Other")))
                 == Product::ReleaseData{});

    juce::ValueTree release ("ReleaseProperties");
    juce::ValueTree downloads ("DownloadsProperties");
    downloads.appendChild (juce::ValueTree ("Stray"), nullptr);
    downloads.appendChild (juce::ValueTree ("DownloadProperties", {{"key", "k"}}), nullptr);
    release.appendChild (downloads, nullptr);

    const auto read = ReleaseProperties::readReleaseData (ReleaseProperties (release));
    EXPECT_EQ (read.currentBuild.size, -1);
    EXPECT_EQ (read.publishedAt, juce::Time());
    ASSERT_EQ (read.downloads.size(), 1);
    EXPECT_EQ (read.downloads[0].key, "k");
    EXPECT_EQ (read.downloads[0].size, 0);
    EXPECT_TRUE (read.downloads[0].files.isEmpty());
}

// The property order checked at the end is selected, written by resetToDefaults, followed by each
// setter's properties in call order. setUploadedBy writes id, name and email as three separate
// properties.
TEST_F (FixedTimeZone, PresetEntryRoundTrip)
{
    PresetProperties preset;
    preset.resetToDefaults();
    preset.setStringProperty ("abc123", "fileHash", false);
    preset.setUploadedAt (juce::Time (1690000000789));
    preset.setUploadedBy ("u-1", "Ana", "ana@example.com");
    preset.setDownloadUrl (juce::URL ("https://presets.example.com/p?id=9"));

    const auto entry = PresetProperties::readPresetEntry (preset);
    EXPECT_EQ (entry.fileHash, "abc123");
    EXPECT_EQ (entry.uploadedAt.toMilliseconds(), 1690000000789);
    EXPECT_TRUE (entry.uploadedBy == (Product::Uploader{"u-1", "Ana", "ana@example.com"}));
    EXPECT_EQ (entry.downloadUrl.toString (true), "https://presets.example.com/p?id=9");

    juce::StringArray order;

    for (int i = 0; i < preset.tree.getNumProperties(); ++i)
        order.add (preset.tree.getPropertyName (i).toString());

    EXPECT_EQ (order, (juce::StringArray{"selected", "fileHash", "uploadedAt", "id", "name", "email", "downloadUrl"}));
}
