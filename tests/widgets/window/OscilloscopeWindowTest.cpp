/*
 * Checks that an oscilloscope display renders nothing while off the desktop. Once it is on screen,
 * its frames should take time and draw the samples waiting in the processor.
 */
#include "support/MessagePump.h"
#include "widgets/OscilloscopeDisplay.h"
#include "widgets/OscilloscopeTrace.h"

#include <gtest/gtest.h>

using namespace QZ::Oscilloscope;

TEST (OscilloscopeWindow, ADisplayOnTheDesktopRendersOnVerticalBlanks)
{
    Processor processor;
    processor.getChannelInfo().setChannelLayout (2, 1);
    processor.getChannelInfo().setDisplayTime (0.5);

    Display display (processor);
    display.setBounds (100, 100, 300, 150);
    processor.prepareToPlay (48000.0, 512);
    processor.getChannelInfo().getTrace (0)->setColour (juce::Colours::white);

    // Each push writes 512 samples of 0.5 to both channels, so eight pushes queue 8 × 512 = 4096
    // samples.
    const std::vector<float> block (512, 0.5f);
    const auto push = [&]
    {
        processor.beginBlock (512);
        processor.writeChannel (0, block.data());
        processor.writeChannel (1, block.data());
        processor.pushBlock (nullptr);
    };

    // Off the desktop nothing renders, however long the loop runs.
    KestraTest::pumpMessagesFor (100);
    // A lastMs of zero shows no frame has run yet.
    EXPECT_EQ (display.getFrameClock().lastMs, 0.0);

    display.addToDesktop (0);
    display.setVisible (true);

    for (int i = 0; i < 8; ++i)
        push();

    // Frames take the time and draw the waiting samples.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return display.getFrameClock().totalMs > 50.0; }, 5000));
    // Fewer than 4096 samples still ready, and a sweep past zero, show that frames consumed queued
    // samples.
    EXPECT_LT (processor.getChannelInfo().getNumReady(), 8 * 512);
    EXPECT_GT (processor.getChannelInfo().getSweepPosition(), 0.0f);

    display.removeFromDesktop();
}
