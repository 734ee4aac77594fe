/*
 * Checks the compiled-in resource table and the helpers built on it: exact-name lookup, the names
 * and order of entries, and the decoded contents of pictures, icon, licence and payload. It also
 * checks the shared font and background accessors. The payload is stored as numbered pieces, which
 * joinedPayload concatenates in index order. The joined bytes are then compared in size and
 * SHA-256 with compiled-in values and opened as a zip holding another zip. The helpers return an
 * empty block for an absent name or entry, so a missing resource shows up as a failed content
 * check rather than a crash.
 */
#include "installer/BinaryData.h"
#include "installer/InstallerResources.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cstring>

namespace ResourcesTest
{
// Copies the named resource into a block of its own, or returns an empty block when the lookup
// gives null.
juce::MemoryBlock resource (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

// Counts the table names that begin with the piece prefix; joinedPayload relies on these being
// numbered from 0 up.
int countPayloadPieces()
{
    int pieces = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        pieces += juce::String (BinaryData::namedResourceList[i]).startsWith ("Payload_zip_zibChunk") ? 1 : 0;

    return pieces;
}

/** The pieces joined in their numbered order. */
juce::MemoryBlock joinedPayload()
{
    juce::MemoryBlock payload;

    // With three pieces, the entries ending in Chunk0, Chunk1 and Chunk2 are appended in that
    // order, and each piece is looked up once for its bytes and once for its size.
    for (int i = 0; i < countPayloadPieces(); ++i)
        payload.append (resource (("Payload_zip_zibChunk" + juce::String (i)).toRawUTF8()).getData(),
                        resource (("Payload_zip_zibChunk" + juce::String (i)).toRawUTF8()).getSize());

    return payload;
}

// Returns an empty block when the zip has no entry of that name or gives no stream for it.
juce::MemoryBlock readEntry (juce::ZipFile& zip, const juce::String& name)
{
    const auto* entry = zip.getEntry (name);

    if (entry == nullptr)
        return {};

    // The stream made by the zip is owned here and released when the function returns.
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (*entry));
    juce::MemoryBlock data;

    if (stream != nullptr)
        stream->readIntoMemoryBlock (data);

    return data;
}
} // namespace ResourcesTest

using namespace ResourcesTest;

