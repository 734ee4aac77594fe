/*
 * Checks that JsonReader::parse gives the same tree as juce::JSON::parse when the text stays
 * within its limits, and that it fails, leaving the result void, on text that is cut off or goes
 * past a limit. The limits cover nesting depth, members per object, distinct member names and
 * elements over the whole text, malformed UTF-8, and number digits. The helpers build nested
 * arrays and objects with repeating member names so that each limit can be hit exactly and then
 * passed by one.
 */
#include "common/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

using Tessavon::JsonReader;

namespace
{
// For example, nestedArrays (3) gives "[[[]]]", which is three levels deep with no elements
// inside.
juce::String nestedArrays (int depth)
{
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}

// Member names repeat every `distinct` members, so the member count and the number of distinct
// names vary separately. For example, objectWithMembers (4, 2) gives {"m0": 0, "m1": 1, "m0": 2,
// "m1": 3}.
juce::String objectWithMembers (int count, int distinct)
{
    juce::StringArray members;

    for (int i = 0; i < count; ++i)
        members.add ("\"m" + juce::String (i % distinct) + "\": " + juce::String (i));

    return "{" + members.joinIntoString (", ") + "}";
}

// The parsed value is dropped; only whether parsing succeeded is reported.
bool parses (const juce::String& text)
{
    juce::var result;
    return JsonReader::parse (text, result).wasOk();
}
} // namespace

TEST (JsonReader, ReadsWhatJuceReadsWhenWithinTheLimits)
{
    const juce::String text = R"({"name": "a [{\" b", "single": '[[[', "list": [1, 2.5, true, null, {"x": []}],
                                 "\u00e9t\u00e9": "caf)"
                              "\xc3\xa9"
                              R"("})";
    juce::var ours, juces;
    ASSERT_TRUE (JsonReader::parse (text, ours).wasOk());
    ASSERT_TRUE (juce::JSON::parse (text, juces).wasOk());
    // Both trees are compared through their serialised text, so every nested value must match.
    EXPECT_EQ (juce::JSON::toString (ours), juce::JSON::toString (juces));

    // The result starts out non-void, so the check below shows that a failed parse clears it.
    juce::var result ("left over");
    EXPECT_TRUE (JsonReader::parse ("{\"a\": ", result).failed());
    EXPECT_TRUE (result.isVoid());
}

// Text nested 100,000 deep once overflowed the stack of JUCE's recursive reader.
TEST (JsonReader, RefusesTextBeyondTheLimits)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool accepted;
    };

    // The length is passed explicitly so that exactly these bytes, including the malformed
    // sequence, reach fromUTF8.
    const auto overlong = juce::String::fromUTF8 ("[\"\xc1\x81\"]", 5);
    const auto cutShort = juce::String::fromUTF8 ("[\"\xe2\x82", 4);

    // Each limit appears as a pair, one row at the limit and one just past it, so the boundary is
    // pinned exactly. The numeric rows show that leading zeros do not count toward the 64-bit
    // whole part, while long fractions and exponents that fit in 32 bits are still accepted.
    const Case cases[] = {
        {"at the depth limit", nestedArrays (JsonReader::maxDepth), true},
        {"beyond the depth limit", nestedArrays (JsonReader::maxDepth + 1), false},
        {"nested 100,000 deep", nestedArrays (100000), false},
        {"brackets inside strings", "[\"" + juce::String::repeatedString ("[{", 1000) + "\"]", true},
        {"members at the limit", objectWithMembers (JsonReader::maxMembersPerObject, 10), true},
        {"members beyond the limit", objectWithMembers (JsonReader::maxMembersPerObject + 1, 10), false},
        {"overlong character", overlong, false},
        {"sequence cut short", cutShort, false},
        // JUCE's reader adds a number's whole part up in 64 bits, also before a fraction.
        {"largest 64-bit whole part", "[9223372036854775807, -9223372036854775807, 000009223372036854775807]", true},
        {"whole part beyond 64 bits", "[9223372036854775808]", false},
        {"negative whole part beyond 64 bits", "{\"a\": -55555555555555555555}", false},
        {"long whole part before a fraction", "[12345678901234567890.5]", false},
        {"long fraction and exponents", "[0.12345678901234567890123, 1e-999999999, 2E+000000000999999999]", true},
        {"exponent beyond 32 bits", "[1e12345678901]", false},
        {"signed exponent beyond 32 bits", "[1.5E-3000000000]", false},
        {"long digits in a string", "[\"12345678901234567890123\"]", true},
    };

    for (const auto& c : cases)
        EXPECT_EQ (parses (c.text), c.accepted) << c.what;

    // Different member names and elements are counted over the whole text.
    juce::StringArray objects;

    // Each object keeps 1000 distinct names but prefixes them with its index (for object 2 they
    // become o2m0 to o2m999). The total number of distinct names then passes maxDistinctNames,
    // while each object on its own looks the same as the others.
    for (int i = 0; i < JsonReader::maxDistinctNames / 1000 + 1; ++i)
        objects.add (objectWithMembers (1000, 1000).replace ("\"m", "\"o" + juce::String (i) + "m"));

    EXPECT_FALSE (JsonReader::isSafe ("[" + objects.joinIntoString (",") + "]"));
    // This text holds maxElements - 1 numbers and is accepted. The next text holds maxElements + 1
    // and is refused, so the limit falls between the two.
    EXPECT_TRUE (JsonReader::isSafe ("[" + juce::String::repeatedString ("0,", JsonReader::maxElements - 2) + "0]"));
    EXPECT_FALSE (JsonReader::isSafe ("[" + juce::String::repeatedString ("0,", JsonReader::maxElements) + "0]"));
}
