/*
 * Tests the oscilloscope display's trace layout, aspect ratio, mode and absolute-waveform values,
 * and image clearing. It also tests painting: scrolling in free mode, the outline drawn without a
 * background, and clipping by a mask. The fixture display is 200 × 100 with one stereo source.
 */
#include "OscilloscopeTestSupport.h"
#include "support/MessagePump.h"

using namespace OscilloscopeTest;
using juce::Rectangle;

TEST_F (ScopeFixture, SplitStereoStacksTheSourcesInTwoBands)
{
    display->splitStereo = 1.0f;
    display->resized();

    // Split bands leave a 6-pixel gap in the 100-pixel height: the top band is 47 high and the
    // bottom band starts at 53.
    EXPECT_EQ (display->getTraceBand (0), Rectangle<int> (0, 0, 200, 47));
    EXPECT_EQ (display->getTraceBand (1), Rectangle<int> (0, 53, 200, 47));
    EXPECT_EQ (info().getTrace (1)->componentArea, Rectangle<int> (0, 53, 200, 47));

    // Two stereo sources: the first two traces share the top band.
    info().setChannelLayout (2, 2);
    // After re-preparing and announcing the layout change to the listeners, each trace has the
    // band of its source.
    prepare (48000.0, 512);
    processor.callListeners (&Processor::Listener::channelLayoutChanged);

    const Rectangle<int> top (0, 0, 200, 47), bottom (0, 53, 200, 47);
    EXPECT_EQ (info().getTrace (0)->componentArea, top);
    EXPECT_EQ (info().getTrace (1)->componentArea, top);
    EXPECT_EQ (info().getTrace (2)->componentArea, bottom);
    EXPECT_EQ (info().getTrace (3)->componentArea, bottom);

    // Without splitting every trace uses the whole plot area, in image pixels times the oversampling.
    display->splitStereo = 0.0f;
    info().setOversampling (2);
    display->resized();
    EXPECT_EQ (info().getTrace (3)->pixelArea, Rectangle<int> (0, 0, 400, 200));
    EXPECT_EQ (info().getImage().getBounds(), Rectangle<int> (0, 0, 400, 200));
}

TEST_F (ScopeFixture, AspectRatioComesFromTheBackgroundThenTheShineThenTheDefault)
{
    display->setBounds (0, 0, 300, 300);

    display->setBackgroundImage (juce::Image (juce::Image::ARGB, 400, 200, true));
    display->setShineImage (juce::Image (juce::Image::ARGB, 300, 100, true));
    EXPECT_FLOAT_EQ (display->getFixedAspectRatio(), 2.0f);
    // A 400 × 200 background gives a ratio of 2.0, and the 300-wide display is cut to 150 high to
    // match. The 300 × 100 shine counts only once the background is gone.
    EXPECT_EQ (display->getBounds(), Rectangle<int> (0, 0, 300, 150));

    display->setBackgroundImage ({});
    EXPECT_FLOAT_EQ (display->getFixedAspectRatio(), 3.0f);

    // An image narrower than 3 pixels does not count.
    display->setShineImage (juce::Image (juce::Image::ARGB, 2, 100, true));
    // With neither image counting, the ratio falls back to defaultAspect, 1.7 here.
    EXPECT_FLOAT_EQ (display->getFixedAspectRatio(), 1.7f);

    display->defaultAspect = 0.0f;
    // The fixed ratio follows the new defaultAspect once getAspectRatio has been called.
    display->getAspectRatio();
    EXPECT_FLOAT_EQ (display->getFixedAspectRatio(), 0.0f);
}

TEST_F (ScopeFixture, ModeValueSelectsTheDisplayMode)
{
    // The mode value starts at 1, which is display mode 0.
    EXPECT_EQ ((int) display->modeValue.getValue(), 1);

    // In this run, values 1 to 3 select modes 0 to 2, and 0 and -4 give mode 0. The check below
    // shows that 5 leaves the current mode in place.
    const std::pair<int, int> cases[] = {{2, 1}, {0, 0}, {3, 2}, {1, 0}, {-4, 0}, {5, 0}};

    // Values tell their listeners from the message loop.
    for (const auto& [value, mode] : cases)
    {
        display->modeValue = value;
        ASSERT_TRUE (KestraTest::flushMessages());
        EXPECT_EQ (info().getDisplayMode(), mode) << value;
    }

    display->setDisplayMode (1);
    // Setting the mode directly writes value 2 back into the mode value.
    EXPECT_EQ ((int) display->modeValue.getValue(), 2);
    display->modeValue = 5;
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (info().getDisplayMode(), 1);

    display->absoluteValue = true;
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (info().getTrace (0)->absolute.load());
    display->setAbsoluteWaveform (false);
    // setAbsoluteWaveform updates absoluteValue at once, with no message-loop flush.
    EXPECT_FALSE ((bool) display->absoluteValue.getValue());
}

