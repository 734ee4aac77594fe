/*
 * Turns a product manifest's bytes into a Product: the text is decoded, parsed as JSON, and each
 * known key fills its field, with small helpers reading the nested preset, release, build and
 * download objects. A key that is missing or of the wrong kind leaves its field at the default
 * from the constructor and member initialisers. A text that does not parse, or is not a JSON
 * object, yields a default Product. Plug-in format categories are rebuilt from the manifest, and
 * each format falls back to its default category.
 */
#include "common/Product.h"

#include "common/IsoTime.h"
#include "common/JsonReader.h"
#include "common/ProductVocabulary.h"
#include "common/StoredValue.h"
#include "common/Utf8Text.h"

#include <cmath>
#include <limits>
#include <string>

namespace Tessavon::Garrowin
{
namespace
{
// These keys are optional: the field keeps its default when the manifest lacks the key.
const juce::Identifier nextVersionKey{"nextVersion"};
const juce::Identifier usesExternalSidechainInputKey{"usesExternalSidechainInput"};
const juce::Identifier usesCreatorPresetMenuKey{"usesCreatorPresetMenu"};
const juce::Identifier localPresetPathKey{"localPresetPath"};

// UTF-8 when the bytes are valid UTF-8; otherwise each byte is one character.
juce::String decodeManifestText (const char* text, size_t length)
{
    if (text == nullptr)
        return {};

    size_t end = 0;
    // The scan is capped at the int range because juce::String::fromUTF8 takes an int length.
    const auto limit = std::min (length, (size_t) std::numeric_limits<int>::max());

    // Stops at the first zero byte, so length is only an upper bound: "ab\0cd" with length 5
    // yields "ab".
    while (end < limit && text[end] != 0)
        ++end;

    if (Utf8Text::isWellFormed (text, end))
        return juce::String::fromUTF8 (text, (int) end);

    // Encoded in one pass: appending to a juce::String measures it again each time.
    std::string encoded;
    // Each byte becomes at most two UTF-8 bytes, so twice the length is always enough.
    encoded.reserve (end * 2);

    for (size_t i = 0; i < end; ++i)
    {
        const auto byte = (unsigned char) text[i];

        if (byte < 0x80)
        {
            encoded += (char) byte;
        }
        else
        {
            // Each byte from 0x80 to 0xff becomes the two-byte sequence of the code point with the
            // same value; for example 0xe9 gives 0xc0 | 3 = 0xc3 and 0x80 | 0x29 = 0xa9.
            encoded += (char) (0xc0 | (byte >> 6));
            encoded += (char) (0x80 | (byte & 0x3f));
        }
    }

    return juce::String::fromUTF8 (encoded.data(), (int) encoded.size());
}

juce::String textOf (const juce::DynamicObject& object, const juce::Identifier& key)
{
    // A missing key gives a void var, which reads as an empty string.
    return object.getProperty (key).toString();
}

Product::PresetEntry readPresetEntry (const juce::var& value)
{
    Product::PresetEntry entry;
    const auto* object = value.getDynamicObject();

    // A value that is not an object yields an entry with every field at its default.
    if (object == nullptr)
        return entry;

    entry.fileHash = textOf (*object, ProductIds::fileHash);
    entry.uploadedAt = parseIsoTime (textOf (*object, ProductIds::uploadedAt));

    // The uploader fields stay empty when "uploadedBy" is absent or is not an object.
    if (const auto* uploader = object->getProperty (ProductIds::uploadedBy).getDynamicObject())
    {
        entry.uploadedBy.id = textOf (*uploader, ProductIds::id);
        entry.uploadedBy.name = textOf (*uploader, ProductIds::name);
        entry.uploadedBy.email = textOf (*uploader, ProductIds::email);
    }

    entry.downloadUrl = juce::URL (textOf (*object, ProductIds::downloadUrl));
    return entry;
}

Product::DownloadEntry readDownload (const juce::var& element)
{
    Product::DownloadEntry download;
    download.key = element[ProductIds::key].toString();
    download.name = element[ProductIds::name].toString();
    download.platform = element[ProductIds::platform].toString();
    download.size = StoredValue::toInt64 (element[ProductIds::size], 0);

    // Only a download whose platform equals the first platform name ("Mac") collects its file
    // list; every other download keeps an empty list.
    if (download.platform != ProductTexts::downloadPlatformNames()[0])
        return download;

    // A missing "manifest" or "files" indexes to void, getArray then gives null, and no files are
    // added. Each file is joined as path + "/" + name.
    if (const auto* files = element[ProductIds::manifest][ProductIds::files].getArray())
        for (const auto& file : *files)
            download.files.add (
                juce::File (file[ProductIds::path].toString() + "/" + file[ProductIds::name].toString()));

    return download;
}
} // namespace

Product::Product()
{
    // Seeds all three formats, so a Product made without a manifest still has one category per
    // format.
    for (const auto& format : {ProductIds::aax, ProductIds::au, ProductIds::vst3})
        pluginFormatCategories[format] = juce::StringArray (getDefaultCategory (format));
}

juce::String Product::getDefaultCategory (const juce::Identifier& format)
{
    if (format == ProductIds::au)
        return "kAudioUnitType_Effect";
    if (format == ProductIds::vst3)
        return "Fx";
    if (format == ProductIds::aax)
        return "AAX_ePlugInCategory_None";
    return {};
}

void Product::readFormatCategories (const juce::var& manifest, Product& product, const juce::Identifier& format)
{
    juce::StringArray categories;
    const auto* lists = manifest[ProductIds::pluginFormatCategories].getDynamicObject();

    // A list is used as given, even an empty one; the default applies only when
    // "pluginFormatCategories" or the format's entry is missing or is not an array.
    if (const auto* list = lists != nullptr ? lists->getProperty (format).getArray() : nullptr)
    {
        for (const auto& category : *list)
            categories.add (category.toString());
    }
    else
    {
        categories.add (getDefaultCategory (format));
    }

    // Assigns rather than appends, so reading one format twice keeps only the last result.
    product.pluginFormatCategories[format] = categories;
}

Product::ReleaseData Product::parseRelease (const juce::DynamicObject& release)
{
    ReleaseData data;
    data.version = textOf (release, ProductIds::version);
    data.description = textOf (release, ProductIds::description);
    data.publishedAt = parseIsoTime (textOf (release, ProductIds::publishedAt));

    if (release.hasProperty (ProductIds::downloadUrl))
        data.downloadUrl = juce::URL (textOf (release, ProductIds::downloadUrl));

    if (const auto* build = release.getProperty (ProductIds::currentBuild).getDynamicObject())
    {
        // When a build object exists but has no usable "size", size becomes 0; a release without a
        // build object keeps the default of -1.
        data.currentBuild = {};
        data.currentBuild.size = StoredValue::toInt64 (build->getProperty (ProductIds::size), 0);
        data.currentBuild.status = textOf (*build, ProductIds::status);
        data.currentBuild.uploadedAt = parseIsoTime (textOf (*build, ProductIds::uploadedAt));
        data.currentBuild.downloadUrl = juce::URL (textOf (*build, ProductIds::downloadUrl));
    }

    if (const auto* downloads = release.getProperty (ProductIds::downloads).getArray())
        for (const auto& element : *downloads)
            data.downloads.add (readDownload (element));

    return data;
}

Product Product::fromManifestJson (const char* text, size_t length)
{
    Product product;
    juce::var manifest;

    // A parse failure returns the Product with every field at its default.
    if (JsonReader::parse (decodeManifestText (text, length), manifest).failed())
        return product;

    const auto* object = manifest.getDynamicObject();

    if (object == nullptr)
        return product;

    product.id = textOf (*object, ProductIds::id);
    product.name = textOf (*object, ProductIds::name);
    product.tagline = textOf (*object, ProductIds::tagline);
    product.description = textOf (*object, ProductIds::description);
    product.website = juce::URL (textOf (*object, ProductIds::website));
    product.manageUrl = juce::URL (textOf (*object, ProductIds::manageUrl));
    product.creatorId = textOf (*object, ProductIds::creatorId);
    product.creatorName = textOf (*object, ProductIds::creatorName);

    if (object->hasProperty (nextVersionKey))
        product.nextVersion = textOf (*object, nextVersionKey);

    if (object->hasProperty (usesExternalSidechainInputKey))
        product.usesExternalSidechainInput = (bool) object->getProperty (usesExternalSidechainInputKey);

    if (object->hasProperty (usesCreatorPresetMenuKey))
        product.usesCreatorPresetMenu = (bool) object->getProperty (usesCreatorPresetMenuKey);

    if (object->hasProperty (localPresetPathKey))
        product.localPresetPath = juce::File (textOf (*object, localPresetPathKey));

    // Each property is one preset. The map key is the entry's uploader id, not the property name,
    // so a later preset by the same uploader replaces an earlier one, and entries without an
    // uploader share the empty key.
    if (auto* presets = object->getProperty (ProductIds::currentPresets).getDynamicObject())
    {
        for (const auto& property : presets->getProperties())
        {
            auto entry = readPresetEntry (property.value);
            // Copied first: in the assignment below, the right side is evaluated before the
            // subscript, so reading the id from entry there would see an entry already moved from.
            const auto uploaderId = entry.uploadedBy.id;
            product.currentPresets[uploaderId] = std::move (entry);
        }
    }

    product.iconUrl = juce::URL (textOf (*object, ProductIds::iconUrl));

    // Drops the constructor's defaults so that each format is set exactly once, by the loop below.
    product.pluginFormatCategories.clear();
    for (const auto& format : {ProductIds::au, ProductIds::vst3, ProductIds::aax})
        readFormatCategories (manifest, product, format);

    // Pairs each release key with the field it fills, so one loop reads all three; a key that is
    // missing or not an object leaves its field at the default.
    const std::pair<const juce::Identifier&, ReleaseData&> releases[]{
        {ProductIds::latestReleaseVersion, product.latestReleaseVersion},
        {ProductIds::currentReleaseVersion, product.currentReleaseVersion},
        {ProductIds::currentPreReleaseVersion, product.currentPreReleaseVersion}};

    for (const auto& [key, release] : releases)
        if (const auto* releaseObject = object->getProperty (key).getDynamicObject())
            release = parseRelease (*releaseObject);

    return product;
}
} // namespace Tessavon::Garrowin
