/*
 * Converts between release value trees and Product::ReleaseData records. readReleaseData reads a
 * release's properties, its optional current-build child and each download entry with its
 * manifest's file list. buildReleaseTree goes the other way: it picks the wrapper subclass from
 * the flags and resets it to defaults, which adds an empty downloads list. It then fills in the
 * record's values, an optional build child and the download entries. findReleaseByFlag searches a
 * whole tree for the release node that carries a given flag.
 */
#include "presets/ReleaseProperties.h"

#include "common/StoredValue.h"
#include "presets/CatalogueIds.h"
#include "presets/CatalogueValues.h"
#include "presets/DownloadProperties.h"
#include "presets/DownloadsProperties.h"
#include "presets/FlaggedReleaseProperties.h"

#include <memory>

namespace Tessavon::Garrowin
{
namespace Ids = CatalogueIds;

ReleaseProperties::CurrentBuildProperties::CurrentBuildProperties()
    : ValueTreeWrapper (Ids::currentBuildProperties)
{
}

ReleaseProperties::CurrentBuildProperties::CurrentBuildProperties (const juce::ValueTree& buildTree)
    : ValueTreeWrapper (Ids::currentBuildProperties, buildTree)
{
}

void ReleaseProperties::CurrentBuildProperties::setDefaultProperties()
{
    // A fresh build has size -1, an empty status and the text of a default Time for its upload
    // time.
    setInt64PropertyAlwaysNotify (-1, Ids::size);
    setStringProperty ({}, Ids::status, false);
    setUploadedAt ({});
}

void ReleaseProperties::CurrentBuildProperties::setUploadedAt (const juce::Time& time)
{
    setStringProperty (CatalogueValues::timeToText (time), Ids::uploadedAt, false);
}

//==============================================================================
ReleaseProperties::ReleaseProperties()
    : ValueTreeWrapper (Ids::releaseProperties)
{
}

ReleaseProperties::ReleaseProperties (const juce::ValueTree& releaseTree)
    : ValueTreeWrapper (Ids::releaseProperties, releaseTree)
{
}

void ReleaseProperties::setDefaultProperties()
{
    // A fresh release reads as version "0.0.0" until a caller writes a real one.
    setStringProperty ("0.0.0", Ids::version, false);
    setStringProperty ({}, Ids::description, false);
    setPublishedAt ({});
    setDownloadUrl ({});

    // buildReleaseTree depends on this child existing: it looks it up by name to add the download
    // entries.
    DownloadsProperties downloads;
    downloads.resetToDefaults();
    tree.appendChild (downloads.tree, nullptr);
}

void ReleaseProperties::setPublishedAt (const juce::Time& time)
{
    setStringProperty (CatalogueValues::timeToText (time), Ids::publishedAt, false);
}

void ReleaseProperties::setDownloadUrl (const juce::URL& url)
{
    setStringProperty (CatalogueValues::urlToText (url), Ids::downloadUrl, false);
}

Product::ReleaseData ReleaseProperties::readReleaseData (const ReleaseProperties& release)
{
    // For a detached release the node is invalid, and every lookup below gives a void var, so the
    // record stays empty.
    const auto& node = release.tree;
    Product::ReleaseData data;
    data.version = node[Ids::version].toString();
    data.description = node[Ids::description].toString();
    data.publishedAt = CatalogueValues::timeFromText (node[Ids::publishedAt]);
    data.downloadUrl = CatalogueValues::urlFromText (node[Ids::downloadUrl]);

    // Without a build child, data.currentBuild keeps its default-constructed values.
    if (const auto build = node.getChildWithName (Ids::currentBuildProperties); build.isValid())
    {
        // The size goes through StoredValue::toInt64, with 0 passed as the default value.
        data.currentBuild.size = StoredValue::toInt64 (build[Ids::size], 0);
        data.currentBuild.status = build[Ids::status].toString();
        data.currentBuild.uploadedAt = CatalogueValues::timeFromText (build[Ids::uploadedAt]);
        data.currentBuild.downloadUrl = CatalogueValues::urlFromText (build[Ids::downloadUrl]);
    }

    // When the downloads child is missing, getChildWithName gives an invalid tree with no
    // children, and no entries are read.
    for (const auto& download : node.getChildWithName (Ids::downloadsProperties))
    {
        // Children of any other type in the list are skipped rather than read as downloads.
        if (!download.hasType (Ids::downloadProperties))
            continue;

        Product::DownloadEntry entry;
        entry.key = download[Ids::key].toString();
        entry.name = download[Ids::name].toString();
        entry.platform = download[Ids::platform].toString();
        entry.size = StoredValue::toInt64 (download[Ids::size], 0);

        const DownloadProperties::ManifestProperties manifest (download.getChildWithName (Ids::manifestProperties));

        for (const auto& path : manifest.getFiles())
            entry.files.add (path.isEmpty() ? juce::File() : juce::File (path));

        data.downloads.add (entry);
    }

    return data;
}

ReleaseProperties ReleaseProperties::buildReleaseTree (const Product::ReleaseData& data, bool latest, bool current,
                                                       bool preRelease)
{
    // The first true flag wins. For example, latest=false, current=true, preRelease=true builds a
    // CurrentReleaseProperties. All three false gives a plain release.
    const auto release = latest       ? std::unique_ptr<ReleaseProperties> (new LatestReleaseProperties())
                         : current    ? std::unique_ptr<ReleaseProperties> (new CurrentReleaseProperties())
                         : preRelease ? std::unique_ptr<ReleaseProperties> (new CurrentPreReleaseProperties())
                                      : std::make_unique<ReleaseProperties>();
    // Must come before the setters: it gives the wrapper its tree and the downloads child that is
    // used further down.
    release->resetToDefaults();
    release->setStringProperty (data.version, Ids::version, false);
    release->setStringProperty (data.description, Ids::description, false);
    release->setPublishedAt (data.publishedAt);
    release->setDownloadUrl (data.downloadUrl);

    const auto& build = data.currentBuild;

    // With size -1 and a default Time, no build child is written. Size 0 or any set upload time
    // writes one.
    if (build.size >= 0 || build.uploadedAt != juce::Time())
    {
        CurrentBuildProperties buildRecord;
        buildRecord.resetToDefaults();
        buildRecord.setInt64PropertyAlwaysNotify (build.size, Ids::size);
        buildRecord.setStringProperty (build.status, Ids::status, false);
        buildRecord.setUploadedAt (build.uploadedAt);
        // The build's download URL is written here, outside the build's defaults, as
        // readReleaseData expects to find it.
        buildRecord.setStringProperty (CatalogueValues::urlToText (build.downloadUrl), Ids::downloadUrl, false);
        release->tree.appendChild (buildRecord.tree, nullptr);
    }

    DownloadsProperties downloads (release->tree.getChildWithName (Ids::downloadsProperties));

    // If the downloads child were missing, the record's downloads would be dropped.
    if (!downloads.isEmpty())
    {
        for (const auto& entry : data.downloads)
        {
            DownloadProperties download;
            download.resetToDefaults();
            download.setStringProperty (entry.key, Ids::key, false);
            download.setStringProperty (entry.name, Ids::name, false);
            download.setStringProperty (entry.platform, Ids::platform, false);
            download.setInt64PropertyAlwaysNotify (entry.size, Ids::size);

            juce::StringArray paths;

            // Files are stored as full path names; readReleaseData turns them back into File
            // objects.
            for (const auto& file : entry.files)
                paths.add (file.getFullPathName());

            DownloadProperties::ManifestProperties manifest;
            manifest.resetToDefaults();
            manifest.setFiles (paths.begin(), paths.size());
            download.tree.appendChild (manifest.tree, nullptr);
            // The manifest flag is inverted only after the manifest child has been attached to the
            // download.
            CatalogueValues::invertChangeFlag (download, Ids::manifestChangeFlag);

            downloads.tree.appendChild (download.tree, nullptr);
            // The list's flag is inverted after each appended entry, not once after the loop.
            CatalogueValues::invertChangeFlag (downloads, Ids::downloadsChangeFlag);
        }
    }

    // The returned wrapper shares the subclass's tree. The value tree outlives the unique_ptr
    // because JUCE value trees are reference-counted.
    return ReleaseProperties (release->tree);
}

//==============================================================================
juce::ValueTree findReleaseByFlag (const ValueTreeWrapper& root, const juce::var& flag, const juce::ValueTree* start)
{
    // With no start node, the search begins at root's own tree.
    const auto& node = start != nullptr ? *start : root.tree;

    for (const auto& child : node)
    {
        // getPropertyPointer is null when the property is absent, so nodes without a "releaseFlag"
        // never match, not even a void flag.
        if (child.hasType (Ids::releaseProperties))
            if (const auto* value = child.getPropertyPointer (Ids::releaseFlag); value != nullptr && *value == flag)
                return child;

        // The search goes into every child, release nodes included, before moving to the next
        // sibling. The first match found ends it.
        if (auto found = findReleaseByFlag (root, flag, &child); found.isValid())
            return found;
    }

    return {};
}
} // namespace Tessavon::Garrowin
