/*
 * Builds pictures, drawings and design states for the design asset targets, plus damaged forms of
 * them. Pictures are drawn with JUCE and written by its PNG and JPEG formats, or read from hex for
 * GIF. Drawings are SVG text that embeds those pictures as base64 data URIs. designStateWith wraps
 * any set of assets into a design state the way the canvas writes it, so the design targets get
 * both well-formed and damaged assets in the form they really arrive in.
 */
#include "fuzz/DesignAssetInputs.h"

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/DesignStateArchive.h"
#include "fuzz/FuzzSeeds.h"

#include <juce_graphics/juce_graphics.h>

namespace Tessavon::Fuzz
{
namespace
{
juce::MemoryBlock bytesOfText (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// All pictures are 12 by 9 pixels, the same size embedded() gives them inside a drawing.
juce::MemoryBlock written (juce::ImageFileFormat&& format)
{
    juce::Image image (juce::Image::ARGB, 12, 9, true);
    juce::Graphics g (image);
    // A gradient and an ellipse give the encoder varied pixels.
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::teal, 12, 9, false));
    g.fillEllipse (1, 1, 10, 7);

    juce::MemoryOutputStream out;
    // The format is taken by rvalue so each caller can pass a temporary.
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock png()
{
    return written (juce::PNGImageFormat());
}

juce::MemoryBlock jpeg()
{
    return written (juce::JPEGImageFormat());
}

// 8 x 8 pixels of four greys, coded with a minimum code size of 2: plain, and interlaced after a
// graphic control block.
const char* const gifHex =
    "47494638396108000800810000000000555555aaaaaaffffff2c00000000080008000002148483226380b1d841a3b654"
    "a553b9a928419c5500003b";
const char* const interlacedGifHex =
    "47494638396108000800810000000000555555aaaaaaffffff21f90401000003002c0000000008000800400214848322"
    "6380b1d841a3b654a553b9a928419c5500003b";

juce::MemoryBlock gif()
{
    return fromHex (gifHex);
}

juce::MemoryBlock cutShort (const juce::MemoryBlock& bytes, size_t removed)
{
    // The removed count is capped at the size, so removing more bytes than the block holds gives
    // an empty block.
    return juce::MemoryBlock (bytes.getData(), bytes.getSize() - juce::jmin (removed, bytes.getSize()));
}

// The position must lie inside the block; the block is taken by value, so the caller's copy is
// left unchanged.
juce::MemoryBlock withByte (juce::MemoryBlock bytes, size_t position, int value)
{
    bytes[position] = (char) value;
    return bytes;
}

/** A design state of a text and an image item, the image showing the first asset, with the assets
    zipped in as the canvas writes them. */
juce::MemoryBlock designStateWith (const std::vector<juce::MemoryBlock>& assets)
{
    // Assets are keyed by their digest as the node type, and the image item refers to an asset by
    // that type name.
    juce::ValueTree assetTree ("Assets");

    for (size_t i = 0; i < assets.size(); ++i)
    {
        const auto& bytes = assets[i];
        assetTree.appendChild (
            juce::ValueTree (
                Pellomir::CanvasState::assetDigest (bytes.getData(), bytes.getSize()),
                {{"Data", bytes}, {"Name", "asset" + juce::String ((int) i)}, {"Layout", 0}, {"Default", false}}),
            nullptr);
    }

    juce::ValueTree view ("View", {{"width", 604}, {"height", 241}, {"defaultPluginScale", "125"}});
    view.appendChild (
        juce::ValueTree ("Text",
                         {{"text", "KESTRA LT"}, {"pos-x", 10}, {"pos-y", 4}, {"pos-width", 80}, {"pos-height", 12}}),
        nullptr);

    // With no assets there is no image item, so the empty design holds only the text item.
    if (!assets.empty())
        view.appendChild (juce::ValueTree ("Image", {{"background-image", assetTree.getChild (0).getType().toString()},
                                                     {"pos-x", 100},
                                                     {"pos-y", 4},
                                                     {"pos-width", 40},
                                                     {"pos-height", 40}}),
                          nullptr);

    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);

