#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace Tessavon::Pellomir
{
/** Walks GIF data the way JUCE's GIF reader will read it, before the reader sees it.

    JUCE's reader trusts its input: a code size above 12 shifts and clears past its tables, a
    code that no table entry stands for walks its chains out of range, a pixel index beyond the
    colour table reads past the palette, an image of zero width writes past its picture, and data
    that ends early makes it read on beyond its buffer. The walk follows the reader step by step
    (the same block reads, the same refills of its bit buffer, the same decoding of codes) and
    finds the data sound only when the reader stays within its tables throughout and fills every
    pixel of the first image before the data ends:

    - the header, the colour tables, extensions and the first image's descriptor are complete;
    - the first image is at least 1 x 1 and at most maxPixels, and a colour table applies to it;
    - the minimum code size is 2 to 8, so codes are at most 12 bits and every colour index fits
      the reader's palette of 256;
    - every code stands for a table entry or the next one (the first after a clear for a colour),
      every colour index is within the colour table, and no code reads past its data block;
    - the image clears its code table at most maxClears times (each clear costs the reader a
      pass over its 4,096 entries; encoders clear when the table is full, every 4,000 codes or
      so, and those that clear most often every 254 codes).

    Any thread. */
class GifCheck
{
public:
    static constexpr int maxClears = 16384;

    /** The size of the picture the reader makes (its first image's width and height) when the
        data is sound, else nothing. */
    static std::optional<std::pair<std::uint32_t, std::uint32_t>> soundSize (const void* data, std::size_t numBytes,
                                                                            std::uint64_t maxPixels);
};
} // namespace Tessavon::Pellomir
