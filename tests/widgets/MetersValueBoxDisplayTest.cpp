/*
 * Checks the text and value shown by ValueBoxDisplay after blocks at known decibel levels reach
 * its meter processor. The Readout helper builds a block with one channel per listed level, pushes
 * it to the processor and ticks once, so each show gives one update. The text starts as the
 * placeholder "00.00", and silence leaves it in place. The held type keeps its extreme value and
 * has a reset button.
 */
#include "widgets/MetersValueBoxDisplay.h"

#include <gtest/gtest.h>

namespace MetersValueBoxDisplayTests
{
using QZ::Meters::ValueBoxDisplay;

namespace
{
struct Readout
{
    explicit Readout (int numChannels = 2, ValueBoxDisplay::Type type = ValueBoxDisplay::live)
    {
        processor.setNumChannels (numChannels);
        readout = std::make_unique<ValueBoxDisplay> (type, processor, ValueBoxDisplay::Mode::peak);
        readout->setSize (80, 24);
    }

    /** One block with each channel at the given level in dB (silence below -200), then a tick. */
    void show (std::initializer_list<double> levelsDb)
    {
        juce::AudioBuffer<double> block ((int) levelsDb.size(), 32);
        int ch = 0;
        for (const auto db : levelsDb)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch++),
                                               db < -200.0 ? 0.0 : std::pow (10.0, db / 20.0), 32);
        processor.pushBlockToListeners (block);
        readout->timerCallback();
    }

    QZ::Meters::Processor processor;
    std::unique_ptr<ValueBoxDisplay> readout;
};
} // namespace

TEST (MetersValueBoxDisplay, ShowsTheLouderOfTheFirstTwoChannelsPaddedToTwoDigits)
{
    struct Case
    {
        std::initializer_list<double> levels;
        const char* text;
    };
    const Case cases[] = {
        {{-12.3, -3.04}, "-03.04"},
        {{4.5, -60.0}, "04.50"},
        {{12.0, 0.0}, "12.00"},
        {{0.0, -1.0}, "0.00"},
        {{-20.0, -30.0}, "-20.00"},
        // What rounds to zero reads as zero does.
        {{-0.004, -1.0}, "0.00"},
        {{0.004, -1.0}, "0.00"},
        {{-0.006, -1.0}, "-00.01"},
    };

    // A first block moves the value away from its initial 0 dB, so that 0 dB is a change.
    for (const auto& c : cases)
    {
        Readout r;
        r.show ({-20.0, -20.0});
        r.show (c.levels);
        EXPECT_EQ (r.readout->text, c.text);
    }
}

TEST (MetersValueBoxDisplay, AMonoProcessorUsesTheFirstChannelOnly)
{
    Readout r (1);
    // The block carries two channels but the processor has one, so the 0 dB second channel is
    // ignored and -9 is shown.
    r.show ({-9.0, 0.0});
    EXPECT_EQ (r.readout->text, "-09.00");
}

TEST (MetersValueBoxDisplay, KeepsItsPlaceholderWhileTheInputIsSilent)
{
    Readout r;
    for (int tick = 0; tick < 5; ++tick)
        r.show ({-300.0, -300.0});
    // Five silent ticks leave the placeholder; the first non-silent block replaces it.
    EXPECT_EQ (r.readout->text, "00.00");

    r.show ({-6.0, -300.0});
    EXPECT_EQ (r.readout->text, "-06.00");
}

TEST (MetersValueBoxDisplay, OneDecimalWithoutPaddingUsesThePlaceholderForWhatRoundsToZero)
{
    struct Case
    {
        double levelDb;
        const char* text;
    };
    for (const auto& c :
         {Case{0.0, "00.00"}, Case{-0.04, "00.00"}, Case{0.04, "00.00"}, Case{-0.06, "-0.1"}, Case{-3.0, "-3.0"}})
    {
        Readout r;
        r.readout->decimals = 1;
        r.readout->zeroPadding = false;
        r.show ({c.levelDb, -300.0});
        EXPECT_EQ (r.readout->text, c.text) << c.levelDb;
    }
}

TEST (MetersValueBoxDisplay, HeldTypeKeepsTheExtremeUntilReset)
{
    Readout r (2, ValueBoxDisplay::held);
    ASSERT_NE (r.readout->resetButton, nullptr);
    EXPECT_EQ (r.readout->resetButton->getName(), "Reset Peak");
    // The reset button exists but is not added as a child of the readout.
    EXPECT_EQ (r.readout->getChildren().size(), 0);

    r.show ({3.0, 3.0});
    r.show ({1.0, 1.0});
    // The 3 dB peak survives a quieter 1 dB block.
    EXPECT_NEAR (r.readout->value, 3.0f, 1e-3f);

    r.readout->resetButton->onClick();
    EXPECT_EQ (r.readout->value, 0.0f);
}

TEST (MetersValueBoxDisplay, NoFrameWhenTheOutlineIsTransparent)
{
    Readout r;
    const auto cornerAlpha = [&]
    {
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        r.readout->paint (g);
        return image.getPixelAt (0, 0).getAlpha();
    };

    EXPECT_GT (cornerAlpha(), 0);
    r.readout->setColour (ValueBoxDisplay::outlineColourId, juce::Colours::transparentWhite);
    // With a transparent outline the corner pixel gets no paint, so the alpha seen before came
    // from the outline alone.
    EXPECT_EQ (cornerAlpha(), 0);
}
} // namespace MetersValueBoxDisplayTests
