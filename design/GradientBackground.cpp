/*
 * Reads, writes and paints the "background-gradient" value. parse fills the type, the angle and a
 * map from stop position to colour, toString writes them back in a form parse reads again, and
 * setupGradientFill turns them into a juce::ColourGradient. That gradient is rebuilt only when its
 * end points or its number of stops change. Because stops are keyed by position, two stops at the
 * same position keep only the later colour.
 */
#include "design/GradientBackground.h"

#include "design/Stylesheet.h"

#include <cmath>

namespace Mavrel
{
namespace
{
constexpr float radiansPerDegree = 0.017453292f;
constexpr float degreesPerRadian = 57.29578f;

const juce::String linearWord{"linear"};
const juce::String radialWord{"radial"};

juce::StringArray split (const juce::String& text, const juce::String& separators)
{
    juce::StringArray pieces;
    // Separators inside double quotes do not split, so a quoted colour text stays one token.
    pieces.addTokens (text, separators, "\"");
    return pieces;
}

juce::String wrapped (int type, const juce::String& body)
{
    switch (type)
    {
        case GradientBackground::linear:
            return "linear-gradient(" + body + ")";
        case GradientBackground::radial:
            return "radial-gradient(" + body + ")";
        default:
            // Any other type prints as "none(...)", which parse reads back as type none because it
            // matches only the two prefixes.
            return "none(" + body + ")";
    }
}
} // namespace

void GradientBackground::parse (const juce::String& text, const Stylesheet& stylesheet)
{
    type = none;
    stops.clear();
    // An empty gradient has no colours, so the next fill over a non-empty stop map always
    // rebuilds.
    cachedGradient = {};

    if (text.isEmpty())
    {
        stops = {{0.0f, juce::Colour (0xff000000)}, {1.0f, juce::Colour (0xffffffff)}};
        return;
    }

    if (text.startsWith (linearWord))
        type = linear;
    else if (text.startsWith (radialWord))
        type = radial;

    const auto body = text.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
    auto tokens = split (body, ",;");
    if (tokens.size() < 2)
        return;

    if (type == linear)
    {
        // A linear body starts with its angle in degrees: "90" gives about 1.5708 radians. A
        // linear body with one stop after the angle leaves count 1 and step 0.
        angle = (float) tokens[0].getDoubleValue() * radiansPerDegree;
        tokens.remove (0);
    }

    const auto count = tokens.size();
    // Stops without a position are spaced evenly: three tokens give step 0.5 and positions 0, 0.5
    // and 1.
    const auto step = count > 1 ? 1.0f / (float) (count - 1) : 0.0f;
    auto position = 0.0f;

    for (const auto& token : tokens)
    {
        const auto words = split (token, " ");
        juce::String colourText;

        if (words.size() >= 2)
        {
            // "25% red" gives position 0.25 and takes the last word as the colour. The following
            // unpositioned stops continue from 0.25 in steps.
            position = (float) (words[0].getDoubleValue() / 100.0);
            colourText = words[words.size() - 1];
        }
        else if (words.size() == 1)
        {
            colourText = words[0];
        }

        stops[position] = stylesheet.parseColour (colourText);
        position += step;
    }
}

void GradientBackground::setupGradientFill (juce::Rectangle<float> bounds, juce::Graphics& g)
{
    const auto centre = bounds.getCentre();
    const auto sine = std::sin (angle);
    const auto cosine = std::cos (angle);
    // r is half the length of the bounds projected onto the gradient direction. For angle 0, d is
    // (0, -height/2), so a linear fill runs from top centre to bottom centre. For 90 degrees it
    // runs from the right edge's centre to the left's.
    const auto r =
        0.5f * std::sqrt (juce::square (bounds.getWidth() * sine) + juce::square (bounds.getHeight() * cosine));
    const juce::Point<float> d (r * sine, -r * cosine);

    // A radial gradient starts at the centre and reaches r along the angle.
    const auto point1 = type == linear ? centre + d : centre;
    const auto point2 = centre - d;

    // A cached gradient is reused while both points and the stop count match; a stop whose colour
    // changed without changing the count is caught by parse clearing the cache.
    if (point1 != cachedGradient.point1 || point2 != cachedGradient.point2
        || cachedGradient.getNumColours() != (int) stops.size())
    {
        cachedGradient.clearColours();
        cachedGradient.point1 = point1;
        cachedGradient.point2 = point2;
        cachedGradient.isRadial = type == radial;

        // The gradient itself replaces its first colour for positions at or below 0 and limits
        // larger ones to 1; limiting here first only spares it an assertion.
        for (const auto& [position, colour] : stops)
            cachedGradient.addColour (juce::jlimit (0.0, 1.0, (double) position), colour);
    }

    g.setGradientFill (cachedGradient);
}

juce::String GradientBackground::toString() const
{
    juce::String body;

    if (type == linear)
        body << juce::roundToInt (angle * degreesPerRadian) << ",";

    for (const auto& [position, colour] : stops)
        body << juce::roundToInt (position * 100.0f) << "% " << juce::String::toHexString ((int) colour.getARGB())
             << ",";

    // Strips the trailing comma left by the loop; a linear gradient with no stops keeps only its
    // angle.
    return wrapped (type, body.trimCharactersAtEnd (", "));
}

bool GradientBackground::isInUse() const
{
    return (type == linear || type == radial) && stops.size() >= 2;
}
} // namespace Mavrel