TEST_F (ScopeFixture, OnlyAChangeOfModeClearsTheImage)
{
    auto image = info().getImage();
    image.setPixelAt (10, 10, juce::Colours::red);

    // The display starts in mode 0, so setting 0 again keeps the image, while switching to 2
    // clears it.
    display->setDisplayMode (0);
    EXPECT_EQ (info().getImage().getPixelAt (10, 10), juce::Colours::red);

    display->setDisplayMode (2);
    EXPECT_EQ (info().getImage().getPixelAt (10, 10).getAlpha(), 0);
}

TEST_F (ScopeFixture, FreeModeScrollsTheNewestColumnToTheRightEdge)
{
    // Sweep a quarter of a one-second width: the scroll offset becomes 0.75.
    info().setDisplayTime (1.0);
    firstFrame();
    pushSamples (12288);
    frame (250.0);
    // 250 ms is 12000 samples, a quarter of the 48000-sample width, so the image scrolls by 1 −
    // 0.25 = 0.75.
    ASSERT_NEAR (info().getScrollOffset(), 0.75f, 0.001f);

    // Then offset 0.25: the image is drawn at x = -150 and x = 50.
    pushSamples (24576);
    frame (500.0);
    // 500 ms more moves the sweep to 0.75 of the width, giving an offset of 0.25, or 50 of the 200
    // pixels.
    ASSERT_NEAR (info().getScrollOffset(), 0.25f, 0.001f);

    auto waveform = info().getImage();
    {
        juce::Graphics g (waveform);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 100, 100);
        g.setColour (juce::Colours::blue);
        g.fillRect (100, 0, 100, 100);
    }

    juce::Image painted (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (painted);
    display->paintEntireComponent (g, false);

    // x 0..50 shows the image from 150 on; x 50..250 the image from 0 on.
    EXPECT_EQ (painted.getPixelAt (25, 50), juce::Colours::blue);
    EXPECT_EQ (painted.getPixelAt (60, 50), juce::Colours::red);
    EXPECT_EQ (painted.getPixelAt (140, 50), juce::Colours::red);
    EXPECT_EQ (painted.getPixelAt (160, 50), juce::Colours::blue);

    // In Static mode it is drawn in place.
    display->setDisplayMode (2);
    waveform = info().getImage();
    {
        juce::Graphics wg (waveform);
        wg.setColour (juce::Colours::red);
        wg.fillRect (0, 0, 100, 100);
    }

    painted.clear (painted.getBounds());
    // The same Graphics draws into the cleared image, so only the new paint shows.
    display->paintEntireComponent (g, false);
    EXPECT_EQ (painted.getPixelAt (25, 50), juce::Colours::red);
}

TEST_F (ScopeFixture, WithoutABackgroundTheBoundsAreOutlined)
{
    juce::Image painted (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (painted);
    g.setColour (juce::Colours::green);
    display->paint (g);

    // Without a background, the bounds are outlined in the context's colour, here green, so the
    // left edge and bottom row are set and the inside stays empty.
    EXPECT_EQ (painted.getPixelAt (0, 50), juce::Colours::green);
    EXPECT_EQ (painted.getPixelAt (100, 99), juce::Colours::green);
    EXPECT_EQ (painted.getPixelAt (100, 50).getAlpha(), 0);
}

TEST_F (ScopeFixture, AMaskClipsTheWaveform)
{
    display->setDisplayMode (2);
    auto waveform = info().getImage();
    waveform.clear (waveform.getBounds(), juce::Colours::red);

    // A mask whose outline is the left half of its own bounds.
    auto mask = std::make_unique<juce::DrawablePath>();
    juce::Path outline;
    outline.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    outline.addRectangle (0.0f, 0.0f, 20.0f, 10.0f);
    mask->setPath (outline);
    // The mask path's 20 × 10 bounds are fitted to the 200 × 100 display, so its left half covers
    // pixels 0 to 100.
    display->setMaskDrawable (std::move (mask));

    juce::Image painted (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (painted);
    display->paint (g);

    // Even-odd: the doubled left half is a hole, the right half is drawn.
    EXPECT_EQ (painted.getPixelAt (50, 50).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (150, 50), juce::Colours::red);
}
