#include "common/BinaryValueTreeGuard.h"
#include "common/JsonReader.h"
#include "common/Product.h"
#include "common/Utf8Text.h"
#include "fuzz/EmbeddedSources.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TreeChecks.h"
#include "tools/editorface/EditorFaceBuilder.h"
#include "tools/sources/ManifestSourceCheck.h"

#include <limits>
#include <utility>

namespace Tessavon::Fuzz
{
namespace
{
/** The JSON as the tools read it: UTF-8 text first, then parsed; void for anything else. */
juce::var parseJson (const std::uint8_t* data, size_t size)
{
    if (!Utf8Text::isWellFormed (data, size))
        return {};

    juce::var parsed;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data),
                                              (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    return JsonReader::parse (text, parsed).wasOk() ? parsed : juce::var();
}
} // namespace

void buildEditorFace (const std::uint8_t* data, size_t size)
{
    static const auto rack = parseJson (reinterpret_cast<const std::uint8_t*> (EmbeddedSources::creatorRackJson),
                                        EmbeddedSources::creatorRackJsonSize);
    juce::ValueTree design;

    try
    {
        design = Tools::EditorFaceBuilder::build (parseJson (data, size), rack);
    }
    catch (const Tools::SourceError&)
    {
        return;
    }

    // The generator writes the design into the plug-in, which reads it back.
    requireTreeSurvivesSaving (design);
    require (holdsOnlyFiniteNumbers (design), "a built design holds only finite numbers");
}

void checkManifestSource (const std::uint8_t* data, size_t size)
{
    const auto manifest = parseJson (data, size);

    if (manifest.getDynamicObject() == nullptr)
        return;

    try
    {
        Tools::ManifestSourceCheck::check (manifest);
    }
    catch (const Tools::SourceError&)
    {
        return;
    }

    // What the check passes, the product reads as it is written: a build it is given has a size.
    const auto product = Garrowin::Product::fromManifestJson (reinterpret_cast<const char*> (data), size);
    const std::pair<const char*, const Garrowin::Product::ReleaseData*> releases[]{
        {"latestReleaseVersion", &product.latestReleaseVersion},
        {"currentReleaseVersion", &product.currentReleaseVersion},
        {"currentPreReleaseVersion", &product.currentPreReleaseVersion}};

    for (const auto& [key, release] : releases)
    {
        if (manifest[key]["currentBuild"].isObject())
            require (release->currentBuild.size >= 0, "a checked manifest gives no negative build size");

        for (const auto& download : release->downloads)
            require (download.size >= 0, "a checked manifest gives no negative download size");
    }
}
} // namespace Tessavon::Fuzz
