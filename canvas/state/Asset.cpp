/*
 * Decodes an asset's bytes into an image or SVG drawable, a font, or a PDF flag, and keeps what
 * drawing needs: a layout, a transform, the first fill colour, and whether the outline fills its
 * bounds. The constructor tries checked raster and SVG decoding first, then a typeface, then a PDF
 * marker, and keeps a digest and the bytes only when hasContent reports content. Layout variants
 * are copies with a quarter-turn transform, and drawWithin fits the transformed bounds into an
 * area. Undoable actions hold assets and register as their holders under a spin lock.
 */
#include "canvas/state/Asset.h"

#include "canvas/state/CanvasState.h"
#include "canvas/state/RasterImageCheck.h"
#include "canvas/state/SvgCheck.h"
#include "compat/TypefaceFromData.h"

#include <cstring>

namespace Tessavon::Pellomir
{
namespace
{
/** The colour of an SVG's first "fill:#": "0xFF" and the six characters after it, each hexadecimal
    digit shifted in, anything else skipped. The bytes are read as 8-bit text up to a zero byte. */
juce::Colour firstFillColour (const char* text, size_t numBytes)
{
    const auto length = strnlen (text, numBytes);
    static constexpr char marker[] = "fill:#";
    constexpr size_t markerLength = sizeof (marker) - 1;
    // The top byte starts as 0xff and the six digits shift in below it: "fill:#12ab34" gives
    // 0xff12ab34; with no marker the value stays 0xff, whose alpha byte is zero.
    juce::uint32 value = 0xff;

    for (size_t i = 0; i + markerLength <= length; ++i)
    {
        if (std::memcmp (text + i, marker, markerLength) != 0)
            continue;

        // At most the six characters after the marker are scanned; non-hex characters among them
        // are skipped rather than ending the scan.
        for (size_t j = i + markerLength; j < std::min (length, i + markerLength + 6); ++j)
            if (const auto digit =
                    juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) text[j]);
                digit >= 0)
                value = (value << 4) | (juce::uint32) digit;

        break;
    }

    return juce::Colour (value);
}

bool startsWithPdfMarker (const void* data, size_t numBytes)
{
    // Enough bytes for a byte-order mark and four characters in any encoding JUCE recognises.
    const auto prefix = juce::String::createStringFromData (data, (int) std::min<size_t> (numBytes, 64));
    return prefix.startsWith ("%PDF");
}
} // namespace

//==============================================================================
Asset::UndoableAction::~UndoableAction()
{
    for (auto* asset : heldAssets)
        asset->removeHolder (this);

    masterReference.clear();

    while (!heldAssets.isEmpty())
        heldAssets.remove (heldAssets.size() - 1);
}

void Asset::UndoableAction::holdAsset (const Asset::Ptr& asset)
{
    if (asset == nullptr)
        return;

    heldAssets.add (asset);
    asset->addHolder (this);
}

//==============================================================================
Asset::Asset (const void* bytes, size_t numBytes, const juce::String& assetName, int assetLayout, bool isDefault)
    : layout (assetLayout)
    , name (assetName)
    , isDefaultAsset (isDefault)
{
    // Null or empty input leaves a blank asset, which is what createBlank builds.
    if (bytes == nullptr || numBytes == 0)
        return;

    // A refused check leaves the asset without content, and neither font nor PDF detection is
    // tried.
    if (!decodeDrawable (bytes, numBytes))
        return;

    if (drawable != nullptr)
    {
        if (dynamic_cast<juce::DrawableImage*> (drawable.get()) == nullptr)
            readSvgDetails (bytes, numBytes);

        // A layout given by the caller is kept; only none is replaced using the bounds.
        if (layout == none)
            chooseLayout();
    }
    else if (auto typeface = compat::createTypefaceFromData (bytes, numBytes))
    {
        font = juce::Font (typeface);
        isFontAsset = true;
    }
    else
    {
        isPdfAsset = startsWithPdfMarker (bytes, numBytes);
    }

    if (hasContent())
    {
        contentHash = CanvasState::assetDigest (bytes, numBytes);
        data = new TempData (bytes, numBytes);
    }
}

Asset::Asset (const Asset& other)
    : ReferenceCountedObject()
    , drawable (other.drawable != nullptr ? other.drawable->createCopy() : nullptr)
    , font (other.font)
    , isFontAsset (other.isFontAsset)
    , mainColour (other.mainColour)
    , layout (other.layout)
    , contentHash (other.contentHash)
    , transform (other.transform)
    , name (other.name)
    , isDefaultAsset (other.isDefaultAsset)
    , shapedOutline (other.shapedOutline)
    , data (other.data)
{
}

Asset::Ptr Asset::createBlank()
{
    return new Asset (nullptr, 0, {}, none, false);
}

