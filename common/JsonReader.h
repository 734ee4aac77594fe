#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** The one way JSON is read in this code base: checks the text, then hands it to juce::JSON.

    JUCE's JSON reader recurses once per nesting level (text nested about 100,000 deep
    overflows the stack), looks every member up among those of its object read before and
    pools every new member name in one sorted array. Text is refused unless it is well-formed
    UTF-8 (see Utf8Text), nests at most maxDepth deep, holds at most maxMembersPerObject
    members in any object, maxDistinctNames different member names and maxElements containers,
    members and items together: caps far above anything the product reads. A number whose whole
    part is beyond the largest 64-bit integer, or whose exponent has more than nine digits, is
    refused too: JUCE's reader overflows adding them up.
*/
class JsonReader
{
public:
    static constexpr int maxDepth = 256;
    static constexpr int maxMembersPerObject = 1024;
    static constexpr int maxDistinctNames = 16384;
    static constexpr int maxElements = 500000;

    /** True when the text passes the checks above (whether or not it is valid JSON). */
    static bool isSafe (const juce::String& text);

    /** juce::JSON::parse of checked text; a failure (and a void result) for text that is refused. */
    static juce::Result parse (const juce::String& text, juce::var& result);
};
} // namespace Tessavon
