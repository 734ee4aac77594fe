/*
 * Tests the record wrappers over juce::ValueTree. It covers their defaults and property order
 * after resetToDefaults, change flags that invert instead of storing a value, the line-feed file
 * list of manifests, wrappers built on a tree of the wrong type, the release lookup by flag, and
 * the preset map's key order. propertyNames and childTypes flatten a tree into string arrays, so
 * order and content are compared in one assertion. ChangeLog listens to a tree for its own
 * lifetime and records each changed property name, duplicates included.
 */
#include "presets/CatalogueIds.h"
#include "presets/DownloadProperties.h"
#include "presets/FlaggedReleaseProperties.h"
#include "presets/PresetProperties.h"
#include "presets/ProductProperties.h"

#include <gtest/gtest.h>

using namespace Tessavon::Garrowin;

namespace
{
// ValueTree keeps properties in insertion order, so the result shows the order in which the code
// wrote them.
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}

juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;

    for (const auto& child : tree)
        types.add (child.getType().toString());

    return types;
}

/** Records the names of changed properties anywhere in a tree. */
struct ChangeLog : juce::ValueTree::Listener
{
    // The copy refers to the same shared tree as the caller's, so changes made through
    // product.tree reach this listener. Removing the listener in the destructor keeps the tree
    // from calling a destroyed object.
    explicit ChangeLog (juce::ValueTree t)
        : tree (t)
    {
        tree.addListener (this);
    }
    ~ChangeLog() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& name) override
    {
        names.add (name.toString());
    }

    juce::ValueTree tree;
    juce::StringArray names;
};
} // namespace

// A fresh product has fifteen properties in a fixed order. Its change flag starts true and
// nextVersionIncrementPart is 2. Its three children come in order: categories first, holding a
// default string per format, then empty release and preset lists.
TEST (ProductProperties, FreshProductHasItsPropertiesInOrderAndThreeChildren)
{
    ProductProperties product;
    product.resetToDefaults();
    const auto& tree = product.tree;

    EXPECT_EQ (propertyNames (tree), (juce::StringArray{"newProduct", "selected", "id", "name", "description",
                                                        "tagline", "website", "manageUrl", "creatorId", "creatorName",
                                                        "iconUrl", "pluginFormatCategoriesChangeFlag", "nextVersion",
                                                        "nextVersionIncrementPart", "localPresetPath"}));
    EXPECT_EQ ((int) tree["nextVersionIncrementPart"], 2);
    EXPECT_TRUE ((bool) tree["pluginFormatCategoriesChangeFlag"]);
    EXPECT_FALSE ((bool) tree["newProduct"]);
    EXPECT_EQ (childTypes (tree),
               (juce::StringArray{"pluginFormatCategories", "ReleasesProperties", "PresetsProperties"}));

    const auto categories = tree.getChild (0);
    EXPECT_EQ (categories["au"].toString(), "kAudioUnitType_Effect");
    EXPECT_EQ (categories["vst3"].toString(), "Fx");
    EXPECT_EQ (categories["aax"].toString(), "AAX_ePlugInCategory_None");
    EXPECT_EQ (tree.getChild (1).getNumChildren() + tree.getChild (2).getNumChildren(), 0);
}

TEST (ProductProperties, SameCategoriesTwiceOnlyInvertTheChangeFlag)
{
    ProductProperties product;
    product.resetToDefaults();
    ChangeLog log (product.tree);
    // These are the defaults resetToDefaults already wrote, so the next two calls carry no new
    // category values.
    const auto defaults = Product().pluginFormatCategories;

    // Setting equal categories writes no category property. Only the flag inverts, true to false
    // to true, and the log holds exactly those two flag changes.
    product.setPluginFormatCategories (defaults);
    EXPECT_FALSE ((bool) product.tree["pluginFormatCategoriesChangeFlag"]);
    product.setPluginFormatCategories (defaults);
    EXPECT_TRUE ((bool) product.tree["pluginFormatCategoriesChangeFlag"]);
    EXPECT_EQ (log.names, (juce::StringArray{"pluginFormatCategoriesChangeFlag", "pluginFormatCategoriesChangeFlag"}));

    // New categories are written as properties in the given order. Each list is joined with
    // commas, and an empty list becomes an empty string.
    product.setPluginFormatCategories ({{"aax", {"A", "B"}}, {"au", {}}, {"vst3", {"Fx"}}});
    const auto written = product.tree.getChildWithName ("pluginFormatCategories");
    EXPECT_EQ (propertyNames (written), (juce::StringArray{"aax", "au", "vst3"}));
    EXPECT_EQ (written["aax"].toString(), "A,B");
    EXPECT_EQ (written["au"].toString(), "");
}

TEST (CatalogueRecords, FreshRecordsHoldTheirDefaults)
{
    ReleaseProperties release;
    release.resetToDefaults();
    EXPECT_EQ (propertyNames (release.tree),
               (juce::StringArray{"version", "description", "publishedAt", "downloadUrl"}));
    EXPECT_EQ (release.tree["version"].toString(), "0.0.0");
    EXPECT_EQ (childTypes (release.tree), juce::StringArray{"DownloadsProperties"});
    EXPECT_EQ (release.tree.getChild (0).getNumChildren(), 0);

    // The latest-release wrapper keeps the ReleaseProperties type. It differs only by releaseFlag,
    // written as its first property.
    LatestReleaseProperties latest;
    latest.resetToDefaults();
    EXPECT_TRUE (latest.tree.hasType ("ReleaseProperties"));
    EXPECT_EQ (latest.tree.getPropertyName (0).toString(), "releaseFlag");
    EXPECT_EQ (latest.tree["releaseFlag"].toString(), "latestRelease");

    ReleaseProperties::CurrentBuildProperties build;
    build.resetToDefaults();
    DownloadProperties download;
    download.resetToDefaults();

    // Both sized records store -1 as an int64 var, checked by type as well as by value.
    for (const auto* sized : {&build.tree, &download.tree})
    {
        EXPECT_TRUE (sized->getProperty ("size").isInt64());
        EXPECT_EQ ((juce::int64) sized->getProperty ("size"), -1);
    }

    // A fresh download has no manifestChangeFlag property at all.
    EXPECT_FALSE (download.tree.hasProperty ("manifestChangeFlag"));

    PresetProperties preset;
    preset.resetToDefaults();
    EXPECT_EQ (propertyNames (preset.tree), juce::StringArray{"selected"});
}

