/*
 * Checks a JSON text before juce::JSON reads it. isSafe first requires well-formed UTF-8, then
 * makes one left-to-right pass of NestingScanner over the bytes, with no recursion, keeping a
 * stack of open containers, the set of member names seen and a running element count, and failing
 * as soon as any cap in JsonReader is passed.
 */
#include "common/JsonReader.h"

#include "common/Utf8Text.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tessavon
{
namespace
{
/** Follows the nesting of the text without recursing, as far as the checks need: strings are
    skipped (quoted with " or ', with backslash escapes), every ':' in an object marks a member
    named by the string before it, and whole parts of numbers are measured. Invalid JSON is left
    to JUCE's reader to refuse. */
class NestingScanner
{
public:
    explicit NestingScanner (std::string_view textToScan)
        : text (textToScan)
    {
    }

    bool isWithinLimits()
    {
        // The last string passed over; when a ':' follows inside an object it is taken as that
        // member's name.
        std::string_view lastString;

        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto c = text[i];

            switch (c)
            {
                case '"':
                case '\'':
                {
                    const auto end = endOfString (i);

                    if (end == std::string_view::npos)
                        return true; // unterminated: JUCE's reader fails on it

                    // The view points into the scanned text, so names holds views, not copies.
                    // Setting i to the closing quote lets the loop's ++i step past it.
                    lastString = text.substr (i + 1, end - i - 1);
                    i = end;
                    break;
                }
                case '{':
                case '[':
                    // Refused before the push, so at most maxDepth containers are ever open; each
                    // opened container also counts as one element.
                    if ((int) containers.size() >= JsonReader::maxDepth || !countElement())
                        return false;

                    containers.push_back ({c == '{', 0});
                    break;
                case '}':
                case ']':
                    if (!containers.empty())
                        containers.pop_back();
                    break;
                case ':':
                    // A ':' counts only directly inside an object; one inside an array marks no
                    // member.
                    if (!containers.empty() && containers.back().isObject)
                    {
                        names.insert (lastString);

                        // E.g. {"a":1,"a":2} gives its object two members but adds one name to the
                        // distinct-names set.
                        if (++containers.back().numMembers > JsonReader::maxMembersPerObject || !countElement()
                            || names.size() > (size_t) JsonReader::maxDistinctNames)
                            return false;
                    }
                    break;
                case ',':
                    // Every comma counts, in arrays and objects alike, so an array of n plain
                    // items adds n - 1 here.
                    if (!countElement())
                        return false;
                    break;
                default:
                    if (isDigit (c))
                    {
                        const auto end = endOfDigits (i);

                        if (!sumOfDigitsFits (i, text.substr (i, end - i)))
                            return false;

                        // Lands on the last digit so that ++i resumes at the first non-digit; each
                        // run of digits is checked once.
                        i = end - 1;
                    }
                    break;
            }
        }

        return true;
    }

private:
    struct Container
    {
        bool isObject;
        int numMembers;
    };

    bool countElement() { return ++numElements <= JsonReader::maxElements; }

    size_t endOfString (size_t quotePosition) const
    {
        const auto quote = text[quotePosition];

        for (auto i = quotePosition + 1; i < text.size(); ++i)
        {
            // A backslash skips the next character, so \" does not end the string; a backslash as
            // the last character runs off the end and gives npos.
            if (text[i] == '\\')
                ++i;
            else if (text[i] == quote)
                return i;
        }

        return std::string_view::npos;
    }

    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    size_t endOfDigits (size_t i) const noexcept
    {
        while (i < text.size() && isDigit (text[i]))
            ++i;

        return i;
    }

    static std::string_view withoutLeadingZeros (std::string_view digits) noexcept
    {
        // Keeps at least one digit: "000" becomes "0".
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix (1);

        return digits;
    }

    /** JUCE's reader adds up a number's whole part in 64 bits (also when a fraction follows) and
        its exponent in 32 bits, without checking for overflow; of a fraction it keeps the first
        digits. */
    bool sumOfDigitsFits (size_t start, std::string_view digits) const noexcept
    {
        const auto before = start > 0 ? text[start - 1] : ' ';
        const auto beforeSign = start > 1 ? text[start - 2] : ' ';
        // In "1.5e+30", "1" is a whole part, "5" follows '.', and "30" follows a sign after 'e',
        // so it is an exponent.
        const auto isExponent = before == 'e' || before == 'E'
                                || ((before == '+' || before == '-') && (beforeSign == 'e' || beforeSign == 'E'));

        if (before == '.')
            return true;

        // Nine digits fit a 32-bit sum; "1e000000000007" passes, since only "7" is left after the
        // zeros.
        if (isExponent)
            return withoutLeadingZeros (digits).size() <= 9;

        constexpr std::string_view largest = "9223372036854775807";
        const auto whole = withoutLeadingZeros (digits);
        // Digit texts of equal length compare as their numbers do, so "9223372036854775807" passes
        // and "9223372036854775808" is refused.
        return whole.size() < largest.size() || (whole.size() == largest.size() && whole <= largest);
    }

    std::string_view text;
    std::vector<Container> containers;
    std::unordered_set<std::string_view> names;
    int numElements = 0;
};
} // namespace

bool JsonReader::isSafe (const juce::String& text)
{
    const std::string_view bytes (text.toRawUTF8());
    return Utf8Text::isWellFormed (bytes.data(), bytes.size()) && NestingScanner (bytes).isWithinLimits();
}

juce::Result JsonReader::parse (const juce::String& text, juce::var& result)
{
    // Reset first, so a refused text leaves the result void.
    result = juce::var();

    if (!isSafe (text))
        return juce::Result::fail ("JSON text refused: not well-formed UTF-8, nested too deeply or too large");

    return juce::JSON::parse (text, result);
}
} // namespace Tessavon
