/*
 * Checks a block of bytes against the layout JUCE's binary value-tree reader expects, before that
 * reader sees it. isSafe refuses null, empty and oversized blocks, then a Walker moves one
 * position forward through the bytes. For each node it reads the type name, a property count, a
 * name and value for each property, then a child count and each child by recursion. Counters for
 * elements, name bytes and distinct names are shared across the whole walk, and any short read,
 * bad length or broken limit returns false at once.
 */
#include "common/BinaryValueTreeGuard.h"

#include "common/Utf8Text.h"

#include <optional>
#include <string_view>
#include <unordered_set>

namespace Tessavon
{
namespace
{
// Type markers of juce::var's binary form.
enum VarMarker : juce::uint8
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8,
    undefinedMarker = 9
};

/** Walks the bytes in the order JUCE's readers consume them; any failure stops the walk. */
class Walker
{
public:
    // Only borrows the bytes; they, and the names the set keeps as views into them, must outlive
    // the walker.
    Walker (const juce::uint8* d, size_t n)
        : data (d)
        , size (n)
    {
    }

    bool readTree (int depth)
    {
        // Depth is checked before anything is read; isSafe starts the root at 1, so at most
        // maxDepth levels pass.
        if (depth > BinaryValueTreeGuard::maxDepth || !countElement() || !readName())
            return false;

        const auto numProperties = readCount();

        // Properties have their own cap, while children are bounded only by the remaining bytes
        // and the shared element count.
        if (!numProperties || *numProperties > BinaryValueTreeGuard::maxPropertiesPerNode)
            return false;

        for (int i = 0; i < *numProperties; ++i)
            if (!countElement() || !readName() || !readVar (depth))
                return false;

        const auto numChildren = readCount();

        if (!numChildren)
            return false;

        for (int i = 0; i < *numChildren; ++i)
            if (!readTree (depth + 1))
                return false;

        return true;
    }

private:
    size_t remaining() const { return size - position; }

    bool skip (size_t n)
    {
        if (n > remaining())
            return false;

        position += n;
        return true;
    }

    std::optional<juce::uint8> readByte()
    {
        if (remaining() < 1)
            return std::nullopt;

        return data[position++];
    }

    /** OutputStream::writeCompressedInt's form, as InputStream::readCompressedInt reads it. */
    std::optional<juce::int64> readCompressedInt()
    {
        const auto sizeByte = readByte();

        if (!sizeByte)
            return std::nullopt;

        // The low seven bits give the number of value bytes and the top bit the sign: bytes 0x82
        // 0x10 0x00 read two bytes little-endian, 16, and negate it to -16.
        const int numBytes = *sizeByte & 0x7f;

        if (numBytes > 4 || (size_t) numBytes > remaining())
            return std::nullopt;

        juce::uint32 value = 0;

        for (int i = 0; i < numBytes; ++i)
            value |= (juce::uint32) data[position++] << (8 * i);

        // Going through int32 makes a four-byte 0xFFFFFFFF read as -1, and negating in int64
        // cannot overflow.
        const auto magnitude = (juce::int64) (juce::int32) value;
        return (*sizeByte & 0x80) != 0 ? -magnitude : magnitude;
    }

    /** A count of items that follow: each takes at least one byte. */
    std::optional<int> readCount()
    {
        const auto count = readCompressedInt();

        // Each counted item takes at least one byte, so a count of 10 with 5 bytes left is refused
        // before any loop runs.
        if (!count || *count < 0 || (size_t) *count > remaining())
            return std::nullopt;

        return (int) *count;
    }

    bool countElement() { return ++numElements <= BinaryValueTreeGuard::maxElements; }

    /** A zero-terminated, well-formed text; returns it without the terminator. */
    std::optional<std::string_view> readString()
    {
        for (auto end = position; end < size; ++end)
        {
            if (data[end] == 0)
            {
                const std::string_view text (reinterpret_cast<const char*> (data + position), end - position);
                // The position moves past the terminator even when the UTF-8 check then fails;
                // that failure ends the walk, so the moved position is never used.
                position = end + 1;

                if (!Utf8Text::isWellFormed (text.data(), text.size()))
                    return std::nullopt;

                return text;
            }
        }

        return std::nullopt;
    }

    /** A type or property name: not empty, not empty before a flag marker either (it would be
        written back as an empty name), one of at most maxDistinctNames different ones, and
        within maxNameBytes with the names before it. */
    bool readName()
    {
        const auto name = readString();

        if (!name || name->empty() || name->rfind (juce::Identifier::flagMarker, 0) == 0)
            return false;

        // Repeated names add their bytes each time, while the set below counts each name once.
        nameBytes += name->size();

        if (nameBytes > BinaryValueTreeGuard::maxNameBytes)
            return false;

        names.insert (*name);
        return names.size() <= (size_t) BinaryValueTreeGuard::maxDistinctNames;
    }

    /** A text value: JUCE keeps the bytes up to the first zero. */
    bool skipText (size_t numBytes)
    {
        if (numBytes > remaining())
            return false;

        const auto* text = data + position;
        size_t length = 0;

        // The length stops at the first zero inside the payload, but the position skips the whole
        // payload.
        while (length < numBytes && text[length] != 0)
            ++length;

        position += numBytes;
        return Utf8Text::isWellFormed (text, length);
    }

    bool readVar (int depth)
    {
        if (depth > BinaryValueTreeGuard::maxDepth)
            return false;

        const auto numBytes = readCompressedInt();

        if (!numBytes || *numBytes < 0 || (size_t) *numBytes > remaining())
            return false;

        if (*numBytes == 0)
            return true;

        const auto payload = (size_t) *numBytes - 1;
        // This read cannot fail: numBytes is at least 1 here and no more than the bytes left.
        const auto marker = *readByte();

        switch (marker)
        {
            case intMarker:
                return payload == 4 && skip (4);
            case int64Marker:
            case doubleMarker:
                return payload == 8 && skip (8);
            case boolTrueMarker:
            case boolFalseMarker:
            case undefinedMarker:
                return payload == 0;
            case arrayMarker:
            {
                // An array's payload must equal exactly what its items consumed. One int item
                // takes 7 bytes (size 0x01 0x05, marker, four bytes) and its count of 1 takes 2,
                // so the payload must be 9.
                const auto start = position;
                const auto numItems = readCount();

                if (!numItems)
                    return false;

                for (int i = 0; i < *numItems; ++i)
                    if (!countElement() || !readVar (depth + 1))
                        return false;

                return position - start == payload;
            }
            case stringMarker:
                return skipText (payload);
            case binaryMarker:
            default:
                return skip (payload);
        }
    }

    const juce::uint8* data;
    size_t size;
    size_t position = 0;
    int numElements = 0;
    size_t nameBytes = 0;
    std::unordered_set<std::string_view> names;
};
} // namespace

bool BinaryValueTreeGuard::isSafe (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > maxBytes)
        return false;

    return Walker (static_cast<const juce::uint8*> (data), numBytes).readTree (1);
}

juce::ValueTree BinaryValueTreeGuard::read (const void* data, size_t numBytes)
{
    if (!isSafe (data, numBytes))
        return {};

    return juce::ValueTree::readFromData (data, numBytes);
}
} // namespace Tessavon
