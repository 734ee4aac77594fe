/*
 * Feeds CanvasState and asset decoding with hostile input and checks that each input is turned
 * away without disturbing what was loaded. Helpers build the inputs: gzip-wrapped blobs, designs
 * carrying a ZippedAssets property, trees nested to a chosen depth, PNGs whose header names a huge
 * size, SVGs nested in groups, and GIFs whose code-size byte disagrees with their codes. State
 * tests push serialised blobs through setStateInformation, or trees through loadDesignState, and
 * compare against a snapshot taken first. Asset tests go through KestraTest::assetOf, where
 * hasContent and a non-empty content hash must agree.
 */
#include "canvas/state/DesignStateArchive.h"
#include "tests/canvas/state/CanvasTestSupport.h"
#include "tests/canvas/state/GifFixture.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::CanvasState;

// Compresses at level 9; the inner scope destroys the compressor and its stream so the deflated
// data is flushed into out before it is returned.
juce::MemoryBlock zipped (const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock out;
    {
        juce::MemoryOutputStream stream (out, false);
        juce::GZIPCompressorOutputStream zipper (stream, 9);
        zipper.write (bytes.getData(), bytes.getSize());
    }
    return out;
}

// The revealed path and the magic flag both read "crafted", so a test can tell that the rest of
// the design loaded even when the zipped assets are rejected.
juce::ValueTree designWithZippedAssets (const juce::MemoryBlock& zippedAssets)
{
    juce::ValueTree tree ("CanvasState");
    tree.setProperty ("RevealedProperties", "crafted", nullptr);
    tree.appendChild (juce::ValueTree ("magic").setProperty ("crafted", true, nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("Assets").setProperty ("ZippedAssets", zippedAssets, nullptr), nullptr);
    return tree;
}

juce::ValueTree withChild (const juce::Identifier& type, const juce::ValueTree& child)
{
    juce::ValueTree parent (type);
    parent.appendChild (child, nullptr);
    return parent;
}

juce::String base64Of (const juce::MemoryBlock& bytes)
{
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

// Returns a chain of depth + 1 nodes, all typed "n", so nested (300) wrapped by withChild is 302
// levels deep; reassigning current works because ValueTree copies refer to the same node.
juce::ValueTree nested (int depth)
{
    juce::ValueTree top ("n");
    auto current = top;

    for (int i = 0; i < depth; ++i)
    {
        juce::ValueTree child ("n");
        current.appendChild (child, nullptr);
        current = child;
    }

    return top;
}

/** A PNG whose header claims the given size; the rest of the file is missing. */
juce::MemoryBlock pngClaiming (juce::uint32 width, juce::uint32 height)
{
    // Starts from a valid 2 x 2 PNG and overwrites the IHDR width and height, which PNG stores
    // big-endian at offsets 16 and 20; 100000 is written as the bytes 00 01 86 A0.
    juce::MemoryBlock png = KestraTest::pngBytes (2, 2);
    auto* d = static_cast<juce::uint8*> (png.getData());

    for (int i = 0; i < 4; ++i)
    {
        d[16 + i] = (juce::uint8) (width >> (24 - 8 * i));
        d[20 + i] = (juce::uint8) (height >> (24 - 8 * i));
    }

    return png;
}

// Wraps one 4 x 4 white rectangle in depth nested <g> elements: deepSvg (3) gives three openings,
// the rectangle, then three closings.
juce::String deepSvg (int depth)
{
    juce::String body;

    for (int i = 0; i < depth; ++i)
        body << "<g>";

    body << "<rect width=\"4\" height=\"4\" style=\"fill:#ffffff\"/>";

    for (int i = 0; i < depth; ++i)
        body << "</g>";

    return body;
}

// Loads a known design and snapshots it, then feeds every crafted blob to the same state; each
// must leave the design, the asset count and the revealed paths as they were.
TEST (CraftedInput, BlobsAssetTreesAndRevealedPathsBeyondTheCapsChangeNothing)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    juce::ValueTree design ("CanvasState");
    design.setProperty ("RevealedProperties", "extern:inoutgain:linked", nullptr);
    design.appendChild (juce::ValueTree ("magic").setProperty ("original", true, nullptr), nullptr);
    state.loadDesignState (design, {false, false});
    state.setAssetsCounted (true);
    const auto before = state.createDesignState();
    const auto assetsBefore = state.getAssetStore()->getNumAssets();

    auto truncated = KestraTest::blockOf (before);
    truncated.setSize (truncated.getSize() / 2);

    juce::MemoryBlock bomb;
    // One byte more than maxInflatedBytes of zeros, which deflates to a small stream and only
    // passes the cap once inflated.
    bomb.setSize (Tessavon::Pellomir::DesignStateArchive::maxInflatedBytes + 1, true);

    juce::ValueTree manyAssets ("Assets");
    for (int i = 0; i < 4097; ++i)
        manyAssets.appendChild (juce::ValueTree ("a" + juce::String (i)), nullptr);

    const auto withRevealed = [] (const juce::String& revealed)
    {
        juce::ValueTree design ("CanvasState");
        design.setProperty ("RevealedProperties", revealed, nullptr);
        design.appendChild (juce::ValueTree ("magic").setProperty ("crafted", true, nullptr), nullptr);
        return design;
    };

    juce::StringArray keys;

    for (int i = 0; i < 4097; ++i)
        keys.add ("extern:k" + juce::String (i));

    const auto manyKeys = keys.joinIntoString (";");

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };

    // Each blob is paired with the name printed on failure; the long key is "extern" plus 29,999
    // copies of ":p", one key of 30,000 colon-separated parts.
    const Case cases[] = {
        {"truncated blob", truncated},
        {"over-deep blob", KestraTest::blockOf (withChild ("CanvasState", nested (300)))},
        {"zlib bomb", KestraTest::blockOf (designWithZippedAssets (zipped (bomb)))},
        {"4,097 asset children",
         KestraTest::blockOf (designWithZippedAssets (zipped (KestraTest::blockOf (manyAssets))))},
        {"4,097 plain asset children", KestraTest::blockOf (withChild ("CanvasState", manyAssets.createCopy()))},
        {"a revealed key of 30,000 parts",
         KestraTest::blockOf (withRevealed ("extern" + juce::String::repeatedString (":p", 29999)))},
        {"4,097 revealed keys", KestraTest::blockOf (withRevealed (manyKeys))},
    };

    for (const auto& c : cases)
    {
        state.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_TRUE (state.createDesignState().isEquivalentTo (before)) << c.what;
        EXPECT_EQ (state.getAssetStore()->getNumAssets(), assetsBefore) << c.what;
        EXPECT_EQ (state.getRevealedProperties(), juce::StringArray ("extern:inoutgain:linked")) << c.what;
    }
}