    juce::ValueTree design ("CanvasState", {{"RevealedProperties", "extern:inoutgain:linked"}});
    design.appendChild (magic, nullptr);
    design.appendChild (juce::ValueTree ("Editor"), nullptr);
    // The assets go in zipped, through the same archive function the canvas uses.
    design.appendChild (juce::ValueTree ("Assets", {{"Counted", true},
                                                    {"ZippedAssets", Pellomir::DesignStateArchive::zip (assetTree)}}),
                        nullptr);

    juce::MemoryOutputStream out;
    design.writeToStream (out);
    return out.getMemoryBlock();
}

// Both namespaces are declared so that the xlink:href attributes in bodies resolve; the default
// viewBox is 24 by 24 units.
juce::String svg (const juce::String& body, const juce::String& viewBox = "0 0 24 24")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"" + viewBox
           + "\">" + body + "</svg>";
}

juce::String embedded (const juce::MemoryBlock& picture, const char* type = "image/png")
{
    // The picture's bytes are base64-encoded into a data URI of the given type, which defaults to
    // PNG.
    return "<image x=\"2\" y=\"2\" width=\"12\" height=\"9\" xlink:href=\"data:" + juce::String (type) + ";base64,"
           + juce::Base64::toBase64 (picture.getData(), picture.getSize()) + "\"/>";
}
} // namespace

std::vector<juce::MemoryBlock> DesignAssetInputs::pictures()
{
    return {png(), jpeg(), gif(), fromHex (interlacedGifHex)};
}

std::vector<juce::MemoryBlock> DesignAssetInputs::drawings()
{
    std::vector<juce::MemoryBlock> drawings;

    // A few built-in drawings: each seed costs the replay in CI some hundred decodes.
    for (const auto* resource : Pellomir::BuiltInResources::all())
        if (juce::String (resource->name).endsWithIgnoreCase ("svg") && drawings.size() < 3)
            drawings.emplace_back (resource->data, resource->size);

    drawings.push_back (bytesOfText (svg (embedded (png()) + embedded (jpeg(), "image/jpeg"))));
    drawings.push_back (
        bytesOfText (svg ("<g transform=\"rotate(30 12 12) scale(0.8)\">" + embedded (gif()) + "</g>")));
    // One drawing covers gradients that reference each other, clip paths, CSS classes, use, arcs,
    // dashes and text with a tspan.
    drawings.push_back (bytesOfText (svg (
        "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#fa3\"/>"
        "<stop offset=\"100%\" stop-color=\"#36c\" stop-opacity=\"0.5\"/></linearGradient>"
        "<radialGradient id=\"r\" xlink:href=\"#g\" cx=\"50%\" cy=\"50%\" r=\"40%\"/>"
        "<clipPath id=\"c\"><circle cx=\"12\" cy=\"12\" r=\"9\"/></clipPath>"
        "<style>.k { fill: url(#r); stroke: #222; stroke-width: 0.5 }</style></defs>"
        "<rect width=\"24\" height=\"24\" rx=\"3\" fill=\"url(#g)\"/>"
        "<g clip-path=\"url(#c)\"><path id=\"p\" class=\"k\" d=\"M2 12 Q6 2 12 12 T22 12 A5 4 20 1 0 2 12z\"/></g>"
        "<use xlink:href=\"#p\" transform=\"translate(0 4) skewX(10)\"/>"
        "<polyline points=\"1,23 6,18 11,21 16,15 23,20\" fill=\"none\" stroke=\"#eee\" stroke-dasharray=\"2 1\"/>"
        "<text x=\"3\" y=\"9\" style=\"font-size:5px;font-family:Roboto\">K<tspan fill=\"red\">LT</tspan></text>")));
    return drawings;
}

