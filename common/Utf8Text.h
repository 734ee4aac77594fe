#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Tessavon
{
/** Checks UTF-8 text from outside before JUCE builds strings from it.

    JUCE 7.0.5 sizes some string copies from the decoded characters but fills them with the raw
    bytes, and steps over a multi-byte sequence without looking at the bytes it skips; both go
    wrong on text that is not well formed. Well formed here means what JUCE itself writes: every
    character in its shortest form, none above U+10FFFF and none equal to 0 (a lone surrogate,
    which JUCE can write, is let through).
*/
class Utf8Text
{
public:
    /** The length in bytes (1 to 4) of the well-formed character at the start of the bytes, or 0
        when none starts there within numBytes; stores the character when codePoint is not null. */
    static int characterLength (const juce::uint8* bytes, size_t numBytes,
                                juce::juce_wchar* codePoint = nullptr) noexcept;

    /** True when the bytes are well-formed characters from the first to the last. */
    static bool isWellFormed (const void* bytes, size_t numBytes) noexcept;
};
} // namespace Tessavon