// The Assets property holds bytes that are not zlib, then a valid zlib stream of an asset tree 302
// levels deep; either way the design must still load its flag and revealed path while the store
// keeps its count.
TEST (CraftedInput, AZippedStreamThatDoesNotInflateLoadsTheRestWithoutAssets)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    const auto assetsBefore = state.getAssetStore()->getNumAssets();

    for (const auto& broken :
         {KestraTest::bytesOf ("not a zlib stream"), zipped (KestraTest::blockOf (withChild ("Assets", nested (300))))})
    {
        // Asset loading is requested here, so the unchanged store shows the broken stream was
        // refused rather than skipped by option.
        state.loadDesignState (designWithZippedAssets (broken), {true, false});
        EXPECT_TRUE ((bool) state.getGuiTree()["crafted"]);
        EXPECT_EQ (state.getRevealedProperties(), juce::StringArray ("crafted"));
        EXPECT_EQ (state.getAssetStore()->getNumAssets(), assetsBefore);
    }
}

/** A GIF of 16 x 16 pixels; with a minimum code size of 12 JUCE's reader clears past its tables. */
juce::MemoryBlock gifBytes (int codeSizeByte = -1)
{
    // codeSizeByte only changes the byte bytes() writes into the image descriptor, while encode()
    // uses the fixture's own minimum code size; 12 therefore makes header and codes disagree, and
    // the default -1 writes the true size.
    KestraTest::GifFixture gif;
    gif.encode();
    gif.codeSizeByte = codeSizeByte;
    return gif.bytes();
}