std::vector<juce::MemoryBlock> DesignAssetInputs::damagedPictures()
{
    // A GIF's code size byte follows its image descriptor; its image width sits 5 bytes into it.
    constexpr size_t descriptor = 13 + 3 * 4;
    // The plain GIF is made once and each change works on its own copy, since withByte takes its
    // block by value.
    const auto plainGif = gif();

    // A GIF's header takes 13 bytes and its colour table 4 entries of 3 bytes, so descriptor is
    // 25; the changes land at 35, 30 and 39, and the last 12 bytes are cut.
    return {cutShort (png(), 20),
            cutShort (png(), png().getSize() / 2),
            cutShort (jpeg(), jpeg().getSize() / 4),
            cutShort (jpeg(), jpeg().getSize() / 2),
            withByte (plainGif, descriptor + 10, 12),
            withByte (plainGif, descriptor + 5, 0),
            cutShort (plainGif, 12),
            withByte (plainGif, descriptor + 14, 0xff)};
}

std::vector<juce::MemoryBlock> DesignAssetInputs::damagedDrawings()
{
    std::vector<juce::MemoryBlock> drawings;

    // Each damaged picture is embedded as PNG, whatever its real format, so the drawing decoder
    // meets it through the data URI.
    for (const auto& picture : damagedPictures())
        drawings.push_back (bytesOfText (svg (embedded (picture))));

    // The inner drawing is labelled as PNG, so an SVG reaches the picture reader.
    drawings.push_back (bytesOfText (svg (embedded (bytesOfText (svg ("<rect width=\"4\" height=\"4\"/>"))))));
    drawings.push_back (
        bytesOfText (svg ("<path d=\"M0 0 L10 10\" style=\"stroke:#000;stroke-width:1;stroke-dasharray:1e-30\"/>")));

    std::string elements;

    // The x values cycle through 0 to 23, so all 50,000 rectangles fall inside the 24-unit
    // viewBox.
    for (int i = 0; i < 50000; ++i)
        elements += "<rect x=\"" + std::to_string (i % 24) + "\" y=\"1\" width=\"1\" height=\"1\"/>";

    drawings.push_back (bytesOfText (svg (juce::String (elements))));

    std::string arcs ("<path style=\"fill:#000\" d=\"M0 0");

    // The end points alternate between (5,5) and (0,0), so no arc starts where it ends.
    for (int i = 0; i < 20000; ++i)
        arcs += i % 2 == 0 ? " A1e30 1e30 0 1 1 5 5" : " A1e30 1e30 0 1 1 0 0";

    // A 10-unit viewBox makes the 1e30 radii huge compared with the drawing.
    drawings.push_back (bytesOfText (svg (juce::String (arcs) + "\"/>", "0 0 10 10")));
    return drawings;
}

std::vector<juce::MemoryBlock> DesignAssetInputs::designStates()
{
    auto assets = pictures();

    for (auto& drawing : drawings())
        assets.push_back (std::move (drawing));

    // One design with no assets and one holding every picture and drawing; the image item shows
    // the first, a PNG.
    return {designStateWith ({}), designStateWith (assets)};
}

std::vector<juce::MemoryBlock> DesignAssetInputs::damagedDesignStates()
{
    std::vector<juce::MemoryBlock> states;

    // Each damaged item goes into a design of its own, so it is the first asset and the one the
    // image item shows.
    for (const auto& pictures : {damagedPictures(), damagedDrawings()})
        for (const auto& picture : pictures)
            states.push_back (designStateWith ({picture}));

    return states;
}

juce::MemoryBlock DesignAssetInputs::longNamedDesignState (int count)
{
    // The stem has 44,259 characters and the zero-padded index adds 8: index 7 gives "00000007",
    // so each name has 44,267 characters and the names differ only in their last 8.
    const auto stem = juce::String::repeatedString ("t", 44267 - 8);
    juce::ValueTree view ("View", {{"width", 604}, {"height", 241}});

    // Every name is a property of its own text item, so count items carry count long names in
    // total.
    for (int i = 0; i < count; ++i)
        view.appendChild (juce::ValueTree ("Text", {{"pos-x", 10}, {stem + juce::String (i).paddedLeft ('0', 8), 1}}),
                          nullptr);

    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);
    juce::ValueTree design ("CanvasState");
    design.appendChild (magic, nullptr);

    juce::MemoryOutputStream out;
    design.writeToStream (out);
    return out.getMemoryBlock();
}
} // namespace Tessavon::Fuzz
