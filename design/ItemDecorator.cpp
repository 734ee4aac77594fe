/*
 * Turns a node's style into decoration fields, works out where an item's content and caption go
 * inside its bounds, and paints the decoration. readStyle and configureColours fill the fields.
 * getClientBounds removes the margin, then the padding, then a caption strip. drawDecorator paints
 * inside the margin and takes the caption rectangle from getClientBounds, so both use the same
 * font size of 0.8 times captionSize.
 */
#include "design/ItemDecorator.h"

#include "common/DesignVocabulary.h"
#include "design/MagicGUIBuilder.h"
#include "design/Stylesheet.h"

#include <map>

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

juce::Rectangle<float> inset (juce::Rectangle<float> r, const ItemDecorator::Insets& by)
{
    // Width and height are clamped at zero, but the origin still moves: a width of 10 with left
    // and right of 6 gives width 0 at x + 6.
    const auto width = juce::jmax (0.0f, juce::jmax (0.0f, r.getWidth() - by.left) - by.right);
    const auto height = juce::jmax (0.0f, juce::jmax (0.0f, r.getHeight() - by.top) - by.bottom);
    return {r.getX() + by.left, r.getY() + by.top, width, height};
}

// Margin text: one to four numbers split at commas and blanks; anything else gives no margin.
ItemDecorator::Insets parseMargin (const juce::String& text)
{
    juce::StringArray pieces;
    // Blanks and commas both split, so "4, 8" and "4 8" give the same two numbers; a piece that is
    // not a number counts as 0.
    pieces.addTokens (text, ", ", "\"");
    pieces.removeEmptyStrings (true);

    juce::Array<float> n;
    for (const auto& piece : pieces)
        n.add (piece.getFloatValue());

    // Insets list top, left, right, bottom, so each case below reorders the parsed numbers into
    // that order.
    switch (n.size())
    {
        case 1:
            return {n[0], n[0], n[0], n[0]};
        case 2:
            // With two numbers, the first is top and bottom and the second is left and right.
            return {n[0], n[1], n[1], n[0]};
        case 3:
            // With three numbers: top first, then left and right, then bottom.
            return {n[0], n[1], n[1], n[2]};
        case 4: // top, right, bottom, left
            // "1 2 3 4" gives top 1, right 2, bottom 3, left 4.
            return {n[0], n[3], n[1], n[2]};
        default:
            return {};
    }
}

juce::Rectangle<int> roundedToPixels (juce::Rectangle<float> r)
{
    // Each field is rounded by itself, so the right edge can differ by a pixel from rounding x +
    // width.
    return {juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
            juce::roundToInt (r.getHeight())};
}
} // namespace

int parseJustification (const juce::String& name)
{
    static const std::map<juce::String, int> placements{
        {"centred", juce::Justification::centred},          {"top-left", juce::Justification::topLeft},
        {"centred-left", juce::Justification::centredLeft}, {"bottom-left", juce::Justification::bottomLeft},
        {"centred-top", juce::Justification::centredTop},   {"centred-bottom", juce::Justification::centredBottom},
        {"top-right", juce::Justification::topRight},       {"centred-right", juce::Justification::centredRight},
        {"bottom-right", juce::Justification::bottomRight},
    };

    const auto found = placements.find (name);
    // An unknown name gives 0, which matches none of the caption branches in getClientBounds and
    // leaves the caption area empty.
    return found == placements.end() ? 0 : found->second;
}

void ItemDecorator::readStyle (Stylesheet& stylesheet, const juce::ValueTree& node)
{
    const auto valueOf = [&] (const juce::Identifier& name) { return stylesheet.getStyleProperty (name, node); };
    const auto readNumber = [&] (const juce::Identifier& name, float& field)
    {
        if (const auto value = valueOf (name); !value.isVoid())
            field = (float) value;
    };

    readNumber (Ids::border, border);

    if (const auto value = valueOf (Ids::margin); !value.isVoid())
        margin = parseMargin (value.toString());

    // An absent key converts to 0, so padding is always rewritten; padding 4 with padding-x 2
    // gives left and right 6, top and bottom 4.
    const auto p = (float) valueOf (Ids::padding);
    const auto px = (float) valueOf (Ids::paddingX);
    const auto py = (float) valueOf (Ids::paddingY);
    padding = {p + py, p + px, p + px, p + py};

    readNumber (Ids::radius, radius);
    caption = valueOf (Ids::caption).toString();
    tabCaption = valueOf (Ids::tabCaption).toString();

    if (const auto value = valueOf (Ids::tabColor); !value.isVoid())
        tabColour = stylesheet.parseColour (value.toString());

    readNumber (Ids::captionSize, captionSize);

    const auto placement = valueOf (Ids::captionPlacement).toString();
    // An empty placement means centred-top; an unknown name becomes 0.
    captionPlacement = placement.isEmpty() ? (int) juce::Justification::centredTop : parseJustification (placement);

    backgroundImage = stylesheet.getBackgroundImage (node);
    backgroundGradient.parse (valueOf (Ids::backgroundGradient).toString(), stylesheet);
    readNumber (Ids::backgroundAlpha, backgroundAlpha);

    namespace Placement = Tessavon::DesignValues::ImagePlacement;
    const auto imageText = valueOf (Ids::imagePlacement).toString();
    // Text matching none of the three names keeps the previous placement.
    if (imageText == Placement::stretch)
        imagePlacement = juce::RectanglePlacement::stretchToFit;
    else if (imageText == Placement::fill)
        imagePlacement = juce::RectanglePlacement::fillDestination;
    else if (imageText == Placement::centred)
        imagePlacement = juce::RectanglePlacement::centred;
}

