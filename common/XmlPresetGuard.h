#pragma once

#include "common/BinaryValueTreeGuard.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

namespace Tessavon
{
/** Checks the text of an XML preset before JUCE's recursive XML reader sees it.

    JUCE's reader recurses once per nesting level, follows DTD entities and parses markup
    hidden in unknown entity names, so crafted text can exhaust the stack; it also builds
    strings from its input that overrun when the text is not well-formed UTF-8 (see Utf8Text).
    Only plain documents are let through: well-formed UTF-8, elements with quoted attributes,
    text, comments, CDATA sections, processing instructions and the predefined or numeric
    character references (of characters up to U+10FFFF), each element naming a property at
    most once, nested at most maxDepth deep. The reader's time grows with the square of an
    element's attributes and of the different names, so these are capped too, far above any
    real preset, and the bytes of the names as the binary form caps them, so that the tree
    read from a document can be saved and read again. Whatever follows the root element is
    ignored, as the reader ignores it.
*/
class XmlPresetGuard
{
public:
    static constexpr int maxDepth = 256;
    static constexpr int maxAttributesPerElement = 1024;
    static constexpr int maxDistinctNames = 16384;

    /** Bytes of every element and attribute name, repeated names each time. */
    static constexpr size_t maxNameBytes = BinaryValueTreeGuard::maxNameBytes;

    /** Elements and attributes together. */
    static constexpr int maxElements = 500000;

    /** True when the text is a plain document whose root closes within the limits. */
    static bool isSafe (const juce::String& text);

    /** The same check on raw bytes, which end at the first zero byte as a juce::String made
        from them would. */
    static bool isSafe (const void* data, size_t numBytes);

    /** The parsed document when the text passes the check and parses, otherwise null. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

    /** The value tree of a checked document (as juce::ValueTree::fromXml builds it), otherwise
        an invalid tree. */
    static juce::ValueTree readTree (const juce::String& text);
    static juce::ValueTree readTree (const void* data, size_t numBytes);
};
} // namespace Tessavon
