/*
 * Validates a product manifest by walking it through SourceNode readings whose results are thrown
 * away. Only the kind checks matter, and the first mismatch throws a SourceError carrying the
 * entry's path. Optional keys are read only when has() finds them. check covers the top-level
 * keys, presets and format categories. It then passes each of the three release entries to
 * checkRelease, which covers the current build and the downloads and uses checkSize for their
 * sizes.
 */
#include "tools/sources/ManifestSourceCheck.h"

#include "common/ProductVocabulary.h"

namespace Tessavon::Tools
{
namespace
{
/** An object whose given keys, where present, hold texts. */
void checkTexts (const SourceNode& node, std::initializer_list<const juce::Identifier*> keys)
{
    // members() fails for a non-object, so the node must be an object even when none of the keys
    // are present.
    node.members();

    for (const auto* key : keys)
        if (node.has (key->toString().toRawUTF8()))
            node.member (key->toString().toRawUTF8()).text();
}

// Unlike checkTexts, this never requires an object: has() is false for a non-object, so such a
// node passes silently.
void checkBooleans (const SourceNode& node, std::initializer_list<const char*> keys)
{
    for (const auto* key : keys)
        if (node.has (key))
            node.member (key).boolean();
}

/** A size in bytes: a whole number of 0 or more. */
void checkSize (const SourceNode& holder)
{
    if (!holder.has ("size"))
        return;

    const auto size = holder.member ("size");

    // Both fail calls throw, so the sign is tested only for whole numbers. For example, 3.0 fails
    // the first test and -1 fails the second.
    if (!(size.value.isInt() || size.value.isInt64()))
        size.fail ("a size is a whole number");

    if ((juce::int64) size.value < 0)
        size.fail ("a size is 0 or more");
}

void checkRelease (const SourceNode& release)
{
    using namespace ProductIds;
    checkTexts (release, {&version, &description, &publishedAt, &downloadUrl});

    if (release.has ("currentBuild"))
    {
        const auto build = release.member ("currentBuild");
        checkTexts (build, {&status, &uploadedAt, &downloadUrl});
        checkSize (build);
    }

    if (!release.has ("downloads"))
        return;

    // downloads must be an array. Each item must be an object, because checkTexts reads members()
    // first.
    for (const auto& download : release.member ("downloads").items())
    {
        checkTexts (download, {&key, &name, &platform});
        checkSize (download);

        // The files list is optional, and so is the manifest holding it.
        if (download.has ("manifest") && download.member ("manifest").has ("files"))
            for (const auto& file : download.member ("manifest").member ("files").items())
                checkTexts (file, {&path, &name});
    }
}
} // namespace

void ManifestSourceCheck::check (const juce::var& manifest)
{
    using namespace ProductIds;
    const SourceNode root (manifest, "manifest");
    checkTexts (root, {&id, &name, &tagline, &description, &website, &manageUrl, &creatorId, &creatorName, &iconUrl});
    checkBooleans (root, {"usesExternalSidechainInput", "usesCreatorPresetMenu"});

    // These keys are checked as text when present. The root is already known to be an object from
    // checkTexts.
    for (const auto* key : {"nextVersion", "localPresetPath"})
        if (root.has (key))
            root.member (key).text();

    if (root.has ("currentPresets"))
    {
        // Presets are keyed by uploader. Only the values are checked; the key names themselves are
        // not.
        for (const auto& [uploader, preset] : root.member ("currentPresets").members())
        {
            checkTexts (preset, {&fileHash, &uploadedAt, &downloadUrl});

            if (preset.has ("uploadedBy"))
                checkTexts (preset.member ("uploadedBy"), {&id, &name, &email});
        }
    }

    // Each format maps to an array, and every item of that array must be text.
    if (root.has ("pluginFormatCategories"))
        for (const auto& [format, categories] : root.member ("pluginFormatCategories").members())
            for (const auto& category : categories.items())
                category.text();

    // Each of the three release entries is optional, and every one that is present is checked in
    // full.
    for (const auto* release : {&latestReleaseVersion, &currentReleaseVersion, &currentPreReleaseVersion})
        if (root.has (release->toString().toRawUTF8()))
            checkRelease (root.member (release->toString().toRawUTF8()));
}
} // namespace Tessavon::Tools
