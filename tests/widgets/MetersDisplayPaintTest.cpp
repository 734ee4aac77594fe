/*
 * Paints single-bar meters into images and checks the pixels for zone colours by level, the inset
 * track, reduction direction, segment rounding, filmstrip frame choice and clipping by a meter
 * shape. OneBar drops the scale and the gaps so the bar fills the component. showLevel pushes one
 * constant block and ticks once, which the first test shows is enough for the shown level to reach
 * that block's level. columnCounts sorts each pixel to its nearest reference colour, so the counts
 * come in whole pixels. Tests compare them with values derived from the default -64 to 12 dB range
 * with skew 1.5.
 */
#include "widgets/MetersDisplay.h"

#include <gtest/gtest.h>

namespace MetersDisplayPaintTests
{
using QZ::Meters::Display;

namespace
{
// Reference colours for the low, middle and high zones and the unlit track; the tests expect paint
// to draw exactly these.
const juce::Colour low (0xff008000), middle (0xffffff00), high (0xffff0000), track (0xff808080);

/** A one-channel meter whose single bar fills the component, without scale. */
struct OneBar
{
    OneBar (Display::Orientation orientation, int width, int height)
    {
        processor.setNumChannels (1);
        display = std::make_unique<Display> (processor, orientation, Display::Mode::peak);
        display->barGap = 0.0f;
        display->scaleSize = 0.0f;
        display->setSize (width, height);
    }

    /** One block at a constant amplitude, then one tick. */
    void showLevel (double amplitude)
    {
        juce::AudioBuffer<double> block (1, 32);
        juce::FloatVectorOperations::fill (block.getWritePointer (0), amplitude, 32);
        processor.pushBlockToListeners (block);
        display->timerCallback();
    }

    juce::Image paint() const
    {
        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
        juce::Graphics g (image);
        display->paint (g);
        return image;
    }