// Embeds the bytes as a base64 PNG data URI after a 4 x 4 rectangle, whatever their real format;
// the rectangle leaves the drawing one child when the image is dropped.
juce::String imageElement (const juce::MemoryBlock& embedded)
{
    return "<rect width=\"4\" height=\"4\"/><image xlink:href=\"data:image/png;base64," + base64Of (embedded)
           + "\" width=\"4\" height=\"4\"/>";
}

// Cases come in pairs around each limit, such as nesting 200 against 300, a small against a big
// embedded PNG, or <use> of a shape against <use> of itself.
TEST (CraftedInput, AssetBytesBeyondTheLimitsHaveNoContent)
{
    const auto safeImage = base64Of (KestraTest::pngBytes (2, 2));
    const auto bigImage = base64Of (pngClaiming (100000, 100000));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool expectContent;
    };

    const Case cases[] = {
        {"PNG claiming 100,000 x 100,000 pixels", pngClaiming (100000, 100000), false},
        {"SVG nested 300 deep", KestraTest::svgBytes ("4", "4", deepSvg (300)), false},
        {"SVG nested 200 deep", KestraTest::svgBytes ("4", "4", deepSvg (200)), true},
        {"SVG with an entity",
         KestraTest::bytesOf ("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"<rect width='4' height='4'/>\">]>"
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\">&a;&a;</svg>"),
         false},
        {"SVG <image> naming a local file",
         KestraTest::svgBytes ("4", "4",
                               "<rect width=\"4\" height=\"4\"/><image xlink:href=\"/etc/hostname\" "
                               "width=\"4\" height=\"4\"/>"),
         false},
        {"SVG <image> with a big embedded PNG",
         KestraTest::svgBytes ("4", "4",
                               "<rect width=\"4\" height=\"4\"/><image xlink:href=\"data:image/png;base64," + bigImage
                                   + "\"/>"),
         false},
        {"SVG <image> stretched beyond the limit",
         KestraTest::svgBytes ("4", "4",
                               "<image xlink:href=\"data:image/png;base64," + safeImage
                                   + "\" width=\"5000\" height=\"5000\"/>"),
         false},
        {"SVG <image> with a small embedded PNG",
         KestraTest::svgBytes (
             "4", "4", "<image xlink:href=\"data:image/png;base64," + safeImage + "\" width=\"4\" height=\"4\"/>"),
         true},
        {"GIF", gifBytes(), true},
        {"GIF of a minimum code size of 12", gifBytes (12), false},
        {"SVG <image> with an embedded GIF", KestraTest::svgBytes ("4", "4", imageElement (gifBytes())), true},
        {"SVG <image> with an embedded GIF of a minimum code size of 12",
         KestraTest::svgBytes ("4", "4", imageElement (gifBytes (12))), false},
        {"SVG <image> with an embedded SVG",
         KestraTest::svgBytes ("4", "4", imageElement (KestraTest::rectangleSvg (4, 4))), false},
        {"SVG <use> referring to itself",
         KestraTest::svgBytes ("4", "4", "<rect width=\"4\" height=\"4\"/><use id=\"u\" xlink:href=\"#u\"/>"), false},
        {"SVG <use> loop of two",
         KestraTest::svgBytes ("4", "4",
                               "<rect width=\"4\" height=\"4\"/><use id=\"a\" xlink:href=\"#b\"/>"
                               "<use id=\"b\" xlink:href=\"#a\"/>"),
         false},
        {"SVG <use> of a shape",
         KestraTest::svgBytes ("4", "4", "<rect id=\"r\" width=\"4\" height=\"4\"/><use xlink:href=\"#r\"/>"), true},
    };

    for (const auto& c : cases)
    {
        const auto asset = KestraTest::assetOf (c.bytes);
        EXPECT_EQ (asset->hasContent(), c.expectContent) << c.what;
        EXPECT_EQ (asset->getContentHash().isNotEmpty(), c.expectContent) << c.what;
    }
}

