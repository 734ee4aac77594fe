/*
 * Tests GifCheck::soundSize against the GifFixture encoder, with RasterImageCheck's pixel limit.
 * Well-formed GIFs must pass with their exact size and decode in JUCE to the expected greys, and
 * crafted variants must be refused both by soundSize and by RasterImageCheck::check. Variants come
 * from editing the fixture's codes before bytes() packs them, from changing single bytes of its
 * output, or from inserting extension blocks before the image descriptor.
 */
#include "canvas/state/GifCheck.h"
#include "canvas/state/RasterImageCheck.h"
#include "tests/canvas/state/GifFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
using KestraTest::GifFixture;
using Tessavon::Pellomir::GifCheck;
using Tessavon::Pellomir::RasterImageCheck;

constexpr std::uint64_t limit = RasterImageCheck::maxPixels;

bool isSound (const juce::MemoryBlock& bytes)
{
    return GifCheck::soundSize (bytes.getData(), bytes.getSize(), limit).has_value();
}

/** Where the image descriptor of a fixture's file starts. */
size_t descriptorOffset (const GifFixture& gif)
{
    // 6 bytes of signature and 7 of screen descriptor, then 3 per colour entry, so 4 colours put
    // it at 25; this holds while colours is a power of two, since bytes() writes 2 << tableBits
    // entries.
    return 13 + 3 * (size_t) gif.colours;
}

// Inserts the bytes just before the image descriptor, where extension blocks may sit.
juce::MemoryBlock withInsertion (const GifFixture& gif, const char* insertion, size_t length)
{
    auto bytes = gif.bytes();
    bytes.insert (insertion, length, descriptorOffset (gif));
    return bytes;
}

GifFixture coded (int width, int height, int colours, int minimumCodeSize)
{
    GifFixture gif;
    gif.width = width;
    gif.height = height;
    gif.colours = colours;
    gif.minimumCodeSize = minimumCodeSize;
    gif.encode();
    return gif;
}

// The walk passes what encoders write, and JUCE's reader then makes the picture coded: the colour
// table's grey of every pixel, over code widths that grow to 12 bits and tables that fill and clear.
TEST (GifCheck, PassesCodedImagesThatTheReaderDecodesAsCoded)
{
    struct Case
    {
        int width, height, colours, minimumCodeSize;
    };

    // The 1 x 1 case is the smallest input the encoder takes: one pixel code between the clear and
    // end codes.
    const Case cases[] = {{1, 1, 2, 2}, {16, 16, 4, 2}, {33, 7, 8, 3}, {300, 200, 256, 8}, {640, 480, 16, 4}};

    for (const auto& c : cases)
    {
        const auto gif = coded (c.width, c.height, c.colours, c.minimumCodeSize);
        const auto bytes = gif.bytes();
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", " + juce::String (gif.codes.size())
                      + " codes");

        ASSERT_EQ (GifCheck::soundSize (bytes.getData(), bytes.getSize(), limit),
                   std::pair ((std::uint32_t) c.width, (std::uint32_t) c.height));

        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (c.width, c.height));

        const auto pixels = gif.codedPixels();

        // Samples about 97 pixels; for 16 x 16 the step is 1 + 256 / 97 = 3. bytes() makes palette
        // entry k a grey of k * 255 / (colours - 1), so the red channel names the index.
        for (int i = 0; i < c.width * c.height; i += 1 + c.width * c.height / 97)
        {
            const auto grey = (juce::uint8) (pixels[(size_t) i] * 255 / (c.colours - 1));
            EXPECT_EQ (image.getPixelAt (i % c.width, i / c.width).getRed(), grey) << "pixel " << i;
        }
    }

    auto interlaced = coded (20, 11, 4, 2);
    interlaced.interlaced = true;
    EXPECT_TRUE (isSound (interlaced.bytes()));

    const auto withExtensions = coded (8, 8, 4, 2);
    const char graphicControlAndComment[] = "\x21\xf9\x04\x01\x00\x00\x03\x00\x21\xfe\x02hi\x00";
    EXPECT_TRUE (isSound (withInsertion (withExtensions, graphicControlAndComment, 14)));
}

