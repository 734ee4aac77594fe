/*
 * Paints the installer's pictures and encodes them as PNG data. A gradient description is parsed
 * as JSON and checked field by field, and each layer is painted over the whole image in order. SVG
 * text is parsed into a drawing, which can be rendered into square PNGs or packed into a Windows
 * icon file. The checking helpers return false or an empty optional and set error, and the public
 * makers return an empty block or null at the first failure. Every picture is encoded through
 * encodePng.
 */
#include "PictureMaker.h"

#include <optional>

namespace Tessavon::Tools
{
namespace
{
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Both int and double JSON numbers are accepted, since a whole number such as 3 parses as an int
// and 3.5 as a double. Anything but a two-element array fails and leaves point untouched.
bool readPoint (const juce::var& value, juce::Point<float>& point)
{
    if (!value.isArray() || value.size() != 2 || !(value[0].isDouble() || value[0].isInt())
        || !(value[1].isDouble() || value[1].isInt()))
        return false;

    // Goes through double because var converts to double for either kind of number.
    point = {(float) (double) value[0], (float) (double) value[1]};
    return true;
}

bool isColourText (const juce::String& text)
{
    // Exactly eight hex digits, so the alpha byte must be written: "ff000000" passes, while a
    // six-digit "000000" is refused.
    return text.length() == 8 && text.containsOnly ("0123456789abcdefABCDEF");
}

/** The layer's gradient, or an empty optional with the reason in error. */
std::optional<juce::ColourGradient> readLayer (const juce::var& layer, int index, juce::String& error)
{
    // Every message names the zero-based layer index, e.g. "layer 2: " for the third layer.
    const auto where = "layer " + juce::String (index) + ": ";
    const auto type = layer["type"].toString();
    juce::Point<float> from, to;

    if (type != "linear" && type != "radial")
    {
        error = where + "\"type\" is neither \"linear\" nor \"radial\"";
        return {};
    }

    if (!readPoint (layer["from"], from) || !readPoint (layer["to"], to))
    {
        error = where + "\"from\" and \"to\" must be two numbers each";
        return {};
    }

    const auto* stops = layer["stops"].getArray();

    if (stops == nullptr || stops->size() < 2)
    {
        error = where + "needs at least two \"stops\"";
        return {};
    }

    juce::ColourGradient gradient;
    gradient.point1 = from;
    gradient.point2 = to;
    gradient.isRadial = type == "radial";
    // previous starts below 0 so a first stop at 0 passes the rising check; equal positions such
    // as 0.5 followed by 0.5 fail.
    double previous = -1.0;

    for (const auto& stop : *stops)
    {
        const auto at = stop["at"];
        const auto colour = stop["colour"].toString();

        if (!(at.isDouble() || at.isInt()) || (double) at < 0.0 || (double) at > 1.0 || (double) at <= previous
            || !isColourText (colour))
        {
            error = where + "each stop needs a rising \"at\" within 0..1 and a \"colour\" AARRGGBB";
            return {};
        }

        previous = (double) at;
        // getHexValue64 reads the eight digits as the 0xAARRGGBB value that juce::Colour takes,
        // e.g. "80ff0000" gives half-transparent red.
        gradient.addColour ((double) at, juce::Colour ((juce::uint32) colour.getHexValue64()));
    }

    return gradient;
}
} // namespace

juce::MemoryBlock PictureMaker::pngFromGradient (const juce::String& description, juce::String& error)
{
    // Text that is not valid JSON parses to a void var whose lookups are void too, so it fails at
    // the width check rather than separately.
    const auto json = juce::JSON::parse (description);
    const auto width = json["width"];
    const auto height = json["height"];
    const auto* layers = json["layers"].getArray();

    // Width and height must be ints, so 100.0 or "100" is refused.
    if (!width.isInt() || !height.isInt() || (int) width < 1 || (int) height < 1 || (int) width > 4096
        || (int) height > 4096)
    {
        error = "\"width\" and \"height\" must be whole numbers from 1 to 4096";
        return {};
    }

    if (layers == nullptr || layers->isEmpty())
    {
        error = "no \"layers\"";
        return {};
    }

    // The image starts cleared to transparent, so translucent stops blend over earlier layers or
    // over transparency.
    juce::Image image (juce::Image::ARGB, (int) width, (int) height, true);
    juce::Graphics g (image);

    for (int i = 0; i < layers->size(); ++i)
    {
        // error is passed through, so the first bad layer's message comes back with an empty
        // block, and the layers painted so far are discarded.
        const auto gradient = readLayer (layers->getReference (i), i, error);

        if (!gradient.has_value())
            return {};

        g.setGradientFill (*gradient);
        g.fillAll();
    }

    return encodePng (image);
}

std::unique_ptr<juce::Drawable> PictureMaker::parseSvg (const juce::String& svgText, juce::String& error)
{
    // Null both for malformed XML and for a root element other than svg.
    const auto xml = juce::parseXMLIfTagMatches (svgText, "svg");

    if (xml == nullptr)
    {
        error = "not an SVG document";
        return nullptr;
    }

    // The viewBox must split into exactly four tokens on blanks or commas, e.g. "0 0 24 24" or
    // "0,0,24,24"; a missing attribute gives zero tokens.
    if (juce::StringArray::fromTokens (xml->getStringAttribute ("viewBox"), " ,", "").size() != 4)
    {
        error = "has no view box";
        return nullptr;
    }

    auto drawing = juce::Drawable::createFromSVG (*xml);

    // Empty bounds catch a document that parses but whose drawing has no area.
    if (drawing == nullptr || drawing->getDrawableBounds().isEmpty())
    {
        error = "draws nothing";
        return nullptr;
    }

    return drawing;
}

juce::MemoryBlock PictureMaker::pngFromDrawable (const juce::Drawable& drawing, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // The drawing is scaled to fit the square with its proportions kept and is centred, so a wide
    // drawing leaves transparent bands above and below.
    drawing.drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return encodePng (image);
}

juce::MemoryBlock PictureMaker::iconFromDrawable (const juce::Drawable& drawing, const juce::Array<int>& sizes)
{
    juce::Array<juce::MemoryBlock> images;

    for (const auto size : sizes)
        images.add (pngFromDrawable (drawing, size));

    // The icon directory: a header, one 16-byte entry per image, then the images themselves.
    juce::MemoryOutputStream out;
    // Header: a reserved zero, type 1 for an icon, then the image count.
    out.writeShort (0);
    out.writeShort (1);
    out.writeShort ((short) sizes.size());
    // Image data starts after the 6-byte header and all entries; with three sizes the first image
    // is at 6 + 48 = 54.
    auto offset = 6 + 16 * sizes.size();

    for (int i = 0; i < sizes.size(); ++i)
    {
        // The icon format reads a 0 side as 256, so 256 is written as 0 and 48 as 48.
        const auto side = (juce::uint8) (sizes[i] >= 256 ? 0 : sizes[i]);
        out.writeByte ((char) side);
        out.writeByte ((char) side);
        // Colour count 0 (no palette) and a reserved zero.
        out.writeByte (0);
        out.writeByte (0);
        // One plane and 32 bits per pixel.
        out.writeShort (1);
        out.writeShort (32);
        out.writeInt ((int) images.getReference (i).getSize());
        out.writeInt (offset);
        // The offset advances by each image's size, so each entry points at its image in the order
        // the images are written below.
        offset += (int) images.getReference (i).getSize();
    }

    for (const auto& image : images)
        out.write (image.getData(), image.getSize());

    return out.getMemoryBlock();
}
} // namespace Tessavon::Tools