/** A picture of 24 x 16 pixels, as a JUCE writer writes it. */
juce::MemoryBlock written (juce::ImageFileFormat&& format)
{
    // A 24 x 16 RGB image, cleared at creation, with its left 12 columns painted teal, then
    // encoded by the given format.
    juce::Image image (juce::Image::RGB, 24, 16, true);
    image.clear ({0, 0, 12, 16}, juce::Colours::teal);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// A PNG or JPEG cut short or with a broken header decodes to nothing (libpng and libjpeg report
// the damage, and JUCE's readers once went on as if they had not: SIGSEGV, SIGFPE), alone and
// embedded in a drawing, which then draws without it (or is refused when the picture's size
// cannot be read).
TEST (CraftedInput, DamagedPicturesDecodeToNothing)
{
    for (auto* format : {static_cast<juce::ImageFileFormat*> (new juce::PNGImageFormat()),
                         static_cast<juce::ImageFileFormat*> (new juce::JPEGImageFormat())})
    {
        const std::unique_ptr<juce::ImageFileFormat> owner (format);
        const auto intact = written (std::move (*format));
        SCOPED_TRACE (format->getFormatName());

        const auto asset = KestraTest::assetOf (intact);
        ASSERT_TRUE (asset->hasContent());
        EXPECT_EQ (asset->getBounds(), juce::Rectangle<float> (24.0f, 16.0f));

        std::vector<juce::MemoryBlock> damaged;

        // Prefixes from 40 bytes upward in steps of an eighth of the file; for an 800-byte file
        // that gives 40, 140, up to 740, eight cut copies.
        for (size_t length = 40; length < intact.getSize(); length += intact.getSize() / 8)
            damaged.emplace_back (intact.getData(), length);

        // Cut in its last chunk: libpng once read its stale buffer over and over for seconds.
        damaged.emplace_back (intact.getData(), intact.getSize() - 2);

        auto brokenHeader = intact;
        // For PNG the eight bytes from 24 cover the IHDR fields after width and height and the
        // start of its CRC; for JPEG they follow the two-byte start-of-image marker.
        const auto headerAt = format->getFormatName() == "PNG" ? 24 : 2;

        for (int i = 0; i < 8; ++i)
            brokenHeader[(size_t) headerAt + (size_t) i] = (char) 0xff;

        damaged.push_back (brokenHeader);

        for (const auto& bytes : damaged)
        {
            EXPECT_FALSE (KestraTest::assetOf (bytes)->hasContent()) << bytes.getSize() << " bytes";

            const auto drawing = KestraTest::assetOf (KestraTest::svgBytes ("4", "4", imageElement (bytes)));

            // A drawing that still loads must hold only the rectangle from imageElement, the
            // picture being dropped; refusing the whole drawing is also accepted.
            if (drawing->hasContent())
                EXPECT_EQ (drawing->getDrawable()->getNumChildComponents(), 1) << bytes.getSize() << " bytes";
        }
    }
}

// chain (n) builds rectangle u0 and n <use> elements, each pointing to the one before, so reaching
// the rectangle from the last takes n hops.
TEST (CraftedInput, UseChainsLongerThanThirtyTwoAreRefused)
{
    const auto chain = [] (int links)
    {
        juce::String body ("<rect id=\"u0\" width=\"4\" height=\"4\"/>");

        for (int i = 1; i <= links; ++i)
            body << "<use id=\"u" << i << "\" xlink:href=\"#u" << (i - 1) << "\"/>";

        return KestraTest::svgBytes ("4", "4", body);
    };

    EXPECT_TRUE (KestraTest::assetOf (chain (32))->hasContent()) << "32 uses, then the rectangle";
    EXPECT_FALSE (KestraTest::assetOf (chain (33))->hasContent());
}
} // namespace
