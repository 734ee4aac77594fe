#pragma once

#include "widgets/OscilloscopeDisplay.h"
#include "widgets/OscilloscopeTrace.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace OscilloscopeTest
{
using namespace QZ::Oscilloscope;

/** The time the oscilloscope's frames read; tests step it. */
inline double& testTime()
{
    static double now = 1000.0;
    return now;
}

inline double steppedClock()
{
    return testTime();
}

/** A processor with one stereo source prepared at 48 kHz with 512-sample blocks, and a Display of
    200 x 100 in a parent component, rendering on vertical blanks that the test calls. */
class ScopeFixture : public ::testing::Test
{
protected:
    ScopeFixture()
    {
        info().setClock (steppedClock);
        info().setChannelLayout (2, 1);
        display = std::make_unique<Display> (processor);
        parent.setSize (400, 300);
        parent.addAndMakeVisible (*display);
        display->setBounds (0, 0, 200, 100);
        prepare (48000.0, 512);

        for (int i = 0; i < info().getNumTraces(); ++i)
            info().getTrace (i)->setColour (juce::Colours::white);
    }

    ~ScopeFixture() override { display.reset(); }

    ChannelInfo& info() { return processor.getChannelInfo(); }

    void prepare (double rate, int blockSize) { processor.prepareToPlay (rate, blockSize); }

    /** Pushes one block through the intake, the same samples to every trace. */
    void pushBlock (const std::vector<float>& samples)
    {
        processor.beginBlock ((int) samples.size());

        for (int i = 0; i < info().getNumTraces(); ++i)
            processor.writeChannel (i, samples.data());

        processor.pushBlock (nullptr);
    }

    /** Pushes `total` samples of the value in blocks of at most 512. */
    void pushSamples (int total, float value = 0.5f)
    {
        for (int done = 0; done < total; done += 512)
            pushBlock (std::vector<float> ((size_t) juce::jmin (512, total - done), value));
    }

    /** One vertical blank `ms` after the previous one. */
    void frame (double ms)
    {
        testTime() += ms;
        display->renderVBlank();
    }

    /** Opens the frame clock: the first frame after construction only takes the time. */
    void firstFrame() { frame (0.0); }

    float stepsTaken (float before)
    {
        const auto step = processor.getChannelInfo().getSweepStep();
        return (processor.getChannelInfo().getSweepPosition() - before) / step;
    }

    juce::Component parent;
    Processor processor;
    std::unique_ptr<Display> display;
};

/** Rows of the image column that hold any drawing. */
inline int paintedRows (const juce::Image& image, int column)
{
    int rows = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        rows += image.getPixelAt (column, y).getAlpha() > 0 ? 1 : 0;

    return rows;
}
} // namespace OscilloscopeTest
