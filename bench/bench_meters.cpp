// Painting a vertical stereo level meter with its three zones, a shape clip and its scale into a
// 40 x 200 image, against filling the same image with one colour (the calibration).

#include "widgets/MetersDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace MetersBench
{
namespace
{
constexpr int meterWidth = 40, meterHeight = 200;

void BM_MeterFillCalibration (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::Image image (juce::Image::ARGB, meterWidth, meterHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::grey);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_MeterFillCalibration);

void BM_MeterPaintVerticalStereo (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    QZ::Meters::Processor processor;
    QZ::Meters::Display display (processor, QZ::Meters::Display::vertical, QZ::Meters::Display::Mode::peak);
    display.setSize (meterWidth, meterHeight);

    juce::DrawablePath pill;
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, 10.0f, 40.0f, 5.0f);
    pill.setPath (outline);
    display.setMeterShape (&pill, true);

    // Levels in all three zones: +6 dB on the left, -3 dB on the right.
    juce::AudioBuffer<double> block (2, 64);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), std::pow (10.0, 6.0 / 20.0), 64);
    juce::FloatVectorOperations::fill (block.getWritePointer (1), std::pow (10.0, -3.0 / 20.0), 64);
    processor.pushBlockToListeners (block);
    display.timerCallback();

    juce::Image image (juce::Image::ARGB, meterWidth, meterHeight, true);
    for (auto _ : state)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        display.paint (g);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_MeterPaintVerticalStereo);
} // namespace
} // namespace MetersBench
