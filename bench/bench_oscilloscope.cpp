/*
 * Benchmarks the oscilloscope against a clock that only reads benchTime, so each benchmark moves
 * time by hand. Scope builds a processor and its display. push writes one 512-sample sine block
 * into every trace. frame advances the clock and renders one display refresh, which consumes what
 * the pushes left ready. Timed loops pause around the pushes or renders that are set-up, leaving
 * only the measured step inside the timing.
 */
#include "widgets/OscilloscopeDisplay.h"
#include "widgets/OscilloscopeTrace.h"

#include <benchmark/benchmark.h>

namespace OscilloscopeBench
{
// The oscilloscope's audio intake per 512-sample block, one display frame at width 1000, and the
// ring's allocation at 48 and 192 kHz.

namespace
{
// Milliseconds handed to the processor as its clock. It is file-wide, so it keeps growing across
// every benchmark in one run and never goes back.
double benchTime = 1000.0;

double benchClock()
{
    return benchTime;
}

/** A prepared oscilloscope with `sources` stereo sources on a Display of the given width. */
struct Scope
{
    Scope (int sources, int width, int oversampling, double sampleRate = 48000.0)
    {
        processor.getChannelInfo().setClock (benchClock);
        processor.getChannelInfo().setChannelLayout (2, sources);
        processor.getChannelInfo().setDisplayTime (1.0);
        display = std::make_unique<QZ::Oscilloscope::Display> (processor);
        display->setBounds (0, 0, width, 300);
        processor.getChannelInfo().setOversampling (oversampling);
        processor.prepareToPlay (sampleRate, 512);

        for (int i = 0; i < processor.getChannelInfo().getNumTraces(); ++i)
            processor.getChannelInfo().getTrace (i)->setColour (juce::Colour (0xff3b8699));

        for (size_t i = 0; i < block.size(); ++i)
            block[i] = 0.8f * std::sin (0.005f * (float) i);
    }

    void push()
    {
        processor.beginBlock ((int) block.size());

        for (int t = 0; t < processor.getChannelInfo().getNumTraces(); ++t)
            processor.writeChannel (t, block.data());

        processor.pushBlock (nullptr);
    }

    void frame (double ms)
    {
        benchTime += ms;
        display->renderVBlank();
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    QZ::Oscilloscope::Processor processor;
    std::unique_ptr<QZ::Oscilloscope::Display> display;
    std::vector<float> block = std::vector<float> (512);
};

void pushSamplesPerBlock (benchmark::State& state)
{
    // Each source has two channels: Arg 2 gives one source and 2 traces, and Arg 4 gives two
    // sources and 4 traces.
    Scope scope ((int) state.range (0) / 2, 1000, 1);
    scope.frame (0.0);
    int pushed = 0;

    for (auto _ : state)
    {
        scope.push();

        // Drain the ring before it fills, outside the measurement.
        if (++pushed == 100)
        {
            state.PauseTiming();
            // 100 blocks of 512 samples at 48 kHz last 100 × 512 / 48000 s, about 1066.7 ms, so
            // the clock moves as far as the audio pushed since the last frame.
            scope.frame (1000.0 * 100.0 * 512.0 / 48000.0);
            pushed = 0;
            state.ResumeTiming();
        }
    }

    state.SetLabel (std::to_string (state.range (0)) + " traces");
}

void renderFrameAtWidth1000 (benchmark::State& state)
{
    Scope scope (1, 1000, (int) state.range (0));
    scope.frame (0.0);

    // A 60 Hz frame consumes 800 samples; the sweep crosses the width once a second.
    for (int i = 0; i < 8; ++i)
        scope.push();

    for (auto _ : state)
    {
        state.PauseTiming();

        // At 48 kHz a 60 Hz frame takes 48000 / 60 = 800 samples, so 2400 keeps three frames ready
        // before each timed render.
        while (scope.processor.getChannelInfo().getNumReady() < 2400)
            scope.push();

        benchTime += 1000.0 / 60.0;
        state.ResumeTiming();

        scope.display->renderVBlank();
    }

    state.SetLabel ("oversampling " + std::to_string (state.range (0)) + ", 2 traces, 1 s across");
}

void allocateBuffersAtRate (benchmark::State& state)
{
    // Two stereo sources make the 4 traces that the label names; only the sample rate varies
    // between the runs.
    Scope scope (2, 1000, 1, (double) state.range (0));

    for (auto _ : state)
        scope.processor.getChannelInfo().allocateBuffers();

    state.SetLabel (std::to_string (state.range (0)) + " Hz, 4 traces, ring "
                    + std::to_string (scope.processor.getChannelInfo().getRingSize()));
}
} // namespace

BENCHMARK (pushSamplesPerBlock)->Arg (2)->Arg (4)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderFrameAtWidth1000)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (allocateBuffersAtRate)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
} // namespace OscilloscopeBench
