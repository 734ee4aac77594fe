#include "canvas/state/GifCheck.h"

#include <cstring>
#include <memory>

namespace Tessavon::Pellomir
{
namespace
{
/** The bytes as the reader's stream gives them; a read past the end fails (where the reader reads
    short, it goes on with whatever its buffer held). */
class ByteReader
{
public:
    ByteReader (const std::uint8_t* bytes, std::size_t size)
        : data (bytes)
        , numBytes (size)
    {
    }

    bool read (std::uint8_t* destination, std::size_t count)
    {
        if (numBytes - position < count)
            return false;

        std::memcpy (destination, data + position, count);
        position += count;
        return true;
    }

    bool skip (std::size_t count)
    {
        if (numBytes - position < count)
            return false;

        position += count;
        return true;
    }

    /** The next byte, or -1 at the end. */
    int readByte() { return position < numBytes ? data[position++] : -1; }

    /** A data sub-block into the destination (at least 255 bytes): its size, or -1 when cut short. */
    int readDataBlock (std::uint8_t* destination)
    {
        const auto size = readByte();

        if (size < 0 || !read (destination, (std::size_t) size))
            return -1;

        return size;
    }

    /** Sub-blocks up to and with the terminating empty one; false when cut short. */
    bool skipDataBlocks()
    {
        for (;;)
        {
            const auto size = readByte();

            if (size < 0 || !skip ((std::size_t) size))
                return false;

            if (size == 0)
                return true;
        }
    }

private:
    const std::uint8_t* data;
    std::size_t numBytes;
    std::size_t position = 0;
};

/** The reader's decoding of one image's codes, step for step, refusing every step that would take
    the reader out of its tables or past its data. */
class CodeWalk
{
public:
    CodeWalk (ByteReader& source, int minimumCodeSize, int colours)
        : input (source)
        , numColours (colours)
        , setCodeSize (minimumCodeSize)
        , codeSize (minimumCodeSize + 1)
        , clearCode (1 << minimumCodeSize)
        , endCode (clearCode + 1)
        , maxCodeSize (2 * clearCode)
        , maxCode (clearCode + 2)
    {
        clearTable();
    }

    /** The next colour index, or -1 once the data is refused or has ended. */
    int nextIndex()
    {
        const auto index = nextCode();
        return sound && index >= 0 && index < numColours ? index : refuse();
    }

private:
    static constexpr int maxCodes = 4096;
    static constexpr int stackSize = 2 * maxCodes;

    int refuse()
    {
        sound = false;
        return -1;
    }

    void clearTable()
    {
        for (int i = 0; i < maxCodes; ++i)
        {
            prefix[i] = 0;
            suffix[i] = i < clearCode ? i : 0;
        }
    }

    /** A code that must stand for a colour: the first of the data and the first after a clear. */
    int firstColour()
    {
        firstcode = oldcode = readCode();
        return firstcode >= 0 && firstcode < clearCode ? firstcode : refuse();
    }

    int push (int value)
    {
        if (stackPosition >= stackSize)
            return refuse();

        stack[stackPosition++] = value;
        return value;
    }

    int nextCode()
    {
        if (fresh)
        {
            fresh = false;
            int code;

            while ((code = readCode()) == clearCode)
            {
            }

            firstcode = oldcode = code;
            return code >= 0 && code < clearCode ? code : refuse();
        }

        if (stackPosition > 0)
            return stack[--stackPosition];

        auto code = readCode();

        if (code < 0 || code == endCode || code > maxCode)
            return refuse();

        if (code == clearCode)
        {
            if (++clears > GifCheck::maxClears)
                return refuse();

            clearTable();
            codeSize = setCodeSize + 1;
            maxCodeSize = 2 * clearCode;
            maxCode = clearCode + 2;
            stackPosition = 0;
            return firstColour();
        }

        const auto incode = code;

        if (code == maxCode)
        {
            push (firstcode);
            code = oldcode;
        }

        while (sound && code >= clearCode)
        {
            push (suffix[code]);

            if (code == prefix[code])
                return refuse();

            code = prefix[code];
        }

        push (firstcode = suffix[code]);

        if (maxCode < maxCodes)
        {
            prefix[maxCode] = oldcode;
            suffix[maxCode] = firstcode;

            if (++maxCode >= maxCodeSize && maxCodeSize < maxCodes)
            {
                maxCodeSize <<= 1;
                ++codeSize;
            }
        }

        oldcode = incode;
        return sound ? stack[--stackPosition] : -1;
    }

