/*
 * Loads three logo pieces from an embedded SVG table and takes the left piece's width-to-height
 * ratio as the cap ratio. On each resize it rasterises every present piece into an image the size
 * of its area, and paint draws those images scaled back into the float areas, middle last. Nothing
 * shows before the first resized. Pieces that fail to load stay null and are skipped in both
 * steps.
 */
#include "widgets/OndrelleSvg.h"

#include "common/EmbeddedSvg.h"

namespace Tessavon
{
namespace LogoArt
{
extern const EmbeddedSvgTable pieces;
}

namespace
{
// Null when the name is not in the table or its bytes do not parse as XML.
std::unique_ptr<juce::Drawable> parsePiece (const char* name)
{
    if (const auto* entry = LogoArt::pieces.find (name))
        if (const auto svg = juce::parseXML (juce::String::fromUTF8 (entry->data, entry->size)))
            return juce::Drawable::createFromSVG (*svg);

    return {};
}
} // namespace

OndrelleSvg::OndrelleSvg()
{
    pieces[left] = parsePiece ("OndrelleLeft_svg");
    pieces[right] = parsePiece ("OndrelleRight_svg");
    pieces[middle] = parsePiece ("OndrelleMiddle_svg");

    if (pieces[left] != nullptr)
    {
        const auto bounds = pieces[left]->getDrawableBounds();

        // A zero-height piece leaves the ratio at 0, which gives both caps zero width and the
        // middle the whole width plus one pixel on each side.
        if (bounds.getHeight() > 0.0f)
            capAspectRatio = bounds.getWidth() / bounds.getHeight();
    }

    setInterceptsMouseClicks (false, false);
}

OndrelleSvg::~OndrelleSvg() = default;

void OndrelleSvg::resized()
{
    if (!renderOnResize)
        return;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The right cap takes the left cap's width; the middle overlaps each cap by one pixel.
    const auto capWidth = juce::jmin (capAspectRatio * height, width / 2.0f);
    // Width 200, height 40, ratio 0.5: caps 20 wide at 0 and 180, middle from 19 and 162 wide. At
    // width 30 each cap takes 15.
    areas[left] = {0.0f, 0.0f, capWidth, height};
    areas[right] = {width - capWidth, 0.0f, capWidth, height};
    areas[middle] = {capWidth - 1.0f, 0.0f, width - 2.0f * capWidth + 2.0f, height};

    for (int piece = 0; piece < numPieces; ++piece)
    {
        if (pieces[(size_t) piece] == nullptr)
            continue;

        const auto imageWidth = (int) areas[(size_t) piece].getWidth();
        const auto imageHeight = (int) areas[(size_t) piece].getHeight();
        auto& image = images[(size_t) piece];

        // Areas are truncated to whole pixels; a piece under one pixel wide or high drops its
        // image, and paint skips it.
        if (imageWidth < 1 || imageHeight < 1)
        {
            image = {};
            continue;
        }

        image = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
        juce::Graphics g (image);
        pieces[(size_t) piece]->drawWithin (g, {0.0f, 0.0f, (float) imageWidth, (float) imageHeight},
                                            juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}

void OndrelleSvg::paint (juce::Graphics& g)
{
    if (g.isClipEmpty())
        return;

    for (const auto piece : {left, right, middle})
    {
        const auto& image = images[(size_t) piece];
        const auto& area = areas[(size_t) piece];

        if (!image.isValid())
            continue;

        const auto transform = juce::AffineTransform::scale (area.getWidth() / (float) image.getWidth(),
                                                             area.getHeight() / (float) image.getHeight())
                                   .translated (area.getX(), area.getY());
        g.drawImageTransformed (image, transform);
    }
}
} // namespace Tessavon
