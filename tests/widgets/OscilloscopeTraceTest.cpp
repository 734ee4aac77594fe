#include "OscilloscopeTestSupport.h"

using namespace OscilloscopeTest;

namespace
{
/** One trace drawn directly into a 100 x 50 image, one sample per pixel column. */
struct TraceFixture : ::testing::Test
{
    TraceFixture()
    {
        processor.getChannelInfo().setChannelLayout (1, 1);
        trace = processor.getChannelInfo().getTrace (0);
        trace->pixelArea = {0, 0, 100, 50};
        trace->setColour (juce::Colours::white);
    }

    /** Sample i lands in column i; each step draws the column the sweep left. */
    void sweep (const std::vector<float>& samples)
    {
        juce::Graphics g (image);
        g.setColour (trace->getColour());

        for (size_t i = 0; i < samples.size(); ++i)
        {
            auto x = ((float) i + 0.5f) / 100.0f;
            trace->addSample (samples[i], x, g);
        }
    }

    Processor processor;
    ChannelInfo::Trace* trace = nullptr;
    juce::Image image{juce::Image::ARGB, 100, 50, true};
};
} // namespace

TEST_F (TraceFixture, ALargeSampleResetsTheEnvelope)
{
    sweep ({0.5f});
    EXPECT_EQ (trace->envelope.getCurrentValue(), 0.5f);
    sweep ({999.0f});
    EXPECT_EQ (trace->envelope.getCurrentValue(), 0.0f);
    sweep ({0.25f, 1000.0f});
    EXPECT_EQ (trace->envelope.getCurrentValue(), 0.0f);
}

TEST_F (TraceFixture, AColumnReachingMinus999IsNeverDrawn)
{
    std::vector<float> samples (30, 0.5f);
    samples[10] = -999.0f;
    sweep (samples);

    EXPECT_GT (paintedRows (image, 5), 0);
    EXPECT_EQ (paintedRows (image, 9), 0);
    EXPECT_EQ (paintedRows (image, 10), 0);
    EXPECT_GT (paintedRows (image, 12), 0);
}

TEST_F (TraceFixture, ZeroCrossingColumnsAreSkippedWhenDisabled)
{
    // Columns 0 to 3 stay above zero, 4 crosses, 5 to 8 stay below, 9 crosses back.
    const std::vector<float> samples{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f};

    for (const auto crossings : {true, false})
    {
        image.clear (image.getBounds());
        trace->drawZeroCrossings = crossings;
        sweep (samples);

        EXPECT_GT (paintedRows (image, 2), 0) << crossings;
        EXPECT_GT (paintedRows (image, 6), 0) << crossings;
        EXPECT_EQ (paintedRows (image, 4) > 0, crossings) << crossings;
        EXPECT_EQ (paintedRows (image, 9) > 0, crossings) << crossings;
    }
}

TEST_F (TraceFixture, SilenceDrawsOnlyWithTheZeroLineOn)
{
    for (const auto zeroLine : {true, false})
    {
        image.clear (image.getBounds());
        trace->drawZeroLine = zeroLine;
        sweep (std::vector<float> (20, 0.0f));
        EXPECT_EQ (paintedRows (image, 10) > 0, zeroLine) << zeroLine;
    }
}

TEST_F (TraceFixture, AbsoluteBarsFollowTheEnvelopeInDecibels)
{
    trace->absolute = true;
    sweep ({0.0f, 0.0f, 0.0f, 3.98f, 3.98f, 3.98f, 0.01f, 0.01f});

    // An envelope of 0 is -100 dB: an empty bar.
    EXPECT_EQ (paintedRows (image, 1), 0);

    // About 3.98 is 12 dB: the bar fills the whole height.
    EXPECT_EQ (paintedRows (image, 4), 50);

    // -40 dB sits at 60/112 of the height.
    trace->envelope.setCurrentAndTargetValue (0.0f);
    image.clear (image.getBounds());
    sweep ({0.01f, 0.01f, 0.01f});
    EXPECT_NEAR (paintedRows (image, 1), 50.0 * 60.0 / 112.0, 1.0);
}

TEST_F (ScopeFixture, ATransparentTraceDrawsNothing)
{
    for (int i = 0; i < info().getNumTraces(); ++i)
        info().getTrace (i)->setColour (juce::Colours::transparentWhite);

    info().setDisplayTime (0.02);
    firstFrame();
    pushSamples (4096, 0.7f);
    frame (10.0);
    frame (10.0);

    const auto image = info().getImage();

    for (int x = 0; x < image.getWidth(); ++x)
        ASSERT_EQ (paintedRows (image, x), 0) << x;
}

TEST_F (ScopeFixture, NaNSamplesNeitherDrawNorAdvanceTheTrace)
{
    // 960 samples span the width; the zero line is off, so only samples draw.
    info().setDisplayTime (0.02);

    for (int i = 0; i < info().getNumTraces(); ++i)
        info().getTrace (i)->drawZeroLine = false;

    std::vector<float> block (480, 0.5f);

    for (size_t i = 0; i < block.size(); i += 2)
        block[i] = std::numeric_limits<float>::quiet_NaN();

    firstFrame();

    for (int i = 0; i < 5; ++i)
        pushBlock (block);

    frame (10.0); // 480 slots, half of them NaN

    // The sweep moves half the width with the time; the trace only a quarter, for 240 numbers.
    EXPECT_NEAR (info().getSweepPosition(), 0.5f, 0.001f);
    const auto image = info().getImage();
    EXPECT_GT (paintedRows (image, 25), 0);
    EXPECT_GT (paintedRows (image, 45), 0);
    EXPECT_EQ (paintedRows (image, 55), 0);
    EXPECT_EQ (paintedRows (image, 90), 0);
}
