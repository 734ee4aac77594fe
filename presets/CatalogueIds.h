/*
 * Shared identifiers for the catalogue's ValueTree node types and properties, so every reader and
 * writer of product, release, download, manifest and preset nodes uses the same names. The first
 * group names node types and the later groups name properties. The three strings at the end are
 * the values a release stores in "releaseFlag".
 */
#pragma once

#include <juce_core/juce_core.h>

// Node types and property names of the product catalogue trees.
namespace Tessavon::Garrowin::CatalogueIds
{
inline const juce::Identifier productProperties{"ProductProperties"};
inline const juce::Identifier releasesProperties{"ReleasesProperties"};
inline const juce::Identifier releaseProperties{"ReleaseProperties"};
inline const juce::Identifier currentBuildProperties{"CurrentBuildProperties"};
inline const juce::Identifier downloadsProperties{"DownloadsProperties"};
inline const juce::Identifier downloadProperties{"DownloadProperties"};
inline const juce::Identifier manifestProperties{"ManifestProperties"};
inline const juce::Identifier presetsProperties{"PresetsProperties"};
inline const juce::Identifier presetProperties{"PresetProperties"};
// Unlike the names above it, this one is spelled in lower camel case.
inline const juce::Identifier pluginFormatCategories{"pluginFormatCategories"};

inline const juce::Identifier newProduct{"newProduct"};
inline const juce::Identifier selected{"selected"};
// Also written on preset nodes to hold the uploader's id.
inline const juce::Identifier id{"id"};
// Holds a download's name, and on preset nodes the uploader's name.
inline const juce::Identifier name{"name"};
inline const juce::Identifier description{"description"};
inline const juce::Identifier tagline{"tagline"};
inline const juce::Identifier website{"website"};
inline const juce::Identifier manageUrl{"manageUrl"};
inline const juce::Identifier creatorId{"creatorId"};
inline const juce::Identifier creatorName{"creatorName"};
inline const juce::Identifier iconUrl{"iconUrl"};
// The change flags are booleans that CatalogueValues::invertChangeFlag flips so listeners always
// see a change; only the flip matters, not the value.
inline const juce::Identifier pluginFormatCategoriesChangeFlag{"pluginFormatCategoriesChangeFlag"};
inline const juce::Identifier nextVersion{"nextVersion"};
inline const juce::Identifier nextVersionIncrementPart{"nextVersionIncrementPart"};
inline const juce::Identifier localPresetPath{"localPresetPath"};
inline const juce::Identifier usesExternalSidechainInput{"usesExternalSidechainInput"};
inline const juce::Identifier usesCreatorPresetMenu{"usesCreatorPresetMenu"};
inline const juce::Identifier latestReleaseChangeFlag{"latestReleaseChangeFlag"};
inline const juce::Identifier currentReleaseChangeFlag{"currentReleaseChangeFlag"};
inline const juce::Identifier currentPreReleaseChangeFlag{"currentPreReleaseChangeFlag"};

// Takes one of the three values at the end of this namespace; FlaggedReleaseProperties writes it
// first on a fresh release.
inline const juce::Identifier releaseFlag{"releaseFlag"};
inline const juce::Identifier version{"version"};
inline const juce::Identifier publishedAt{"publishedAt"};
inline const juce::Identifier downloadUrl{"downloadUrl"};
// Starts at -1 when DownloadProperties sets its defaults.
inline const juce::Identifier size{"size"};
inline const juce::Identifier status{"status"};
// Stored as ISO 8601 text by CatalogueValues::timeToText.
inline const juce::Identifier uploadedAt{"uploadedAt"};
inline const juce::Identifier downloadsChangeFlag{"downloadsChangeFlag"};
inline const juce::Identifier key{"key"};
inline const juce::Identifier platform{"platform"};
inline const juce::Identifier manifestChangeFlag{"manifestChangeFlag"};
// The manifest's file paths, joined into one text with line feeds.
inline const juce::Identifier files{"files"};
// Read as plain text into a preset entry.
inline const juce::Identifier fileHash{"fileHash"};
inline const juce::Identifier email{"email"};

// Values of "releaseFlag".
inline constexpr const char* latestRelease = "latestRelease";
// Each value is a named variable rather than a literal because FlaggedReleaseProperties takes it
// by reference as a template argument.
inline constexpr const char* currentRelease = "currentRelease";
inline constexpr const char* currentPreRelease = "currentPreRelease";
} // namespace Tessavon::Garrowin::CatalogueIds