void ItemDecorator::configureColours (MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    const auto& stylesheet = builder.getStylesheet();
    const auto colourOf = [&] (const juce::Identifier& name)
    { return stylesheet.parseColour (stylesheet.getStyleProperty (name, node).toString()); };

    backgroundColour = colourOf (Ids::backgroundColor);
    borderColour = colourOf (Ids::borderColor);
    captionColour = colourOf (Ids::captionColor);
}

ItemDecorator::ClientBounds ItemDecorator::getClientBounds (juce::Rectangle<int> overallBounds) const
{
    // The margin comes off first, then the padding; the caption strip is taken from what is left.
    auto r = inset (inset (overallBounds.toFloat(), margin), padding);

    if (caption.isEmpty())
        return {roundedToPixels (r), {}};

    const juce::Justification placement (captionPlacement);
    juce::Rectangle<float> captionArea;

    // This is an exact match: a centred caption lies over the whole item bounds, margin included,
    // and takes no space from the content.
    if (captionPlacement == juce::Justification::centred)
    {
        captionArea = overallBounds.toFloat();
    }
    else if (placement.testFlags (juce::Justification::top))
    {
        // Top is tested before bottom and the sides, so top-left and top-right also take a top
        // strip. A 100-high area with captionSize 20 leaves 80 for the content.
        captionArea = r.removeFromTop (juce::jmin (r.getHeight(), captionSize));
    }
    else if (placement.testFlags (juce::Justification::bottom))
    {
        captionArea = r.removeFromBottom (juce::jmin (r.getHeight(), captionSize));
    }
    else if (placement.testFlags (juce::Justification::left | juce::Justification::right))
    {
        // A side caption is as wide as its text at the drawing font size, but no wider than the
        // remaining width.
        const auto width = juce::jmin (juce::Font (0.8f * captionSize).getStringWidthFloat (caption), r.getWidth());
        captionArea =
            placement.testFlags (juce::Justification::left) ? r.removeFromLeft (width) : r.removeFromRight (width);
    }

    return {roundedToPixels (r), roundedToPixels (captionArea)};
}

void ItemDecorator::drawDecorator (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const juce::Graphics::ScopedSaveState whole (g);

    auto b = inset (bounds.toFloat(), margin);

    {
        const juce::Graphics::ScopedSaveState background (g);

        if (!backgroundGradient.isInUse())
        {
            g.setColour (backgroundColour);

            if (border > 0.0f)
            {
                const auto half = 0.5f * border;
                // Shrinking by half the border keeps the stroke, which is centred on b's edge,
                // inside the margin box. This smaller b is also used for the image and border
                // below; the gradient branch keeps b at the margin box.
                b = inset (b, {half, half, half, half});
            }

            if (radius > 0.0f)
                g.fillRoundedRectangle (b, radius);
            else
                g.fillRect (b);
        }
        else
        {
            juce::Path shape;
            shape.addRoundedRectangle (b, radius);

            const juce::Graphics::ScopedSaveState fill (g);
            backgroundGradient.setupGradientFill (b, g);
            g.fillPath (shape);
        }
    }

    if (backgroundImage.isValid())
    {
        const juce::Graphics::ScopedSaveState image (g);
        g.setOpacity (backgroundAlpha);
        // backgroundAlpha applies only to the image, inside its own saved state.
        g.drawImage (backgroundImage, b, juce::RectanglePlacement (imagePlacement));
    }

    if (border > 0.0f)
    {
        g.setColour (borderColour);

        // Square borders use a whole-pixel thickness; rounded ones keep the exact value.
        if (radius > 0.0f)
            g.drawRoundedRectangle (b, radius, border);
        else
            g.drawRect (b, (float) juce::roundToInt (border));
    }

    if (caption.isNotEmpty())
    {
        g.setColour (captionColour);
        g.setFont (0.8f * captionSize);
        // Only the horizontal flags align the text inside its strip, and it is drawn on one line
        // at most.
        g.drawFittedText (caption, getClientBounds (bounds).caption,
                          juce::Justification (captionPlacement).getOnlyHorizontalFlags(), 1);
    }
}
} // namespace Mavrel
