/*
 * Decodes UTF-8 one character at a time and uses that decoder to check whole byte ranges. A
 * character is rejected when it is an overlong form, above U+10FFFF, a stray continuation byte,
 * cut short by the end of the range or a zero byte. isWellFormed steps through the bytes by the
 * length that characterLength returns and stops at the first failure.
 */
#include "common/Utf8Text.h"

namespace Tessavon
{
namespace
{
bool isContinuation (juce::uint8 byte) noexcept
{
    // A continuation byte has the bit pattern 10xxxxxx: 0xA9 passes, 0xC3 does not.
    return (byte & 0xc0) == 0x80;
}
} // namespace

int Utf8Text::characterLength (const juce::uint8* bytes, size_t numBytes, juce::juce_wchar* codePoint) noexcept
{
    // A zero byte counts as no character, so a range with an embedded 0 is never well formed.
    if (bytes == nullptr || numBytes == 0 || bytes[0] == 0)
        return 0;

    const auto lead = bytes[0];
    int length = 0;
    // smallest is the lowest value the chosen length may encode; anything lower is an overlong
    // form.
    juce::uint32 value = 0, smallest = 0;

    if (lead < 0x80)
    {
        length = 1;
        value = lead;
    }
    else if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        value = lead & 0x1fu;
        smallest = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        value = lead & 0x0fu;
        smallest = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    }
    else
    {
        return 0;
    }

    if ((size_t) length > numBytes)
        return 0;

    for (int i = 1; i < length; ++i)
    {
        if (!isContinuation (bytes[i]))
            return 0;

        value = (value << 6) | (bytes[i] & 0x3fu);
    }

    // Worked case: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, at least 0x80, so length 2;
    // C0 80 decodes to 0, below 0x80, and is rejected.
    if (value < smallest || value > 0x10ffff)
        return 0;

    if (codePoint != nullptr)
        *codePoint = (juce::juce_wchar) value;

    return length;
}

bool Utf8Text::isWellFormed (const void* bytes, size_t numBytes) noexcept
{
    const auto* data = static_cast<const juce::uint8*> (bytes);

    for (size_t position = 0; position < numBytes;)
    {
        // Plain ASCII runs are the common case.
        if (data[position] != 0 && data[position] < 0x80)
        {
            ++position;
            continue;
        }

        // Any other lead byte, 0 included, goes through the full decoder; a result of 0 ends the
        // check.
        const auto length = characterLength (data + position, numBytes - position);

        if (length == 0)
            return false;

        position += (size_t) length;
    }

    return true;
}
} // namespace Tessavon
