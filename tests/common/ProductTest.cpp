/*
 * Checks how Product::fromManifestJson turns manifest bytes into a Product. Unreadable or
 * non-object text gives the default Product. Each field keeps its default unless its key holds a
 * value of a usable kind. Presets are keyed by their uploader's id, and releases read their build,
 * downloads and file paths. Text is decoded as UTF-8, or byte by byte when it is not valid UTF-8.
 * The last test covers parseIsoTime on its own. The helpers hand the manifest over as a pointer
 * and a byte length, the same way a caller would.
 */
#include "common/Product.h"
#include "common/IsoTime.h"

#include <gtest/gtest.h>

using Tessavon::Garrowin::parseIsoTime;
using Tessavon::Garrowin::Product;

namespace
{
// Only the UTF-8 bytes are passed, with an explicit length that leaves out the terminating zero.
Product parse (const juce::String& json)
{
    const auto utf8 = json.toStdString();
    return Product::fromManifestJson (utf8.c_str(), utf8.size());
}

// Manifests are easier to read with single quotes.
Product parseQuoted (const char* json)
{
    // Every single quote becomes a double quote, so texts in these manifests cannot contain an
    // apostrophe.
    return parse (juce::String (json).replaceCharacter ('\'', '"'));
}

// The month argument is one-based and is turned into JUCE's zero-based month. The false argument
// builds the time in UTC rather than local time.
juce::Time utc (int year, int month, int day, int hours, int minutes, int seconds, int ms)
{
    return juce::Time (year, month - 1, day, hours, minutes, seconds, ms, false);
}
} // namespace

// The categories map iterates in key order, which is why aax comes before au and vst3 in the lists
// built below.
TEST (Product, DefaultsHoldOneCategoryPerFormatInKeyOrder)
{
    const Product product;
    juce::StringArray formats, categories;

    for (const auto& [format, list] : product.pluginFormatCategories)
    {
        formats.add (format.toString());
        categories.addArray (list);
    }

    EXPECT_EQ (formats, juce::StringArray ({"aax", "au", "vst3"}));
    EXPECT_EQ (categories, juce::StringArray ({"AAX_ePlugInCategory_None", "kAudioUnitType_Effect", "Fx"}));
    EXPECT_EQ (product.nextVersion, "0.0.0");
    EXPECT_EQ (product.nextVersionIncrementPart, 2);
    // A build size of -1 marks the default, which lets it be told apart from the 0 that an empty
    // currentBuild object reads as.
    EXPECT_EQ (product.currentReleaseVersion.currentBuild.size, -1);
}

TEST (Product, UnreadableManifestsGiveTheDefaults)
{
    // Each of these texts is either invalid JSON or valid JSON that is not an object, and each one
    // yields the default Product.
    const char* texts[] = {"", "{", "[1, 2]", "42", "\"text\"", "null", "{\"id\": }"};

    for (const auto* text : texts)
        EXPECT_EQ (parse (text), Product()) << text;

    // A null pointer yields the defaults even when a non-zero length is given with it.
    EXPECT_EQ (Product::fromManifestJson (nullptr, 10), Product());
}

TEST (Product, ReadsTheTextsFlagsAndLinks)
{
    // usesCreatorPresetMenu is given as the number 1, which shows that flags also accept numbers.
    const auto product = parseQuoted ("{'id': 'p1', 'name': 'N', 'tagline': 'T', 'description': 'D',"
                                      " 'website': 'https://example.com/a', 'manageUrl': 'https://example.com/m',"
                                      " 'creatorId': 'c1', 'creatorName': 'C', 'nextVersion': '2.0.0',"
                                      " 'usesExternalSidechainInput': true, 'usesCreatorPresetMenu': 1,"
                                      " 'localPresetPath': '/tmp/presets', 'iconUrl': 'https://example.com/i.png'}");

    EXPECT_EQ (product.id, "p1");
    EXPECT_EQ (product.name, "N");
    EXPECT_EQ (product.tagline, "T");
    EXPECT_EQ (product.description, "D");
    EXPECT_EQ (product.website.toString (false), "https://example.com/a");
    EXPECT_EQ (product.manageUrl.toString (false), "https://example.com/m");
    EXPECT_EQ (product.creatorId, "c1");
    EXPECT_EQ (product.creatorName, "C");
    EXPECT_EQ (product.nextVersion, "2.0.0");
    EXPECT_TRUE (product.usesExternalSidechainInput);
    EXPECT_TRUE (product.usesCreatorPresetMenu);
    EXPECT_EQ (product.localPresetPath, juce::File ("/tmp/presets"));
    EXPECT_EQ (product.iconUrl.toString (false), "https://example.com/i.png");
}