// Lookup is exact and case-sensitive: a lowercase initial, a dot for the underscore, a prefix, an
// empty name and a null name all fail.
TEST (InstallerResources, LookupIsExactByName)
{
    int size = -1;
    const auto* manifest = BinaryData::getNamedResource ("Manifest_xml", size);
    ASSERT_NE (manifest, nullptr);
    EXPECT_TRUE (juce::String::fromUTF8 (manifest, size).contains ("<Manifest AppName=\"KESTRA LT\""));

    for (const auto* name : {"manifest_xml", "Manifest.xml", "", "Manifest_xm"})
    {
        // The size starts at -1 each time, so the check proves that a failed lookup writes 0 into
        // it.
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }

    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (InstallerResources, TableKeepsItsNamesAndOrderWithThePayloadPieces)
{
    const auto pieces = countPayloadPieces();
    ASSERT_GE (pieces, 1);

    juce::StringArray expectedFiles;

    // The payload pieces come first in the table, numbered from 0, ahead of the other files in
    // their listed order.
    for (int i = 0; i < pieces; ++i)
        expectedFiles.add ("Payload.zip.zibChunk" + juce::String (i));

    expectedFiles.addArray ({"EULA.html.zip", "BackgroundGradient.png", "Close_Hover.svg", "Close_Normal.svg",
                             "DestChoose_Hover.svg", "DestChoose_Normal.svg", "Icon check.svg",
                             "Icon error-outline.svg", "Installer_Icon_512.png", "Installer_Icon_1024.png",
                             "Loading_Arrow.svg", "Loading_Dots.svg", "Manifest.xml", "Payload.zip", "registry.ico",
                             "WindowsSecurityIcon.svg", "ZIB_46.png"});

    ASSERT_EQ (BinaryData::namedResourceListSize, expectedFiles.size());

    for (int i = 0; i < expectedFiles.size(); ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        EXPECT_EQ (juce::String (BinaryData::sourceFilenames[i]), expectedFiles[i]);
        // A resource name is its file name with spaces and dots turned into underscores and
        // hyphens dropped, so "Icon error-outline.svg" becomes "Icon_erroroutline_svg".
        EXPECT_EQ (name, expectedFiles[i].replaceCharacters (" .", "__").removeCharacters ("-"));

        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        EXPECT_NE (data, nullptr) << name;
        // Every entry is found, and only the whole-payload entry is empty; its bytes are the ones
        // held in the numbered pieces.
        EXPECT_EQ (size == 0, name == "Payload_zip") << name;
    }
}

TEST (InstallerResources, SourceFilenameOfAResourceName)
{
    // The reverse mapping, from a resource name to its source file, is exact as well: a
    // capitalised name or a null name yields null.
    EXPECT_STREQ (BinaryData::getNamedResourceSourceFilename ("Icon_erroroutline_svg"), "Icon error-outline.svg");
    EXPECT_STREQ (BinaryData::getNamedResourceSourceFilename ("registry_ico"), "registry.ico");
    EXPECT_EQ (BinaryData::getNamedResourceSourceFilename ("Registry_ico"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceSourceFilename (nullptr), nullptr);
}

TEST (InstallerResources, PicturesIconAndLicenceAreWhatTheirNamesSay)
{
    // Each vector picture must parse into a drawable with a non-empty extent.
    for (const auto* name :
         {"Close_Hover_svg", "Close_Normal_svg", "DestChoose_Hover_svg", "DestChoose_Normal_svg", "Icon_check_svg",
          "Icon_erroroutline_svg", "Loading_Arrow_svg", "Loading_Dots_svg", "WindowsSecurityIcon_svg"})
    {
        const auto data = resource (name);
        const auto drawable = juce::Drawable::createFromImageData (data.getData(), data.getSize());
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }

    // Each PNG must decode to a square of the given side, such as 512 by 512.
    for (const auto& [name, side] :
         {std::pair{"Installer_Icon_512_png", 512}, {"Installer_Icon_1024_png", 1024}, {"ZIB_46_png", 46}})
    {
        const auto data = resource (name);
        const auto image = juce::PNGImageFormat::loadFrom (data.getData(), data.getSize());
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (side, side)) << name;
    }

    // A Windows icon file: its header, then six 32-bit images from 256 down to 16 pixels.
    const auto icon = resource ("registry_ico");
    // The file must at least hold the 6-byte header and six 16-byte directory entries, that is 102
    // bytes.
    ASSERT_GT (icon.getSize(), (size_t) 6 + 6 * 16);
    juce::MemoryInputStream iconStream (icon, false);
    // The header's three little-endian shorts are the reserved zero, type 1 for an icon, and the
    // image count.
    EXPECT_EQ (iconStream.readShort(), 0);
    EXPECT_EQ (iconStream.readShort(), 1);
    ASSERT_EQ (iconStream.readShort(), 6);

    for (const auto side : {256, 128, 64, 48, 32, 16})
    {
        // The width byte stores 256 as 0, hence side % 256: 256 reads as 0 and 128 reads as 128.
        EXPECT_EQ ((int) (juce::uint8) iconStream.readByte(), side % 256);
        // These bytes are the height, the palette count, a reserved byte and the two-byte plane
        // count.
        iconStream.skipNextBytes (5);
        EXPECT_EQ (iconStream.readShort(), 32);
        const auto size = iconStream.readInt();
        const auto offset = iconStream.readInt();
        // Each directory entry gives the byte count and offset of a PNG-encoded image inside the
        // same file.
        const auto image =
            juce::PNGImageFormat::loadFrom (static_cast<const char*> (icon.getData()) + offset, (size_t) size);
        EXPECT_EQ (image.getWidth(), side);
    }

    // The licence: one zipped HTML page.
    const auto licence = resource ("EULA_html_zip");
    juce::MemoryInputStream licenceStream (licence, false);
    juce::ZipFile zip (licenceStream);
    ASSERT_EQ (zip.getNumEntries(), 1);
    // The licence archive's only entry must be the HTML page, holding the agreement's title.
    EXPECT_TRUE (readEntry (zip, "EULA.html").toString().contains ("KESTRA LT - End User Licence Agreement"));
}

TEST (InstallerResources, PayloadHoldsTheStrippedBundleAndMatchesItsCompiledInDigest)
{
    const auto payload = joinedPayload();
    // The joined pieces must match the compiled-in size and SHA-256 digest exactly, so a missing,
    // extra or reordered piece fails here.
    EXPECT_EQ ((long long) payload.getSize(), BinaryData::payloadSize);
    EXPECT_EQ (juce::SHA256 (payload).toHexString(), juce::String (BinaryData::payloadSha256));

    juce::MemoryInputStream payloadStream (payload, false);
    juce::ZipFile outer (payloadStream);
    ASSERT_EQ (outer.getNumEntries(), 1);
    const auto bundleZip = readEntry (outer, "Brenmoor - KESTRA LT.vst3.zip");
    ASSERT_FALSE (bundleZip.isEmpty());

    juce::MemoryInputStream bundleStream (bundleZip, false);
    juce::ZipFile bundle (bundleStream);

    // The build's separate debug information stays behind.
    for (int i = 0; i < bundle.getNumEntries(); ++i)
        EXPECT_FALSE (bundle.getEntry (i)->filename.contains ("/.debug/")) << bundle.getEntry (i)->filename;

    // The last part of the build's module folder names the architecture folder inside the bundle,
    // which must be a Linux one.
    const auto archFolder = juce::File (KESTRA_VST3_MODULE_FOLDER).getFileName();
    ASSERT_TRUE (archFolder.endsWith ("-linux"));
    const auto module =
        readEntry (bundle, "Brenmoor - KESTRA LT.vst3/Contents/" + archFolder + "/Brenmoor - KESTRA LT.so");
    ASSERT_GT (module.getSize(), (size_t) 4);
    // The magic is split into two literals because "\x7fELF" would read the E as part of the hex
    // escape.
    EXPECT_EQ (std::memcmp (module.getData(),
                            "\x7f"
                            "ELF",
                            4),
               0);

    const auto* begin = static_cast<const char*> (module.getData());
    const auto* end = begin + module.getSize();
    const char debugSection[] = ".debug_info";
    // The trailing null is left out of the pattern; std::search returns end when those 11
    // characters appear nowhere in the module.
    EXPECT_EQ (std::search (begin, end, debugSection, debugSection + sizeof (debugSection) - 1), end);
}

TEST (InstallerResources, FontsAreSharedAtHeightFourteen)
{
    // Each accessor must return the same object on every call, at height 14 with a kerning factor
    // of 0.01.
    for (auto getter : {&getRobotoBoldFont, &getRobotoLightFont, &getRobotoMediumFont, &getRobotoRegularFont})
    {
        const auto& shared = getter();
        EXPECT_EQ (shared.getTypefaceName(), "Roboto");
        EXPECT_FLOAT_EQ (shared.getHeight(), 14.0f);
        EXPECT_FLOAT_EQ (shared.getExtraKerningFactor(), 0.01f);
        EXPECT_EQ (&getter(), &shared);

        // Resizing a copy must leave the shared font at 14, so callers can derive other sizes
        // without disturbing it.
        auto copy = shared;
        copy.setHeight (30.0f);
        EXPECT_FLOAT_EQ (getter().getHeight(), 14.0f);
    }

    EXPECT_EQ (getRobotoBoldFont().getTypefaceStyle(), "Bold");
    EXPECT_EQ (getRobotoLightFont().getTypefaceStyle(), "Light");
    EXPECT_EQ (getRobotoMediumFont().getTypefaceStyle(), "Medium");
    EXPECT_EQ (getRobotoRegularFont().getTypefaceStyle(), "Regular");
}

TEST (InstallerResources, BackgroundIsDecodedOnce)
{
    const auto first = getBackgroundImage();
    const auto second = getBackgroundImage();

    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (495, 660));
    // Equal pixel-data pointers across two calls show that both images share one decoded buffer.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}
