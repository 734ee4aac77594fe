/*
 * Checks where MetersDisplay places its bars, scale marks, segment edges and filmstrip frames for
 * given sizes, orientations and channel counts. It also covers channel-count changes, a destroyed
 * processor and which setting changes reach listeners. The Meter helper sets the channel count
 * before it builds and sizes the display, so the first layout already has the right number of
 * bars. Tests that change layout fields directly call resized afterwards so the rectangles reflect
 * the new values.
 */
#include "support/MessagePump.h"
#include "widgets/MetersDisplay.h"

#include <gtest/gtest.h>

namespace MetersDisplayLayoutTests
{
using QZ::Meters::Display;

namespace
{
using Bars = std::vector<juce::Rectangle<int>>;

Bars barsOf (const Display& display)
{
    // Copied into a std::vector so whole layouts compare with a single EXPECT_EQ.
    const auto& bars = display.getBarRectangles();
    return {bars.begin(), bars.end()};
}

struct Meter
{
    explicit Meter (Display::Orientation orientation, int width, int height, int numChannels = 2)
    {
        processor.setNumChannels (numChannels);
        display = std::make_unique<Display> (processor, orientation, Display::Mode::peak);
        display->setSize (width, height);
    }

    QZ::Meters::Processor processor;
    std::unique_ptr<Display> display;
};
} // namespace

TEST (MetersDisplayLayout, VerticalStereoMeterWithACentredScale)
{
    Meter meter (Display::vertical, 100, 200);
    const auto& display = *meter.display;

    // A 10-pixel middle strip, x 45 to 55, holds the scale; each 40-wide bar is inset 5 pixels
    // from its outer edge.
    EXPECT_EQ (barsOf (display), (Bars{{5, 0, 40, 200}, {55, 0, 40, 200}}));

    const auto font = display.scaleFont.withHeight (16.0f);
    const auto& marks = display.getScaleMarks();
    const auto& boxes = display.getScaleRectangles();
    ASSERT_EQ (marks, (juce::Array<float>{-60, -40, -30, -24, -18, -12, -6, 0, 6, 12}));
    ASSERT_EQ (boxes.size(), 10);

    for (int i = 0; i < marks.size(); ++i)
    {
        SCOPED_TRACE (marks[i]);
        const auto text = juce::String ((double) marks[i], 0);
        // Marks follow the default range of -64 to 12 dB with skew 1.5: p = ((dB + 64) / 76)^1.5
        // and y = 200 (1 - p); for -60, p is about 0.012 and y about 197.6.
        const auto p = std::pow ((marks[i] + 64.0f) / 76.0f, 1.5f);
        // Negative labels move left by half a minus sign, so their digits rather than the sign sit
        // centred on x = 50.
        const auto signShift = marks[i] < 0 ? font.getStringWidthFloat ("-") * 0.5f : 0.0f;
        EXPECT_FLOAT_EQ (boxes[i].getHeight(), 16.0f);
        EXPECT_FLOAT_EQ (boxes[i].getWidth(), font.getStringWidthFloat (text));
        EXPECT_NEAR (boxes[i].getCentreX(), 50.0f - signShift, 1e-4f);
        EXPECT_NEAR (boxes[i].getCentreY(), 200.0f * (1.0f - p), 1e-3f);
    }
    EXPECT_GT (boxes[0].getCentreY(), 190.0f) << "-60 near the bottom";
    EXPECT_FLOAT_EQ (boxes[9].getCentreY(), 0.0f) << "12 at the top";
}

TEST (MetersDisplayLayout, NarrowingTheRangeDropsTheMarksOutsideIt)
{
    Meter meter (Display::vertical, 100, 200);
    meter.display->setRange (-40.0f, 6.0f, 1.5f);

    // -60 and 12 lie outside -40 to 6 and are dropped; the remaining marks keep their order.
    EXPECT_EQ (meter.display->getScaleMarks(), (juce::Array<float>{-40, -30, -24, -18, -12, -6, 0, 6}));
    EXPECT_EQ (meter.display->getScaleRectangles().size(), 8);
}

TEST (MetersDisplayLayout, ScaleAtTheTopTakesWholePixelsOffTheBars)
{
    Meter meter (Display::horizontal, 200, 40);
    meter.display->scalePosition = juce::Justification::top;
    meter.display->resized();

    // The top 6 rows hold the scale, whose boxes centre at y 3; the other 34 rows split into two
    // 17-row bars, inset one pixel at each end of the width.
    EXPECT_EQ (barsOf (*meter.display), (Bars{{1, 6, 198, 17}, {1, 23, 198, 17}}));
    for (const auto& box : meter.display->getScaleRectangles())
        EXPECT_FLOAT_EQ (box.getCentreY(), 3.0f);
}

TEST (MetersDisplayLayout, BarGapsAndPitchInBothOrientations)
{
    struct Case
    {
        Display::Orientation orientation;
        int width, height, channels;
        Bars expected;
    };
    // Vertical 40 wide: 16-wide bars with 2-pixel outer margins and a 4-pixel gap between them;
    // horizontal 20 high: 10-high bars with no gap, inset one pixel left and right; 2 wide: one
    // pixel per bar.
    const Case cases[] = {
        {Display::vertical, 40, 100, 2, {{2, 0, 16, 100}, {22, 0, 16, 100}}},
        {Display::horizontal, 200, 20, 2, {{1, 0, 198, 10}, {1, 10, 198, 10}}},
        {Display::vertical, 2, 50, 2, {{0, 0, 1, 50}, {1, 0, 1, 50}}}, // thin bars stay 1 wide
    };

    for (const auto& c : cases)
    {
        Meter meter (c.orientation, c.width, c.height, c.channels);
        meter.display->scaleSize = 0.0f;
        meter.display->resized();
        EXPECT_EQ (barsOf (*meter.display), c.expected) << c.width << " x " << c.height;
    }
}

TEST (MetersDisplayLayout, SegmentEdgesSplitTheWidth)
{
    Meter meter (Display::horizontal, 200, 20);
    meter.display->numSegments = 10;
    meter.display->resized();

    // Ten segments over 200 pixels give an edge every 20 pixels from 0; the far end at 200 is not
    // listed.
    EXPECT_EQ (meter.display->getSegmentEdges(), (juce::Array<float>{0, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
}

TEST (MetersDisplayLayout, FilmstripFramesFollowTheLongerSide)
{
    struct Case
    {
        int width, height;
        bool horizontal;
    };
    for (const auto& c : {Case{50, 500, false}, Case{500, 50, true}})
    {
        Meter meter (Display::vertical, 50, 200);
        meter.display->setMeterImage (juce::Image (juce::Image::ARGB, c.width, c.height, true), 0, false);
        // Frames are squares as large as the shorter image side, so 500 / 50 gives 10 frames in
        // both cases; the longer side also sets the direction the frames run in.
        EXPECT_EQ (meter.display->getNumFrames(), 10);
        EXPECT_EQ (meter.display->areFramesHorizontal(), c.horizontal);
        EXPECT_EQ (meter.display->getFrameWidth(), 50);
        EXPECT_EQ (meter.display->getFrameHeight(), 50);
    }
}

TEST (MetersDisplayLayout, MeterShapeIsTheDrawablesOutlineOrNothing)
{
    Meter meter (Display::vertical, 50, 200);
    juce::DrawablePath circle;
    juce::Path outline;
    outline.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    circle.setPath (outline);

    meter.display->setMeterShape (&circle, true);
    // The circle's outline gives a non-empty path; nullptr clears it to an empty path that still
    // uses non-zero winding.
    EXPECT_GT (meter.display->getMeterShape().getLength(), 0.0f);

    meter.display->setMeterShape (nullptr, true);
    EXPECT_TRUE (meter.display->getMeterShape().isEmpty());
    EXPECT_TRUE (meter.display->getMeterShape().isUsingNonZeroWinding());
}

TEST (MetersDisplayLayout, ChannelCountChangesRelayOutOnTheMessageThreadUpToSixtyFourBars)
{
    Meter meter (Display::vertical, 640, 100);
    meter.display->barGap = 0.0f;
    ASSERT_EQ (meter.display->getBarRectangles().size(), 2);

    meter.processor.setNumChannels (1);
    // The relayout is posted to the message thread, so two bars remain until messages are pumped.
    EXPECT_EQ (meter.display->getBarRectangles().size(), 2) << "the relayout is posted";
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return meter.display->getBarRectangles().size() == 1; }));

    meter.processor.setNumChannels (80);
    // 80 channels are capped at 64 bars; with no gap, 640 / 64 = 10 pixels each, the last ending
    // at the right edge.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return meter.display->getBarRectangles().size() == 64; }));
    EXPECT_EQ (meter.display->getBarRectangles().getLast().getRight(), 640) << "64 bars share the width";

    // Ticks and paint read the 64 channels of the level state and no further.
    juce::AudioBuffer<double> loud (80, 16);
    for (int ch = 0; ch < 80; ++ch)
        juce::FloatVectorOperations::fill (loud.getWritePointer (ch), 0.5, 16);
    meter.processor.pushBlockToListeners (loud);
    meter.display->timerCallback();
    juce::Image image (juce::Image::ARGB, 640, 100, true);
    juce::Graphics g (image);
    meter.display->paint (g);
    // Amplitude 0.5 is 20 log10(0.5) = -6.02 dB, read on channel 63, the last bar shown.
    EXPECT_NEAR (meter.display->getShownLevelDb (63), -6.02f, 0.01f);
}

TEST (MetersDisplayLayout, ADisplayWhoseProcessorIsGoneLaysOutNoBars)
{
    auto processor = std::make_unique<QZ::Meters::Processor>();
    Display display (*processor, Display::vertical, Display::Mode::peak);
    display.setSize (100, 200);
    ASSERT_EQ (display.getBarRectangles().size(), 2);

    // After the processor is destroyed a tick shows 0 dB on channel 0, and a relayout drops every
    // bar but keeps the ten scale boxes.
    processor.reset();
    display.timerCallback();
    EXPECT_EQ (display.getShownLevelDb (0), 0.0f);

    display.resized();
    EXPECT_TRUE (display.getBarRectangles().isEmpty());
    EXPECT_EQ (display.getScaleRectangles().size(), 10);
}

TEST (MetersDisplaySettings, ListenersHearRampTimeAndModeChangesOnly)
{
    struct CountingListener : Display::Listener
    {
        void meterSettingsChanged (Display*) override { ++calls; }
        int calls = 0;
    };

    Meter meter (Display::vertical, 40, 100);
    CountingListener listener;
    meter.display->addListener (&listener);

    // 0.4 s is the ramp time already in force and peak the mode already set, so neither call
    // counts as a change.
    meter.display->setRampTimeInSeconds (0.4); // unchanged
    meter.display->setMode (Display::Mode::peak);
    EXPECT_EQ (listener.calls, 0);

    meter.display->setRampTimeInSeconds (0.8);
    meter.display->setMode (Display::Mode::rms);
    meter.display->setReductionMode (true);
    meter.display->setRange (-40.0f, 6.0f, 1.0f);
    // Only the new ramp time and the new mode notify; the reduction-mode and range changes do not.
    EXPECT_EQ (listener.calls, 2);

    meter.display->removeListener (&listener);
    // Once removed, the listener is not told of the switch back to peak.
    meter.display->setMode (Display::Mode::peak);
    EXPECT_EQ (listener.calls, 2);
}
} // namespace MetersDisplayLayoutTests