TEST (Product, NextVersionAndFlagsOnlyChangeWhenPresent)
{
    struct Case
    {
        const char* json;
        const char* nextVersion;
        bool sidechain;
    };

    // A missing key keeps the default "0.0.0", null gives an empty string, and the number 3
    // becomes the text "3". For the flag, 0 reads as false and 1 reads as true.
    const Case cases[] = {
        {"{}", "0.0.0", false},
        {"{'nextVersion': null}", "", false},
        {"{'nextVersion': 3}", "3", false},
        {"{'usesExternalSidechainInput': false}", "0.0.0", false},
        {"{'usesExternalSidechainInput': 0}", "0.0.0", false},
        {"{'usesExternalSidechainInput': 1}", "0.0.0", true},
    };

    for (const auto& c : cases)
    {
        const auto product = parseQuoted (c.json);
        EXPECT_EQ (product.nextVersion, c.nextVersion) << c.json;
        EXPECT_EQ (product.usesExternalSidechainInput, c.sidechain) << c.json;
    }
}

TEST (Product, FormatCategoriesFallBackPerFormat)
{
    struct Case
    {
        const char* json;
        juce::StringArray au, vst3, aax;
    };

    // A value that is not an object keeps every default. An empty vst3 list replaces its default
    // with nothing, and a plain string for au is ignored. The unknown clap key adds no entry, so
    // the map still holds three formats. Duplicate categories are kept in their order.
    const Case cases[] = {
        {"{}", {"kAudioUnitType_Effect"}, {"Fx"}, {"AAX_ePlugInCategory_None"}},
        {"{'pluginFormatCategories': 5}", {"kAudioUnitType_Effect"}, {"Fx"}, {"AAX_ePlugInCategory_None"}},
        {"{'pluginFormatCategories': {'vst3': []}}", {"kAudioUnitType_Effect"}, {}, {"AAX_ePlugInCategory_None"}},
        {"{'pluginFormatCategories': {'au': 'kAudioUnitType_Other', 'vst3': ['Fx', 'EQ', 'Fx'], 'clap': ['x']}}",
         {"kAudioUnitType_Effect"},
         {"Fx", "EQ", "Fx"},
         {"AAX_ePlugInCategory_None"}},
    };

    for (const auto& c : cases)
    {
        const auto product = parseQuoted (c.json);
        EXPECT_EQ (product.pluginFormatCategories.size(), 3u) << c.json;
        EXPECT_EQ (product.pluginFormatCategories.at ("au"), c.au) << c.json;
        EXPECT_EQ (product.pluginFormatCategories.at ("vst3"), c.vst3) << c.json;
        EXPECT_EQ (product.pluginFormatCategories.at ("aax"), c.aax) << c.json;
    }
}

TEST (Product, PresetsAreKeyedByUploader)
{
    // Presets a and b share uploader u1, so the later one, b, wins. Preset c has no uploader and
    // is keyed by an empty id. Preset d is not an object and lands on that same empty key, which
    // leaves two entries.
    const auto product = parseQuoted ("{'currentPresets': {"
                                      " 'a': {'fileHash': 'h1', 'uploadedBy': {'id': 'u1', 'name': 'One'}},"
                                      " 'b': {'fileHash': 'h2', 'uploadedAt': '2024-03-01T10:20:30.5Z',"
                                      "       'uploadedBy': {'id': 'u1', 'name': 'Two', 'email': 'e@x'},"
                                      "       'downloadUrl': 'https://example.com/p'},"
                                      " 'c': {'fileHash': 'h3'},"
                                      " 'd': 'not an object'}}");

    ASSERT_EQ (product.currentPresets.size(), 2u);
    const auto& later = product.currentPresets.at ("u1");
    EXPECT_EQ (later.fileHash, "h2");
    EXPECT_EQ (later.uploadedBy.name, "Two");
    EXPECT_EQ (later.uploadedBy.email, "e@x");
    // The fraction ".5" in the upload time reads as 500 ms.
    EXPECT_EQ (later.uploadedAt, utc (2024, 3, 1, 10, 20, 30, 500));
    EXPECT_EQ (later.downloadUrl.toString (false), "https://example.com/p");

    // The entry without uploader was replaced by the later non-object under the same empty key.
    EXPECT_EQ (product.currentPresets.at ("").fileHash, "");
}

