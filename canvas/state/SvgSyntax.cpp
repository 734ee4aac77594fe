/*
 * Parses the small pieces of SVG attribute syntax that the walk reads: numbers, lengths with
 * units, transform lists, one property from a style list, a class rule in a style sheet, dash
 * arrays, url and link ids, and aspect-ratio placement. nextNumber moves a caller's character
 * pointer past one number and the separators after it, so nextLength and dashLengths can loop over
 * lists with it. The functions keep no state between calls.
 */
#include "canvas/state/SvgSyntax.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
// Used both for a number's first character and for the character after an exponent mark, so "1e5"
// and "1e-5" both take their exponent.
bool isStartOfNumber (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isDigit (c) || c == '-' || c == '+';
}

bool isIdentifierCharacter (juce::juce_wchar c)
{
    // Lets propertyFromList match whole names only: "fill" is not taken from inside
    // "fill-opacity".
    return juce::CharacterFunctions::isLetter (c) || c == '-';
}
} // namespace

float SvgSyntax::number (const juce::String& text)
{
    const auto n = text.getFloatValue();
    // Overflowing text such as "1e99" gives 0 rather than infinity, so later geometry stays
    // finite.
    return std::isfinite (n) ? n : 0.0f;
}

float SvgSyntax::length (const juce::String& text, float sizeForProportions)
{
    auto n = number (text);
    const auto numChars = text.length();

    // Suffixes are read only past two characters; other suffixes leave the number as it is. For
    // example "2in" gives 2 * 96 = 192, and "50%" with a size of 200 gives 50 * 0.01 * 200 = 100.
    if (numChars > 2)
    {
        constexpr auto dpi = 96.0f;
        const auto n1 = text[numChars - 2];
        const auto n2 = text[numChars - 1];

        if (n1 == 'i' && n2 == 'n')
            n *= dpi;
        else if (n1 == 'm' && n2 == 'm')
            n *= dpi / 25.4f;
        else if (n1 == 'c' && n2 == 'm')
            n *= dpi / 2.54f;
        else if (n1 == 'p' && n2 == 'c')
            n *= 15.0f;
        else if (n2 == '%')
            n *= 0.01f * sizeForProportions;
    }

    return n;
}

bool SvgSyntax::nextNumber (juce::String::CharPointerType& text, juce::String& value, bool allowUnits)
{
    // Works on a copy so the caller's pointer moves only once the outcome is known.
    auto s = text;

    while (s.isWhitespace() || *s == ',')
        ++s;

    const auto start = s;

    if (isStartOfNumber (*s))
        ++s;

    while (s.isDigit())
        ++s;

    if (*s == '.')
    {
        ++s;

        while (s.isDigit())
            ++s;
    }

    // The exponent is taken only when a sign or digit follows, so in "2em" the 'e' is left to the
    // unit loop.
    if ((*s == 'e' || *s == 'E') && isStartOfNumber (s[1]))
    {
        s += 2;

        while (s.isDigit())
            ++s;
    }

    if (allowUnits)
        while (s.isLetter())
            ++s;

    // On failure the pointer still moves past leading separators.
    if (s == start)
    {
        text = s;
        return false;
    }

    value = juce::String (start, s);

    // Leaves the pointer at the next number, ready for the caller's next call.
    while (s.isWhitespace() || *s == ',')
        ++s;

    text = s;
    return true;
}

bool SvgSyntax::nextLength (juce::String::CharPointerType& text, float& value, float sizeForProportions,
                            bool allowUnits)
{
    juce::String numberText;

    if (!nextNumber (text, numberText, allowUnits))
    {
        value = 0.0f;
        return false;
    }

    value = length (numberText, sizeForProportions);
    return true;
}

// Arguments missing from a step read as 0, since an out-of-range token is an empty string; an
// unknown step name adds the identity.
juce::AffineTransform SvgSyntax::transform (juce::String text)
{
    juce::AffineTransform result;

    while (text.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (text.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false),
                          ", ", "");
        tokens.removeEmptyStrings (true);

        float n[6];

        for (int i = 0; i < 6; ++i)
            n[i] = number (tokens[i]);

        juce::AffineTransform step;

        if (text.startsWithIgnoreCase ("matrix"))
            step = juce::AffineTransform (n[0], n[2], n[4], n[1], n[3], n[5]);
        else if (text.startsWithIgnoreCase ("translate"))
            step = juce::AffineTransform::translation (n[0], n[1]);
        else if (text.startsWithIgnoreCase ("scale"))
            step = juce::AffineTransform::scale (n[0], n[tokens.size() > 1 ? 1 : 0]);
        else if (text.startsWithIgnoreCase ("rotate"))
            step = juce::AffineTransform::rotation (juce::degreesToRadians (n[0]), n[1], n[2]);
        else if (text.startsWithIgnoreCase ("skewX"))
            step = juce::AffineTransform::shear (std::tan (juce::degreesToRadians (n[0])), 0.0f);
        else if (text.startsWithIgnoreCase ("skewY"))
            step = juce::AffineTransform::shear (0.0f, std::tan (juce::degreesToRadians (n[0])));

        // Later steps in the list act on points first: "translate(10,0) scale(2)" maps (1,0) to
        // (2,0), then to (12,0).
        result = step.followedBy (result);
        // Without a closing bracket this empties the text and ends the loop.
        text = text.fromFirstOccurrenceOf (")", false, false).trimStart();
    }

    return result;
}

