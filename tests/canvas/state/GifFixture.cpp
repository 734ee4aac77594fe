/*
 * Builds GIF test data: codedPixels picks the colour indices, encode compresses them with LZW into
 * codes with their bit widths, and bytes writes a GIF89a file around those codes. Tests may edit
 * fields or codes between encode and bytes, so bytes writes whatever codes the fixture holds.
 */
#include "tests/canvas/state/GifFixture.h"

#include <map>

namespace KestraTest
{
std::vector<int> GifFixture::codedPixels() const
{
    // Explicit pixels win; otherwise index (i / 3 + i / width) % colours, so at width 16 with 4
    // colours pixel 3 is 1 and pixel 16 is 2.
    if (!pixels.empty())
        return pixels;

    std::vector<int> pattern ((size_t) (width * height));

    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = (int) ((i / 3 + i / (size_t) width) % (size_t) colours);

    return pattern;
}

void GifFixture::encode()
{
    constexpr int maxCodes = 4096;
    const auto input = codedPixels();
    std::map<std::pair<int, int>, int> table;
    int bits = minimumCodeSize + 1;
    // The first free table slot follows the clear and end codes.
    int next = endCode() + 1;

    codes.clear();

    // A code goes out at the current width; the width grows once the table holds as many entries
    // as that width can name, as a reader's does one code later.
    const auto emit = [&] (int value)
    {
        codes.push_back ({value, bits});

        if (next >= (1 << bits) && bits < 12)
            ++bits;
    };

    emit (clearCode());

    if (input.empty())
    {
        emit (endCode());
        return;
    }

    int prefix = input.front();

    for (size_t i = 1; i < input.size(); ++i)
    {
        const auto pixel = input[i];

        if (const auto found = table.find ({prefix, pixel}); found != table.end())
        {
            prefix = found->second;
            continue;
        }

        emit (prefix);

        // With 4096 entries the new string is not added; a clear goes out and the table, next slot
        // and width start over.
        if (next < maxCodes)
        {
            table[{prefix, pixel}] = next++;
        }
        else
        {
            emit (clearCode());
            table.clear();
            next = endCode() + 1;
            bits = minimumCodeSize + 1;
        }

        prefix = pixel;
    }

    emit (prefix);
    emit (endCode());
}

juce::MemoryBlock GifFixture::bytes() const
{
    juce::MemoryOutputStream out;
    // The colour table has 2 << tableBits entries, so 4 colours give tableBits 1 and 4 entries;
    // 0x80 flags a global table.
    const auto tableBits = juce::jlimit (0, 7, (int) std::log2 (colours) - 1);

    out.write ("GIF89a", 6);
    out.writeShort ((short) width);
    out.writeShort ((short) height);
    out.writeByte ((char) (0x80 | tableBits));
    out.writeByte (0);
    out.writeByte (0);

    for (int i = 0; i < (2 << tableBits); ++i)
        for (int channel = 0; channel < 3; ++channel)
            out.writeByte ((char) (i * 255 / juce::jmax (1, colours - 1)));

    out.writeByte (',');
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort ((short) width);
    out.writeShort ((short) height);
    out.writeByte (interlaced ? 0x40 : 0);
    out.writeByte ((char) (codeSizeByte >= 0 ? codeSizeByte : minimumCodeSize));

    std::vector<juce::uint8> packed;
    int bitPosition = 0;

    // Codes are packed least significant bit first, each at its own width, as GIF requires.
    for (const auto& code : codes)
        for (int bit = 0; bit < code.bits; ++bit, ++bitPosition)
        {
            if (bitPosition % 8 == 0)
                packed.push_back (0);

            packed.back() |= (juce::uint8) (((code.value >> bit) & 1) << (bitPosition % 8));
        }

    // Data goes out in sub-blocks of at most 255 bytes, each led by its length, followed by a zero
    // block and the ';' trailer.
    for (size_t start = 0; start < packed.size(); start += 255)
    {
        const auto size = juce::jmin ((size_t) 255, packed.size() - start);
        out.writeByte ((char) size);
        out.write (packed.data() + start, size);
    }

    out.writeByte (0);
    out.writeByte (';');
    return out.getMemoryBlock();
}

} // namespace KestraTest
