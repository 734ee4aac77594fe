#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace Tessavon::Garrowin
{
/** The product record read from a product manifest: identity, creator, texts and links,
    plug-in categories per format, releases, presets and feature switches. Plain data. */
struct Product
{
    struct Uploader
    {
        juce::String id;
        juce::String name;
        juce::String email;

        bool operator== (const Uploader&) const = default;
    };

    struct PresetEntry
    {
        juce::String fileHash;
        juce::Time uploadedAt;
        Uploader uploadedBy;
        juce::URL downloadUrl;

        bool operator== (const PresetEntry&) const = default;
    };

    struct CurrentBuild
    {
        juce::int64 size = -1;
        juce::String status;
        juce::Time uploadedAt;
        juce::URL downloadUrl;

        bool operator== (const CurrentBuild&) const = default;
    };

    struct DownloadEntry
    {
        juce::String key;
        juce::String name;
        juce::String platform;
        juce::int64 size = 0;
        juce::Array<juce::File> files;

        bool operator== (const DownloadEntry&) const = default;
    };

    struct ReleaseData
    {
        juce::String version;
        juce::String description;
        juce::Time publishedAt;
        juce::URL downloadUrl;
        CurrentBuild currentBuild;
        juce::Array<DownloadEntry> downloads;

        bool operator== (const ReleaseData&) const = default;
    };

    /** Holds the default category of each of the three plug-in formats. */
    Product();

    /** Reads a manifest (UTF-8 JSON, up to length bytes or the first zero byte). Never fails:
        whatever cannot be read keeps its default. */
    static Product fromManifestJson (const char* text, size_t length);

    /** Sets the categories of one format from the manifest's "pluginFormatCategories", or the
        format's default category when the manifest has no list for it. */
    static void readFormatCategories (const juce::var& manifest, Product& product, const juce::Identifier& format);

    /** Reads one release object of the manifest. */
    static ReleaseData parseRelease (const juce::DynamicObject& release);

    /** The category a format has when the manifest gives none; empty for an unknown format. */
    static juce::String getDefaultCategory (const juce::Identifier& format);

    juce::String id;
    juce::String name;
    juce::String tagline;
    juce::String description;
    juce::String creatorId;
    juce::String creatorName;
    juce::File localPresetPath;
    std::map<juce::String, PresetEntry> currentPresets; // keyed by the uploader's id
    std::map<juce::Identifier, juce::StringArray> pluginFormatCategories;
    ReleaseData latestReleaseVersion;
    ReleaseData currentReleaseVersion;
    ReleaseData currentPreReleaseVersion;
    bool newProduct = false;
    juce::String nextVersion{"0.0.0"};
    int nextVersionIncrementPart = 2;
    bool usesExternalSidechainInput = false;
    bool usesCreatorPresetMenu = false;
    juce::URL iconUrl;
    juce::URL website;
    juce::URL manageUrl;

    bool operator== (const Product&) const = default;
};
} // namespace Tessavon::Garrowin