// Data that would take JUCE's reader out of its tables, past its buffer or past its picture, or
// that leaves pixels of the image uncoded, is refused.
TEST (GifCheck, RefusesDataTheReaderWouldMisread)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // A 16 x 16, 4-colour base with minimum code size 2, so codes start 3 bits wide; each case
    // copies it and breaks one thing.
    const auto base = coded (16, 16, 4, 2);
    std::vector<Case> cases;

    {
        auto bytes = base.bytes();
        bytes.setSize (bytes.getSize() - 12);
        cases.push_back ({"data cut inside its codes", bytes});
    }

    for (const auto codeSize : {0, 1, 9, 12, 31})
    {
        auto gif = base;
        gif.codeSizeByte = codeSize;
        cases.push_back ({"minimum code size beyond 2 to 8", gif.bytes()});
    }

    {
        auto bytes = base.bytes();
        // Offset 5 of the descriptor is the low byte of its little-endian width, so 16 becomes 0.
        bytes[descriptorOffset (base) + 5] = 0;
        cases.push_back ({"an image of zero width", bytes});
    }

    {
        auto gif = base;
        gif.codes[4].value = (1 << gif.codes[4].bits) - 1;
        cases.push_back ({"a code beyond the table", gif.bytes()});
    }

    {
        auto gif = base;
        // codes[1] comes right after the first clear, before any table entry exists; endCode() + 1
        // is the first table slot.
        gif.codes[1].value = gif.endCode() + 1;
        cases.push_back ({"a table code before any entry", gif.bytes()});
    }

    {
        auto gif = base;
        gif.codes.insert (gif.codes.begin() + 20, {gif.endCode(), gif.codes[20].bits});
        cases.push_back ({"the end code before the last pixel", gif.bytes()});
    }

    {
        auto gif = base;
        // Code size 3 lets the encoder emit colour 6, while the colour table written for 4 colours
        // has 4 entries.
        gif.minimumCodeSize = 3;
        gif.pixels = gif.codedPixels();
        gif.pixels[100] = 6;
        gif.encode();
        cases.push_back ({"a colour beyond the colour table", gif.bytes()});
    }

    {
        // A clear code before each pixel: every clear costs the reader a pass over its table.
        auto gif = coded (200, 100, 4, 2);
        gif.codes.clear();

        for (const auto pixel : gif.codedPixels())
        {
            // Width 3 is the minimum code size 2 plus one, the width right after a clear; 200 x
            // 100 gives 20,000 pairs.
            gif.codes.push_back ({gif.clearCode(), 3});
            gif.codes.push_back ({pixel, 3});
        }

        cases.push_back ({"20,000 clear codes", gif.bytes()});
    }

    {
        GifFixture big; // the header alone: the size is refused before any code is read
        big.width = 5000;
        big.height = 3500;
        cases.push_back ({"more pixels than the limit", big.bytes()});
    }

    {
        auto bytes = base.bytes();
        bytes.setSize (descriptorOffset (base));
        bytes.append ("\x21\xfe\x05hi", 5);
        cases.push_back ({"an extension cut short", bytes});
    }

    cases.push_back ({"a graphic control block of two bytes", withInsertion (base, "\x21\xf9\x02\x01\x00\x00", 6)});

    {
        auto bytes = base.bytes();
        bytes.setSize (descriptorOffset (base) - 5);
        cases.push_back ({"a colour table cut short", bytes});
    }

    for (const auto& c : cases)
    {
        EXPECT_FALSE (isSound (c.bytes)) << c.what;
        EXPECT_EQ (RasterImageCheck::check (c.bytes.getData(), c.bytes.getSize()).verdict,
                   RasterImageCheck::Verdict::refused)
            << c.what;
    }
}
} // namespace