TEST (CatalogueRecords, SetFilesJoinsWithLineFeeds)
{
    DownloadProperties::ManifestProperties manifest;
    manifest.resetToDefaults();
    const juce::String files[] = {"a", "b", "c"};
    manifest.setFiles (files, 3);
    EXPECT_EQ (manifest.tree["files"].toString(), "a\nb\nc");
}

// A record from a file is outside input: text that is not well-formed UTF-8 once made the split
// copy a negative length; it now gives no files.
TEST (CatalogueRecords, FilesSplitAtEveryLineFeedOnlyFromWellFormedText)
{
    DownloadProperties::ManifestProperties manifest;
    manifest.resetToDefaults();

    // Well-formed text splits at every line feed, so a trailing line feed adds an empty last entry
    // and leading ones add empty first entries. Empty text gives no files. Text with any
    // ill-formed UTF-8 sequence also gives an empty list, not a partial one.
    const std::pair<std::string, juce::StringArray> cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"\n\nc\xc3\xa9", {"", "", juce::String (juce::CharPointer_UTF8 ("c\xc3\xa9"))}},
        {"", {}},
        {"a\n\xe2\x82", {}},
        {"\xc1\x81\n\xc1\x81", {}},
        {"\x80\nb", {}},
    };

    for (const auto& [bytes, expected] : cases)
    {
        manifest.tree.setProperty ("files", juce::String::fromUTF8 (bytes.data(), (int) bytes.size()), nullptr);
        EXPECT_EQ (manifest.getFiles(), expected) << bytes;
    }
}

// A wrapper built on a tree of another type reports empty, and its setters leave the given tree
// untouched. A wrapper built on an invalid tree is empty too.
TEST (CatalogueRecords, RecordOnAnotherTypeStaysDetached)
{
    juce::ValueTree other ("Other");
    ReleaseProperties release (other);
    release.setPublishedAt (juce::Time (1000));
    release.setDownloadUrl (juce::URL ("https://example.com"));

    EXPECT_TRUE (release.isEmpty());
    EXPECT_EQ (other.getNumProperties(), 0);
    EXPECT_TRUE (ProductProperties (juce::ValueTree()).isEmpty());
}

// The search is depth-first in child order. A release nested in a holder under ReleasesProperties,
// the product's second child, is therefore found before the directly appended release with the
// same flag. A non-string flag or one no release carries gives an invalid tree.
TEST (CatalogueRecords, FindReleaseByFlagSearchesDepthFirst)
{
    ProductProperties product;
    product.resetToDefaults();

    auto makeRelease = [] (const char* flag, const char* version)
    {
        juce::ValueTree release ("ReleaseProperties");
        release.setProperty ("releaseFlag", flag, nullptr);
        release.setProperty ("version", version, nullptr);
        return release;
    };

    juce::ValueTree holder ("Holder");
    holder.appendChild (makeRelease ("currentRelease", "nested"), nullptr);
    product.tree.getChildWithName ("ReleasesProperties").appendChild (holder, nullptr);
    product.tree.appendChild (makeRelease ("currentRelease", "direct"), nullptr);
    product.tree.appendChild (makeRelease ("latestRelease", "latest"), nullptr);

    EXPECT_EQ (findReleaseByFlag (product, "currentRelease")["version"].toString(), "nested");
    EXPECT_EQ (findReleaseByFlag (product, "latestRelease")["version"].toString(), "latest");
    EXPECT_FALSE (findReleaseByFlag (product, 1).isValid());
    EXPECT_FALSE (findReleaseByFlag (product, "currentPreRelease").isValid());

    auto releases = product.tree.getChildWithName ("ReleasesProperties");
    // With the ReleasesProperties subtree passed as the third argument, the latest release, which
    // sits directly under the product outside that subtree, is not found.
    EXPECT_FALSE (findReleaseByFlag (product, "latestRelease", &releases).isValid());

    // The flagged wrapper built from a product uses the same lookup, so it wraps the nested
    // release. With no pre-release present it is empty.
    EXPECT_EQ (CurrentReleaseProperties (product).tree["version"].toString(), "nested");
    EXPECT_TRUE (CurrentPreReleaseProperties (product).isEmpty());
}

// Indexing an unknown key inserts an empty, detached record, as std::map does. Keys are ordered
// case-sensitively, so "B" precedes "a" and "b". resetToDefaults gives a record its
// PresetProperties type.
TEST (CatalogueRecords, PresetPropertiesMapInsertsDetachedRecordsInCaseSensitiveOrder)
{
    PresetPropertiesMap map;
    EXPECT_TRUE (map["b"].isEmpty());
    map["B"].resetToDefaults();
    map["a"];

    juce::StringArray keys;

    for (const auto& [key, record] : map)
        keys.add (key);

    EXPECT_EQ (keys, (juce::StringArray{"B", "a", "b"}));
    EXPECT_TRUE (map["B"].tree.hasType ("PresetProperties"));
}
