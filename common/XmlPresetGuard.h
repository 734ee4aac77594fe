#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** Checks the text of an XML preset before JUCE's recursive XML reader sees it.

    JUCE's reader recurses once per nesting level, follows DTD entities and parses markup
    hidden in unknown entity names, so crafted text can exhaust the stack. Only plain documents
    are let through: elements with quoted attributes, text, comments, CDATA sections, processing
    instructions and the predefined or numeric character references, nested at most maxDepth
    deep. Whatever follows the root element is ignored, as the reader ignores it.
*/
class XmlPresetGuard
{
public:
    static constexpr int maxDepth = 256;

    /** True when the text is a plain document whose root closes within the depth limit. */
    static bool isSafe (const juce::String& text);
};
} // namespace Tessavon
