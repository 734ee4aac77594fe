/*
 * Sorts bytes into PNG, JPEG, GIF or none of these by their first bytes. For PNG and JPEG it reads
 * the declared width and height straight from the header. GIF data goes through GifCheck's full
 * walk, which gives a size only when the data is sound. Any size found is then compared by its
 * product with maxPixels.
 */
#include "canvas/state/RasterImageCheck.h"

#include "canvas/state/GifCheck.h"

#include <algorithm>
#include <optional>

namespace Tessavon::Pellomir
{
namespace
{
using Bytes = const std::uint8_t*;
using Size = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

std::uint32_t bigEndian16 (Bytes p)
{
    return (std::uint32_t) (p[0] << 8 | p[1]);
}

std::uint64_t bigEndian32 (Bytes p)
{
    return (std::uint64_t) p[0] << 24 | (std::uint64_t) p[1] << 16 | (std::uint64_t) p[2] << 8 | p[3];
}

// The first chunk after the signature is IHDR: width and height as 32-bit big-endian numbers.
Size pngSize (Bytes d, std::size_t n)
{
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

    // The 24 bytes cover the 8-byte signature, the first chunk's length and type at bytes 8 to 15,
    // and width and height at bytes 16 to 23.
    if (n < 24 || std::equal (signature, signature + 8, d) == false || d[12] != 'I' || d[13] != 'H' || d[14] != 'D'
        || d[15] != 'R')
        return std::nullopt;

    return std::pair ((std::uint32_t) bigEndian32 (d + 16), (std::uint32_t) bigEndian32 (d + 20));
}

// The frame header (SOF0 to SOF15 but DHT, JPG and DAC) holds height and width; it comes before
// the first scan.
Size jpegSize (Bytes d, std::size_t n)
{
    std::size_t pos = 2;

    while (pos + 1 < n)
    {
        if (d[pos] != 0xff)
            return std::nullopt;

        while (pos < n && d[pos] == 0xff)
            ++pos;

        if (pos >= n)
            return std::nullopt;

        const auto marker = d[pos++];

        // TEM and the restart markers have no length field, so the search steps over them.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;

        // An end of image or a start of scan before any frame header leaves no size.
        if (marker == 0xd9 || marker == 0xda || pos + 2 > n)
            return std::nullopt;

        const auto length = bigEndian16 (d + pos);

        if (length < 2)
            return std::nullopt;

        const auto isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

        if (isFrame)
        {
            if (pos + 7 > n)
                return std::nullopt;

            // After the 2-byte length come the precision byte, the height at +3 and the width at
            // +5; the pair is returned with width first.
            return std::pair (bigEndian16 (d + pos + 5), bigEndian16 (d + pos + 3));
        }

        pos += length;
    }

    return std::nullopt;
}

} // namespace

RasterImageCheck::Result RasterImageCheck::check (const void* data, std::size_t numBytes)
{
    const auto* d = static_cast<Bytes> (data);

    if (d == nullptr || numBytes < 4)
        return {};

    Size size;

    // PNG is recognised by bytes 1 to 3 alone, so data with those letters but without the full
    // signature and IHDR is refused rather than passed as not raster.
    if (d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
        size = pngSize (d, numBytes);
    else if (numBytes >= 24 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
        size = jpegSize (d, numBytes);
    else if (d[0] == 'G' && d[1] == 'I' && d[2] == 'F')
        size = GifCheck::soundSize (d, numBytes, maxPixels);
    else
        return {};

    // The product is taken in 64 bits because two 32-bit PNG dimensions can overflow 32 bits.
    if (!size || (std::uint64_t) size->first * size->second > maxPixels)
        return {Verdict::refused};

    return {Verdict::withinLimit, size->first, size->second};
}
} // namespace Tessavon::Pellomir