TEST (Product, ReleasesReadTheirBuildAndMacDownloads)
{
    // Download k1 has two files, and the one without a path is joined onto the root as /loose.
    // Download k2 differs from k1 in the case of its platform and in having no name, and it gets
    // no files. The size 1e300 of k3 is clamped to the largest int64.
    const auto product = parseQuoted ("{'latestReleaseVersion': {'version': '1.1', 'description': 'R',"
                                      "   'publishedAt': '2024-01-02T03:04:05Z', 'downloadUrl': 'https://x.io/r',"
                                      "   'currentBuild': {'size': 1234567890123, 'status': 'ready'},"
                                      "   'downloads': ["
                                      "     {'key': 'k1', 'name': 'mac', 'platform': 'Mac', 'size': 7,"
                                      "      'manifest': {'files': [{'path': '/Library/Audio', 'name': 'K.component'},"
                                      "                             {'name': 'loose'}]}},"
                                      "     {'key': 'k2', 'platform': 'mac', 'manifest': {'files': [{'path': '/a', "
                                      "'name': 'b'}]}},"
                                      "     {'key': 'k3', 'platform': 'Windows', 'size': 1e300}]},"
                                      " 'currentReleaseVersion': {'currentBuild': {}},"
                                      " 'currentPreReleaseVersion': 'text'}");

    const auto& latest = product.latestReleaseVersion;
    EXPECT_EQ (latest.version, "1.1");
    EXPECT_EQ (latest.description, "R");
    EXPECT_EQ (latest.publishedAt, utc (2024, 1, 2, 3, 4, 5, 0));
    EXPECT_EQ (latest.downloadUrl.toString (false), "https://x.io/r");
    // This size does not fit in 32 bits and is kept whole.
    EXPECT_EQ (latest.currentBuild.size, 1234567890123);
    EXPECT_EQ (latest.currentBuild.status, "ready");

    ASSERT_EQ (latest.downloads.size(), 3);
    EXPECT_EQ (latest.downloads[0].key, "k1");
    EXPECT_EQ (latest.downloads[0].size, 7);
    EXPECT_EQ (latest.downloads[0].files,
               juce::Array<juce::File> ({juce::File ("/Library/Audio/K.component"), juce::File ("/loose")}));
    EXPECT_TRUE (latest.downloads[1].files.isEmpty());
    EXPECT_TRUE (latest.downloads[2].files.isEmpty());
    EXPECT_EQ (latest.downloads[2].size, std::numeric_limits<juce::int64>::max());

    // An empty currentBuild object gives a size of 0, not the default of -1.
    EXPECT_EQ (product.currentReleaseVersion.currentBuild.size, 0);
    // A text in place of a release object leaves that release at its defaults.
    EXPECT_EQ (product.currentPreReleaseVersion, Product::ReleaseData());
}

TEST (Product, TextIsDecodedAsUtf8OrElseBytewise)
{
    const char utf8[] = "{\"name\": \"Caf\xc3\xa9\"}";
    // The single byte here is not valid UTF-8, so it is read as one character by its byte value.
    // This gives the same name as the two-byte UTF-8 form above.
    const char latin1[] = "{\"name\": \"Caf\xe9\"}";
    const juce::String expected = juce::String::fromUTF8 ("Caf\xc3\xa9");

    EXPECT_EQ (Product::fromManifestJson (utf8, sizeof (utf8) - 1).name, expected);
    EXPECT_EQ (Product::fromManifestJson (latin1, sizeof (latin1) - 1).name, expected);

    // Reading stops at the given length or the first zero byte.
    const char withZero[] = "{\"name\": \"a\"}\0garbage";
    // sizeof counts the garbage and the final zero as well, so here reading stops at the embedded
    // zero rather than at the length.
    EXPECT_EQ (Product::fromManifestJson (withZero, sizeof (withZero)).name, "a");
    // The first five bytes are only "{\"nam", which cannot be read, so the defaults are returned.
    EXPECT_EQ (Product::fromManifestJson (utf8, 5), Product());
}

TEST (IsoTime, FractionIsTrimmedToMillisecondsAndZonesAreKept)
{
    struct Case
    {
        const char* text;
        juce::Time expected;
    };

    // Extra fraction digits are cut, not rounded, so .123456 gives 123 ms. An empty fraction gives
    // 0, and extra Z characters are ignored. Zone offsets are subtracted to reach UTC, so 07:08 at
    // +02:00 becomes 05:08 and 07:08 at -01:30 becomes 08:38. A date alone means midnight UTC, and
    // unreadable text gives a default juce::Time.
    const Case cases[] = {
        {"2024-05-06T07:08:09.123456Z", utc (2024, 5, 6, 7, 8, 9, 123)},
        {"2024-05-06T07:08:09.5Z", utc (2024, 5, 6, 7, 8, 9, 500)},
        {"2024-05-06T07:08:09.Z", utc (2024, 5, 6, 7, 8, 9, 0)},
        {"2024-05-06T07:08:09.123ZZZ", utc (2024, 5, 6, 7, 8, 9, 123)},
        {"2024-05-06T07:08:09", utc (2024, 5, 6, 7, 8, 9, 0)},
        {"2024-05-06T07:08:09.123456+02:00", utc (2024, 5, 6, 5, 8, 9, 123)},
        {"2024-05-06T07:08:09.5-01:30", utc (2024, 5, 6, 8, 38, 9, 500)},
        {"2024-05-06T07:08:09+02:00", utc (2024, 5, 6, 5, 8, 9, 0)},
        {"2024-05-06", utc (2024, 5, 6, 0, 0, 0, 0)},
        {"yesterday", juce::Time()},
        {"", juce::Time()},
        {"ZZ", juce::Time()},
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseIsoTime (c.text), c.expected) << c.text;
}
