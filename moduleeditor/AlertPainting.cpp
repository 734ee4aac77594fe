/*
 * Paints the pieces of an alert: button pills in a role's colours for the button's state, the
 * window's gradient body with its border, and the icons. Disabled buttons draw at reduced alpha. A
 * warning icon is drawn from the style's own picture first, then the shared parsed picture, then
 * shapes drawn by hand. A question icon is drawn from its parsed picture or an orange ring. Other
 * types get a red ring with a glyph.
 */
#include "moduleeditor/AlertPainting.h"

#include "moduleeditor/AlertFonts.h"
#include "moduleeditor/AlertIcons.h"

namespace Tessavon::FxRack
{
namespace
{
const juce::Colour questionOrange{0xfffb810e};
const juce::Colour iconRed{0xfff50021};
constexpr float iconStroke = 2.78431f;
constexpr float buttonCornerSize = 12.0f;
constexpr float buttonDisabledOpacity = 0.45f;

juce::Colour fadedWhenDisabled (juce::Colour colour, bool enabled)
{
    if (enabled)
        return colour;

    // A disabled button keeps 45 % of its alpha: alpha 255 becomes round(114.75) = 115, and a
    // transparent colour stays 0.
    return colour.withAlpha (
        (juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * buttonDisabledOpacity)));
}

void drawRingWithGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const juce::String& glyph,
                        float glyphHeight)
{
    g.setColour (colour);
    const auto side = juce::jmin (area.getWidth(), area.getHeight());
    // The ring is a circle on the shorter side, pulled in by half the stroke so the stroke stays
    // inside the area: a 44.5 square gives a diameter of about 41.72.
    g.drawEllipse (area.withSizeKeepingCentre (side, side).reduced (iconStroke / 2.0f), iconStroke);
    g.setFont (makeAlertFont (AlertFonts::getRobotoBold(), juce::Font::bold, glyphHeight));
    g.drawText (glyph, area, juce::Justification::centred, false);
}

void drawWarningByHand (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto centreX = area.getCentreX();
    juce::Path triangle;
    // The triangle sits 3 px inside the area with its apex at the top centre. The bar (y + 14 to y
    // + 26) and the dot (y + 33) are fixed offsets from the top and do not scale with the area.
    triangle.addTriangle (centreX, area.getY() + 3.0f, area.getRight() - 3.0f, area.getBottom() - 3.0f,
                          area.getX() + 3.0f, area.getBottom() - 3.0f);
    g.setColour (iconRed);
    g.fillPath (triangle.createPathWithRoundedCorners (3.0f));
    g.drawLine (centreX, area.getY() + 14.0f, centreX, area.getY() + 26.0f, iconStroke);
    g.fillEllipse (centreX - 2.6f, area.getY() + 33.0f, 5.2f, 5.2f);
}