juce::String SvgSyntax::propertyFromList (const juce::String& list, juce::StringRef name,
                                          const juce::String& defaultValue)
{
    for (int i = 0;;)
    {
        i = list.indexOf (i, name);

        if (i < 0)
            break;

        // For "fill-opacity:0.5;fill:red" and name "fill", the first hit is skipped for its
        // trailing '-' and the second returns "red".
        if ((i == 0 || !isIdentifierCharacter (list[i - 1])) && !isIdentifierCharacter (list[i + name.length()]))
        {
            i = list.indexOfChar (i, ':');

            if (i < 0)
                break;

            auto end = list.indexOfChar (i, ';');

            // With no ';' a large end index takes the rest of the list.
            if (end < 0)
                end = 0x7ffff;

            return list.substring (i + 1, end).trim();
        }

        ++i;
    }

    return defaultValue;
}

juce::String::CharPointerType SvgSyntax::findClassRule (juce::String::CharPointerType source,
                                                        juce::String::CharPointerType className)
{
    const auto nameLength = (int) className.length();

    while (!source.isEmpty())
    {
        // The name is compared ignoring case and must be followed, after whitespace, by '{' or
        // ','; ".abcd {" does not match "abc". The result points at the rule's '{', or at the end
        // of the source when nothing matches.
        if (source.getAndAdvance() == '.'
            && juce::CharacterFunctions::compareIgnoreCaseUpTo (source, className, nameLength) == 0)
        {
            const auto endOfName = (source + nameLength).findEndOfWhitespace();

            if (*endOfName == '{')
                return endOfName;

            if (*endOfName == ',')
                return juce::CharacterFunctions::find (endOfName, (juce::juce_wchar) '{');
        }
    }

    return source;
}

std::vector<float> SvgSyntax::dashLengths (const juce::String& list, float sizeForProportions)
{
    std::vector<float> dashes;

    if (list.equalsIgnoreCase ("null") || list.equalsIgnoreCase ("none"))
        return dashes;

    for (auto p = list.getCharPointer();;)
    {
        float value;

        if (!nextLength (p, value, sizeForProportions, true))
            break;

        dashes.push_back (value);
        p.incrementToEndOfWhitespace();

        if (*p == ',')
            ++p;
    }

    // A non-positive length becomes 0.001 and its partner (0 with 1, 2 with 3) loses the same
    // amount, so [5, 0] becomes [4.999, 0.001]; a lone non-positive length turns dashing off.
    for (size_t i = 0; i < dashes.size(); ++i)
    {
        if (dashes[i] > 0.0f)
            continue;

        if (dashes.size() == 1)
            return {};

        constexpr auto nonZeroLength = 0.001f;
        dashes[i] = nonZeroLength;

        if (const auto paired = i ^ 1; paired < dashes.size() && dashes[paired] > nonZeroLength)
            dashes[paired] -= nonZeroLength;
    }

    return dashes;
}

juce::String SvgSyntax::urlId (const juce::String& value)
{
    // "url(#grad1)" gives "grad1"; values that are not urls give an empty id.
    if (value.startsWithIgnoreCase ("url"))
        return value.fromFirstOccurrenceOf ("#", false, false).upToLastOccurrenceOf (")", false, false).trim();

    return {};
}

juce::String SvgSyntax::linkedId (const juce::XmlElement& element)
{
    const auto link = element.getStringAttribute ("xlink:href");
    // Only references within the same document, written "#id", give an id.
    return link.startsWithChar ('#') ? link.substring (1) : juce::String();
}

int SvgSyntax::placementFlags (const juce::String& align)
{
    if (align.isEmpty())
        return 0;

    if (align.equalsIgnoreCase ("none"))
        return juce::RectanglePlacement::stretchToFit;

    // Each axis defaults to the middle; "xMinYMax slice" gives fillDestination, xLeft and yBottom.
    return (align.containsIgnoreCase ("slice") ? juce::RectanglePlacement::fillDestination : 0)
           | (align.containsIgnoreCase ("xMin")   ? juce::RectanglePlacement::xLeft
              : align.containsIgnoreCase ("xMax") ? juce::RectanglePlacement::xRight
                                                  : juce::RectanglePlacement::xMid)
           | (align.containsIgnoreCase ("yMin")   ? juce::RectanglePlacement::yTop
              : align.containsIgnoreCase ("yMax") ? juce::RectanglePlacement::yBottom
                                                  : juce::RectanglePlacement::yMid);
}
} // namespace Tessavon::Pellomir
