#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace KestraTest
{
/** GIF files made here, so that tests can spoil them where they choose: a file of one image with a
    global colour table, its pixels coded by a plain LZW encoder (clear at the start and when the
    table is full, code widths growing as readers expect). */
struct GifFixture
{
    struct Code
    {
        int value, bits;
    };

    int width = 16, height = 16;
    int colours = 4;         ///< entries of the global colour table (2 to 256, a power of two)
    int minimumCodeSize = 2; ///< as coded; the file's byte may be overwritten with codeSizeByte
    int codeSizeByte = -1;   ///< the byte written in its place when not -1
    bool interlaced = false; ///< flags the image as interlaced (the pixels are coded in that order)
    std::vector<int> pixels; ///< colour indices in coded order; a pattern of all colours when empty
    std::vector<Code> codes; ///< the coded pixels; encode() fills them, tests may change them

    /** Codes the pixels (a clear code first, the end code last). */
    void encode();

    /** The file: header, colour table, image descriptor, the codes in blocks of up to 255 bytes. */
    juce::MemoryBlock bytes() const;

    int clearCode() const { return 1 << minimumCodeSize; }
    int endCode() const { return clearCode() + 1; }
    std::vector<int> codedPixels() const;
};
} // namespace KestraTest