bool Asset::decodeDrawable (const void* bytes, size_t numBytes)
{
    // As juce::Drawable::createFromImageData, with every step checked before JUCE decodes.
    const auto raster = RasterImageCheck::check (bytes, numBytes).verdict;

    if (raster == RasterImageCheck::Verdict::refused)
        return false;

    if (raster == RasterImageCheck::Verdict::withinLimit)
    {
        if (const auto image = juce::ImageFileFormat::loadFrom (bytes, numBytes); image.isValid())
        {
            drawable = std::make_unique<juce::DrawableImage> (image);
            return true;
        }
    }

    const auto svg = SvgCheck::check (juce::String::createStringFromData (bytes, (int) numBytes));

    if (svg.verdict == SvgCheck::Verdict::refused)
        return false;

    // Any other verdict returns true with a null drawable, so the constructor goes on to try a
    // font and then a PDF.
    if (svg.verdict == SvgCheck::Verdict::safe)
        drawable = juce::Drawable::createFromSVG (*svg.document);

    return true;
}

void Asset::readSvgDetails (const void* bytes, size_t numBytes)
{
    mainColour = firstFillColour (static_cast<const char*> (bytes), numBytes);

    const auto outline = drawable->getOutlineAsPath();
    const auto b = outline.getBounds();
    // Corners are inset by 0.1: bounds 0,0 to 10,10 give test points such as 0.1,0.1 and 9.9,9.9;
    // a width under 0.2 puts both x values at x + 0.1.
    const auto right = b.getX() + 0.1f + std::max (b.getWidth() - 0.2f, 0.0f);
    const auto bottom = b.getY() + 0.1f + std::max (b.getHeight() - 0.2f, 0.0f);
    const juce::Point<float> corners[] = {{b.getX() + 0.1f, b.getY() + 0.1f},
                                          {right, b.getY() + 0.1f},
                                          {b.getX() + 0.1f, bottom},
                                          {right, bottom}};

    // The outline counts as shaped when any inset corner lies outside it, as with a circle; a
    // filled rectangle stays false.
    shapedOutline = false;

    for (const auto& corner : corners)
        if (!outline.contains (corner, 0.1f))
            shapedOutline = true;
}

void Asset::chooseLayout()
{
    const auto bounds = getBounds();
    const auto w = bounds.getWidth(), h = bounds.getHeight();

    // A square counts as horizontal because a ratio of 1.0 passes the test; 40 x 20 is horizontal
    // and 20 x 40 is vertical.
    if (w <= 0.0f || h <= 0.0f)
        layout = none;
    else
        layout = w / h >= 1.0f ? horizontal : vertical;
}

juce::Rectangle<float> Asset::getBounds() const
{
    if (drawable == nullptr)
        return {};

    return drawable->getDrawableBounds().transformedBy (transform);
}

Asset::Ptr Asset::withHorizontalLayout() const
{
    if (layout == horizontal)
        return const_cast<Asset*> (this);

    Ptr turned = new Asset (*this);
    turned->layout = horizontal;
    // A quarter turn maps x,y to -y,x, and translating by the height brings the shape back: bounds
    // of 20 x 40 at 0,0 become 40 x 20 at 0,0; a layout of none gets the identity transform.
    turned->transform = layout == vertical ? juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                                                 .translated (getBounds().getHeight(), 0.0f)
                                           : juce::AffineTransform();
    return turned;
}

Asset::Ptr Asset::withVerticalLayout() const
{
    if (layout == vertical)
        return const_cast<Asset*> (this);

    Ptr turned = new Asset (*this);
    turned->layout = vertical;
    // The opposite turn maps x,y to y,-x, and translating by the width moves it back: bounds of 40
    // x 20 at 0,0 become 20 x 40 at 0,0.
    turned->transform = layout == horizontal ? juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                                                   .translated (0.0f, getBounds().getWidth())
                                             : juce::AffineTransform();
    return turned;
}

void Asset::drawWithin (juce::Graphics& g, juce::Rectangle<float> area, juce::AffineTransform extra) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || drawable == nullptr)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto b = getBounds();
    juce::AffineTransform fit;

    if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
    {
        // The smaller ratio keeps the aspect ratio: bounds of 20 x 10 in a 100 x 100 area give s =
        // 5, a 100 x 50 picture with 25 above and 25 below.
        const auto s = std::min (area.getWidth() / b.getWidth(), area.getHeight() / b.getHeight());
        fit = juce::AffineTransform::scale (s).translated (
            (area.getWidth() - b.getWidth() * s) * 0.5f + area.getX() - b.getX() * s,
            (area.getHeight() - b.getHeight() * s) * 0.5f + area.getY() - b.getY() * s);
    }

    // The layout transform applies first, then the fit into the area, then the caller's extra
    // transform.
    drawable->draw (g, 1.0f, transform.followedBy (fit).followedBy (extra));
}

int Asset::getNumHolders() const
{
    const juce::SpinLock::ScopedLockType sl (holdersLock);
    return holders.size();
}

void Asset::addHolder (UndoableAction* action)
{
    const juce::SpinLock::ScopedLockType sl (holdersLock);
    holders.add (action);
}

void Asset::removeHolder (UndoableAction* action)
{
    const juce::SpinLock::ScopedLockType sl (holdersLock);

    // Only the first entry for the action is removed, matching one addHolder per holdAsset call.
    for (int i = 0; i < holders.size(); ++i)
    {
        if (holders.getReference (i).get() == action)
        {
            holders.remove (i);
            return;
        }
    }
}
} // namespace Tessavon::Pellomir
