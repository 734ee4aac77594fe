/*
 * Fuzz targets over catalogue data. readCatalogueRecord reads the bytes as a value tree through
 * the guard and walks it, passing release, preset and manifest records at any depth to their
 * readers; a release is also rebuilt, and the rebuilt tree must survive saving. readManifestText
 * parses the bytes as manifest JSON and rebuilds a tree from each of the product's three release
 * fields, with the same check.
 */
#include "common/BinaryValueTreeGuard.h"
#include "common/Product.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TreeChecks.h"
#include "presets/DownloadProperties.h"
#include "presets/PresetProperties.h"
#include "presets/ReleaseProperties.h"

namespace Tessavon::Fuzz
{
namespace
{
// The root is depth 0 and recursion stops once depth reaches 64, so nodes down to depth 64 are
// read and deeper ones never are.
void readRecords (const juce::ValueTree& tree, int depth)
{
    using namespace Garrowin;

    if (tree.hasType ("ReleaseProperties"))
    {
        const auto release = ReleaseProperties::readReleaseData (ReleaseProperties (tree));
        // The rebuilt tree comes from the parsed data, not the input, so the saving check tests
        // what the reader produced.
        const auto rebuilt = ReleaseProperties::buildReleaseTree (release, true, false, false);
        requireTreeSurvivesSaving (rebuilt.tree);
    }

    if (tree.hasType ("PresetProperties"))
    {
        const PresetProperties preset (tree);
        PresetProperties::readPresetEntry (preset);
        PresetProperties::readUploadedBy (preset);
    }

    // Only the file list is read; the result is dropped because the reading itself is what is
    // exercised.
    if (tree.hasType ("ManifestProperties"))
        DownloadProperties::ManifestProperties (tree).getFiles();

    // Records sit at any depth of a rack state; the walk stays shallow enough for the stack.
    if (depth < 64)
        for (const auto& child : tree)
            readRecords (child, depth + 1);
}
} // namespace

void readCatalogueRecord (const std::uint8_t* data, size_t size)
{
    readRecords (BinaryValueTreeGuard::read (data, size), 0);
}

void readManifestText (const std::uint8_t* data, size_t size)
{
    using Garrowin::ReleaseProperties;
    // The byte count goes in as given, so the text needs no terminating zero.
    const auto product = Garrowin::Product::fromManifestJson (reinterpret_cast<const char*> (data), size);

    // The rack writes the manifest's releases into its saved catalogue.
    for (const auto* release :
         {&product.latestReleaseVersion, &product.currentReleaseVersion, &product.currentPreReleaseVersion})
        requireTreeSurvivesSaving (ReleaseProperties::buildReleaseTree (*release, false, true, false).tree);
}
} // namespace Tessavon::Fuzz