void drawPicture (juce::Graphics& g, const juce::Drawable& picture, juce::Rectangle<float> area)
{
    // The picture is scaled to fit while keeping its proportions, and centred in the area.
    picture.drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

AlertButtonPaint getAlertButtonPaint (const AlertButtonColours& c, AlertButtonState state, bool enabled)
{
    const auto pick = [state, enabled] (juce::Colour normal, juce::Colour over, juce::Colour down)
    {
        return fadedWhenDisabled (state == AlertButtonState::down   ? down
                                  : state == AlertButtonState::over ? over
                                                                    : normal,
                                  enabled);
    };

    return {pick (c.backgroundColourNormal, c.backgroundColourOver, c.backgroundColourDown),
            pick (c.borderColourNormal, c.borderColourOver, c.borderColourDown),
            pick (c.textColourNormal, c.textColourOver, c.textColourDown)};
}

void drawAlertButtonBox (juce::Graphics& g, juce::Rectangle<int> bounds, const AlertButtonPaint& paint)
{
    // The box is inset by half a pixel and shrunk by one, so the 1-pixel outline falls on pixel
    // centres: bounds 0,0,80,25 give 0.5,0.5,79,24. Empty bounds give size 0, never a negative
    // size.
    const juce::Rectangle<float> area ((float) bounds.getX() + 0.5f, (float) bounds.getY() + 0.5f,
                                       (float) juce::jmax (0, bounds.getWidth() - 1),
                                       (float) juce::jmax (0, bounds.getHeight() - 1));

    // Transparent colours are skipped. A secondary button in its normal state has a transparent
    // fill in the default style, so it draws only its outline.
    if (paint.background.getAlpha() != 0)
    {
        g.setColour (paint.background);
        g.fillRoundedRectangle (area, buttonCornerSize);
    }

    if (paint.border.getAlpha() != 0)
    {
        g.setColour (paint.border);
        g.drawRoundedRectangle (area, buttonCornerSize, 1.0f);
    }
}

juce::Rectangle<int> getAlertButtonCaptionArea (int width, int height)
{
    // The caption area leaves 10 px on each side and 2 px at the top and bottom: an 80×25 button
    // gives 10,2,60,21.
    return {10, 2, juce::jmax (0, width - 20), juce::jmax (0, height - 4)};
}

AlertWindowStyle withIconBorder (AlertWindowStyle style, juce::MessageBoxIconType type)
{
    // Only a question changes the border; other types keep the style's own border colour.
    if (type == juce::MessageBoxIconType::QuestionIcon)
        style.borderColour = questionOrange;

    return style;
}

void drawAlertBackground (juce::Graphics& g, const AlertWindowStyle& style, juce::Rectangle<float> area)
{
    // The stroke is centred on the area's edge, so the area is pulled in by half the border to
    // keep it inside. The inset is clamped to half the area so a small area cannot invert: border
    // 2 turns x 1..301 into 2..300.
    if (style.borderSize > 0.0f)
        area = area.reduced (juce::jmin (style.borderSize / 2.0f, area.getWidth() / 2.0f),
                             juce::jmin (style.borderSize / 2.0f, area.getHeight() / 2.0f));

    g.setGradientFill (juce::ColourGradient::vertical (style.backgroundTopColour, area.getY(),
                                                       style.backgroundBottomColour, area.getBottom()));
    g.fillRoundedRectangle (area, style.cornerRadius);

    if (style.borderSize > 0.0f && style.borderColour.getAlpha() != 0)
    {
        g.setColour (style.borderColour);
        g.drawRoundedRectangle (area, style.cornerRadius, style.borderSize);
    }
}

void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area,
                    const AlertWindowStyle* style, float glyphHeight)
{
    // Shares one AlertIcons object with every other live SharedResourcePointer to it.
    const juce::SharedResourcePointer<AlertIcons> icons;

    switch (type)
    {
        case juce::MessageBoxIconType::QuestionIcon:
            if (icons->question != nullptr)
                drawPicture (g, *icons->question, area);
            else
                drawRingWithGlyph (g, area, questionOrange, "?", 24.0f);
            return;

        case juce::MessageBoxIconType::WarningIcon:
            // The style's own warning picture wins. A maker that returns null falls through to the
            // shared picture.
            if (style != nullptr && style->createWarningIcon)
                if (const auto own = style->createWarningIcon())
                    return drawPicture (g, *own, area);

            if (icons->warning != nullptr)
                drawPicture (g, *icons->warning, area);
            else
                drawWarningByHand (g, area);
            return;

        case juce::MessageBoxIconType::InfoIcon:
            return drawRingWithGlyph (g, area, iconRed, "i", glyphHeight);

        case juce::MessageBoxIconType::NoIcon:
        default:
            // NoIcon and any type not listed draw a red ring with "?".
            return drawRingWithGlyph (g, area, iconRed, "?", glyphHeight);
    }
}
} // namespace Tessavon::FxRack