    QZ::Meters::Processor processor;
    std::unique_ptr<Display> display;
};

double gainOf (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

/** The reference colour nearest to the pixel. */
juce::Colour nearest (juce::Colour pixel, std::initializer_list<juce::Colour> references)
{
    // Manhattan distance over red, green and blue only; alpha is ignored, and min_element keeps
    // the first reference on a tie.
    const auto distance = [pixel] (juce::Colour c)
    {
        return std::abs (pixel.getRed() - c.getRed()) + std::abs (pixel.getGreen() - c.getGreen())
               + std::abs (pixel.getBlue() - c.getBlue());
    };
    return *std::min_element (references.begin(), references.end(),
                              [&] (auto a, auto b) { return distance (a) < distance (b); });
}

/** How many pixels of the column, between the rows given, are nearest to each colour. */
std::map<juce::uint32, int> columnCounts (const juce::Image& image, int x, int fromY, int toY)
{
    std::map<juce::uint32, int> counts;
    // Rows from fromY up to but not including toY.
    for (int y = fromY; y < toY; ++y)
        ++counts[nearest (image.getPixelAt (x, y), {low, middle, high, track}).getARGB()];
    return counts;
}
} // namespace

TEST (MetersDisplayPaint, PlusSixDecibelsLightsThreeZonesFromTheBottom)
{
    // One pixel of inset at top and bottom leaves 100 rows, sampled from y 1 to 100 in column 18.
    OneBar meter (Display::vertical, 36, 102); // inner bar 100 pixels high
    meter.showLevel (gainOf (6.0));
    ASSERT_NEAR (meter.display->getShownLevelDb (0), 6.0f, 1e-4f);

    // At +6 dB p = (70 / 76)^1.5 = 0.884, so 88.4 rows are lit and 11.6 stay track; the zone
    // boundaries at 66.7 and 77.3 rows are the positions of -6 dB and 0 dB on the same curve.
    auto counts = columnCounts (meter.paint(), 18, 1, 101);
    EXPECT_NEAR (counts[low.getARGB()], 66.7, 1.0);
    EXPECT_NEAR (counts[middle.getARGB()], 10.6, 1.0);
    EXPECT_NEAR (counts[high.getARGB()], 11.1, 1.0);
    EXPECT_NEAR (counts[track.getARGB()], 11.6, 1.0);
}

TEST (MetersDisplayPaint, ALevelAtTheRangeStartDrawsOnlyTheTrack)
{
    OneBar meter (Display::vertical, 36, 102);
    meter.showLevel (0.0);

    const auto image = meter.paint();
    EXPECT_EQ (columnCounts (image, 18, 1, 101)[track.getARGB()], 100);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the inner bar is inset by a pixel";
}

TEST (MetersDisplayPaint, ReductionFillsFromTheTopDownwards)
{
    OneBar meter (Display::vertical, 36, 102);
    meter.display->setReductionMode (true);
    // In reduction mode -6 dB lights 1 - 0.667 = 33.3 rows from the top in the low colour and
    // leaves the lower 66.7 as track.
    meter.showLevel (gainOf (-6.0));

    const auto image = meter.paint();
    auto counts = columnCounts (image, 18, 1, 101);
    EXPECT_NEAR (counts[low.getARGB()], 33.3, 1.0);
    EXPECT_NEAR (counts[track.getARGB()], 66.7, 1.0);
    EXPECT_EQ (image.getPixelAt (18, 2), low);
    EXPECT_EQ (image.getPixelAt (18, 99), track);
}

TEST (MetersDisplayPaint, SegmentsPushTheZoneEndToTheNextEdge)
{
    for (const auto segments : {0, 10})
    {
        SCOPED_TRACE (segments);
        OneBar meter (Display::horizontal, 200, 20);
        meter.display->numSegments = segments;
        meter.display->resized();
        // The low zone of the 198-pixel inner bar (from x 1) ends at x 47: p = 46 / 198 on the
        // default range of -64 ... 12 dB with skew 1.5.
        meter.showLevel (gainOf (76.0 * std::pow (46.0 / 198.0, 1.0 / 1.5) - 64.0));

        const auto image = meter.paint();
        const auto lastLowColumn = [&]
        {
            int last = -1;
            for (int x = 1; x < 199; ++x) // the inner bar
                if (nearest (image.getPixelAt (x, 10), {low, track}) == low)
                    last = x;
            return last;
        }();

        // Without segments the lit run stops at column 46; with ten segments it is pushed on to
        // the next edge, so the last lit column is 59.
        EXPECT_EQ (lastLowColumn, segments == 0 ? 46 : 59);
    }
}

TEST (MetersDisplayPaint, SilenceLightsNoSegment)
{
    OneBar meter (Display::horizontal, 200, 20);
    meter.display->numSegments = 10;
    meter.display->resized();
    meter.showLevel (0.0);

    const auto image = meter.paint();
    // A zero level must not reach even the first segment; every inner column stays track.
    for (int x = 1; x < 199; ++x)
        ASSERT_EQ (image.getPixelAt (x, 10), track) << x;
}

TEST (MetersDisplayPaint, FilmstripShowsTheFrameOfTheLevelWithTiesToEven)
{
    // Ten 10 x 10 frames stacked, frame i filled with red 20 x i.
    juce::Image filmstrip (juce::Image::ARGB, 10, 100, true);
    // Frame i is red 20 i, so the red of the painted pixel names the frame drawn.
    for (int i = 0; i < 10; ++i)
        filmstrip.clear ({0, 10 * i, 10, 10}, juce::Colour ((juce::uint8) (20 * i), 0, 0));

    struct Case
    {
        float minimumDb, maximumDb;
        double amplitude;
        bool reverse;
        int frame;
    };
    // Amplitude 1 is 0 dB, which sits at p = 12 / 24 on -12 to 12 dB and 18 / 24 on -18 to 6 dB
    // with skew 1; the frame is p times 9, rounded, and reversal counts down from frame 9.
    const Case cases[] = {
        {-12, 12, 1.0, false, 4}, // p 0.5: 4.5 goes to the even frame
        {-18, 6, 1.0, false, 7},  // p 0.75: 6.75
        {-12, 12, 0.0, true, 9},  // p 0, reversed
        {-12, 12, 0.0, false, 0},
    };

    for (const auto& c : cases)
    {
        OneBar meter (Display::vertical, 20, 20);
        meter.display->setMeterImage (filmstrip, 0, c.reverse);
        meter.display->setRange (c.minimumDb, c.maximumDb, 1.0f);
        meter.showLevel (c.amplitude);

        // The 20 x 20 display shows one frame, so its centre carries that frame's red.
        EXPECT_EQ (meter.paint().getPixelAt (10, 10).getRed(), 20 * c.frame) << "frame " << c.frame;
    }
}

TEST (MetersDisplayPaint, ShapeClipsTrackZonesAndForegroundButNotTheBackground)
{
    const auto filledSquare = [] (juce::Colour colour)
    {
        auto drawable = std::make_unique<juce::DrawablePath>();
        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        drawable->setPath (square);
        drawable->setFill (colour);
        return drawable;
    };

    OneBar meter (Display::vertical, 100, 100);
    juce::DrawablePath circle;
    juce::Path outline;
    outline.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    circle.setPath (outline);
    // The expectations need the 10-unit circle fitted to the 100 x 100 bar, leaving (3, 3) outside
    // it and (50, 50) inside.
    meter.display->setMeterShape (&circle, true);
    meter.display->backgroundDrawable = filledSquare (juce::Colours::blue);
    meter.display->foregroundDrawable = filledSquare (juce::Colours::red.withAlpha (0.5f));
    meter.showLevel (0.0);

    const auto image = meter.paint();
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::blue) << "a corner outside the circle";
    // Grey track under half-transparent red raises red while green and blue stay equal.
    const auto centre = image.getPixelAt (50, 50);
    EXPECT_GT (centre.getRed(), centre.getGreen()) << "track with the foreground over it";
    EXPECT_EQ (centre.getBlue(), centre.getGreen());
}

TEST (MetersDisplayPaint, ScaleNumbersAreDrawnOnlyWithAScale)
{
    QZ::Meters::Processor processor;
    Display display (processor, Display::vertical, Display::Mode::peak);
    display.setColour (Display::scaleTextColourId, juce::Colours::blue);
    display.setSize (100, 200);

    const auto bluePixels = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 200, true);
        juce::Graphics g (image);
        display.paint (g);
        int count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 100; ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getBlue() > pixel.getRed() + 40)
                    ++count;
        return count;
    };

    EXPECT_GT (bluePixels(), 50);
    // With no scale space no number is drawn anywhere, not even over the bars.
    display.scaleSize = 0.0f;
    display.resized();
    EXPECT_EQ (bluePixels(), 0);
}
} // namespace MetersDisplayPaintTests