    /** The reader's next code: it keeps the last two bytes of a block and reads the next block
        when a code would reach the end of what it holds. A code that needs bits beyond that is
        refused; -1 after the terminating block. */
    int readCode()
    {
        if (currentBit + codeSize >= lastBit)
        {
            if (finished)
                return -1;

            if (lastByteIndex >= 2)
            {
                buffer[0] = buffer[lastByteIndex - 2];
                buffer[1] = buffer[lastByteIndex - 1];
            }

            const auto n = input.readDataBlock (buffer + 2);

            if (n < 0)
                return refuse();

            finished = n == 0;
            lastByteIndex = 2 + n;
            currentBit = currentBit - lastBit + 16;
            lastBit = (2 + n) * 8;

            if (currentBit + codeSize > lastBit)
                return refuse();
        }

        int result = 0;

        for (int j = 0; j < codeSize; ++j, ++currentBit)
            result |= ((buffer[currentBit >> 3] >> (currentBit & 7)) & 1) << j;

        return result;
    }

    ByteReader& input;
    const int numColours;
    const int setCodeSize;
    int codeSize;
    const int clearCode, endCode;
    int maxCodeSize, maxCode;
    int firstcode = 0, oldcode = 0;
    bool fresh = true, finished = false, sound = true;
    int currentBit = 0, lastBit = 0, lastByteIndex = 0;
    int clears = 0;
    std::uint8_t buffer[260] = {};
    int prefix[maxCodes] = {}, suffix[maxCodes] = {};
    int stack[stackSize] = {};
    int stackPosition = 0;
};

int littleEndian16 (const std::uint8_t* p)
{
    return p[0] | p[1] << 8;
}

/** Reads a colour table after a block whose flags announce one; its size, 0 without one, or -1
    when it is cut short. */
int readColourTable (ByteReader& input, std::uint8_t flags)
{
    if ((flags & 0x80) == 0)
        return 0;

    const auto colours = 2 << (flags & 7);
    return input.skip (3 * (std::size_t) colours) ? colours : -1;
}

/** The rows of an image in the order the reader fills them; false once the reader would stop. */
class RowOrder
{
public:
    RowOrder (int imageHeight, bool isInterlaced)
        : height (imageHeight)
        , interlaced (isInterlaced)
    {
    }

    bool nextRow()
    {
        if (!interlaced)
            return ++row < height;

        row += step;

        while (row >= height)
        {
            switch (++pass)
            {
                case 1:
                    row = 4;
                    step = 8;
                    break;
                case 2:
                    row = 2;
                    step = 4;
                    break;
                case 3:
                    row = 1;
                    step = 2;
                    break;
                default:
                    return false;
            }
        }

        return true;
    }

private:
    const int height;
    const bool interlaced;
    int row = 0, step = 8, pass = 0;
};
} // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> GifCheck::soundSize (const void* data, std::size_t numBytes,
                                                                           std::uint64_t maxPixels)
{
    if (data == nullptr)
        return std::nullopt;

    ByteReader input (static_cast<const std::uint8_t*> (data), numBytes);
    std::uint8_t header[13];

    if (!input.read (header, sizeof (header))
        || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0)
        || littleEndian16 (header + 6) == 0 || littleEndian16 (header + 8) == 0)
        return std::nullopt;

    const auto globalColours = readColourTable (input, header[10]);

    if (globalColours < 0)
        return std::nullopt;

    for (;;)
    {
        const auto block = input.readByte();

        if (block == '!')
        {
            const auto label = input.readByte();

            // The reader takes the transparent colour from the fourth byte of a graphic control
            // block, whatever its length.
            if (label == 0xf9)
            {
                std::uint8_t control[255];

                if (input.readDataBlock (control) < 4)
                    return std::nullopt;
            }

            if (label < 0 || !input.skipDataBlocks())
                return std::nullopt;

            continue;
        }

        if (block != ',')
            return std::nullopt;

        std::uint8_t descriptor[9];

        if (!input.read (descriptor, sizeof (descriptor)))
            return std::nullopt;

        const auto width = littleEndian16 (descriptor + 4);
        const auto height = littleEndian16 (descriptor + 6);
        const auto localColours = readColourTable (input, descriptor[8]);
        const auto colours = localColours != 0 ? localColours : globalColours;
        const auto minimumCodeSize = input.readByte();

        if (width == 0 || height == 0 || (std::uint64_t) width * (std::uint64_t) height > maxPixels || localColours < 0
            || colours == 0 || minimumCodeSize < 2 || minimumCodeSize > 8)
            return std::nullopt;

        const auto codes = std::make_unique<CodeWalk> (input, minimumCodeSize, colours);
        RowOrder rows (height, (descriptor[8] & 0x40) != 0);

        for (;;)
        {
            for (int x = 0; x < width; ++x)
                if (codes->nextIndex() < 0)
                    return std::nullopt;

            if (!rows.nextRow())
                return std::pair ((std::uint32_t) width, (std::uint32_t) height);
        }
    }
}
} // namespace Tessavon::Pellomir
