#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Tessavon::Pellomir
{
/** The small readings of JUCE 7.0.5's SVG reader, worked the way it works them, so that a walk of
    a document ahead of the reader sees the numbers, transforms and style values the reader will:
    numbers (a text that is not finite reads as 0), lengths with their units, coordinate lists,
    transform lists, and the lookup of a property in a style list or a style sheet.

    Any thread. */
class SvgSyntax
{
public:
    /** The text's number, 0 when it is not finite. */
    static float number (const juce::String& text);

    /** A length: the number times its unit ("in", "mm", "cm", "pc", or "%" of the size given). */
    static float length (const juce::String& text, float sizeForProportions);

    /** Reads the next number (with its unit letters when allowed) after white space and commas;
        false, leaving the text where the number should have started, when there is none. */
    static bool nextNumber (juce::String::CharPointerType& text, juce::String& value, bool allowUnits);

    /** The next length, or false when the text holds no more. */
    static bool nextLength (juce::String::CharPointerType& text, float& value, float sizeForProportions,
                            bool allowUnits);

    /** A transform list ("matrix", "translate", "scale", "rotate", "skewX", "skewY"). */
    static juce::AffineTransform transform (juce::String text);

    /** The value of a property in a "name: value; ..." list, or the default. */
    static juce::String propertyFromList (const juce::String& list, juce::StringRef name,
                                          const juce::String& defaultValue);

    /** Where the rule of a class starts in a style sheet (its "{"), searched from the position
        given; the end of the text when there is none. */
    static juce::String::CharPointerType findClassRule (juce::String::CharPointerType source,
                                                        juce::String::CharPointerType className);

    /** The lengths of a stroke-dasharray value as the reader takes them: a zero length becomes a
        dot of 0.001 taken from the length it pairs with; empty for "none", "null", no lengths or a
        single zero. */
    static std::vector<float> dashLengths (const juce::String& list, float sizeForProportions);

    /** The id of a "url(#id)" value, or empty. */
    static juce::String urlId (const juce::String& value);

    /** The id of a "#id" link, or empty. */
    static juce::String linkedId (const juce::XmlElement& element);

    /** The placement flags of a preserveAspectRatio value (0 when empty). */
    static int placementFlags (const juce::String& align);
};
} // namespace Tessavon::Pellomir
