// Level meters at rest and at +6 dB in both orientations, a gain-reduction meter, a filmstrip
// meter, a circular meter with segments, and numeric readouts.

#include "SceneRegistry.h"
#include "widgets/MetersValueBoxDisplay.h"

#include <cmath>

namespace
{
using QZ::Meters::Display;
using QZ::Meters::ValueBoxDisplay;

/** Owns the processor that its meters listen to; levels are pushed and ticked in at once. */
class MeterScene final : public juce::Component
{
public:
    // Every builder below passes show exactly as many levels as the channels set here: two for
    // most meters, one for the reduction and shaped-segment meters.
    explicit MeterScene (int numChannels) { processor.setNumChannels (numChannels); }

    // Children are created with new in add and held by no other owner, so they are deleted here.
    ~MeterScene() override { deleteAllChildren(); }

    // Builds any meter type from forwarded constructor arguments, adds it as a visible child and
    // places it. It returns a reference so the caller can change its fields afterwards.
    template <typename Meter, typename... Args>
    Meter& add (juce::Rectangle<int> bounds, Args&&... args)
    {
        auto* meter = new Meter (std::forward<Args> (args)...);
        addAndMakeVisible (meter);
        meter->setBounds (bounds);
        return *meter;
    }

    /** One block per channel at the given levels in dB (below -200 is silence), then a tick of
        every meter. */
    void show (std::initializer_list<double> levelsDb)
    {
        // One channel per given level, 64 samples each.
        juce::AudioBuffer<double> block ((int) levelsDb.size(), 64);
        int ch = 0;
        for (const auto db : levelsDb)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch++),
                                               db < -200.0 ? 0.0 : std::pow (10.0, db / 20.0), 64);
        // The block is pushed first. Then every Display child's timerCallback is called directly,
        // so the meters show these levels without waiting for a timer.
        processor.pushBlockToListeners (block);
        for (auto* child : getChildren())
            if (auto* meter = dynamic_cast<Display*> (child))
                meter->timerCallback();
    }

    // Public so the builders can pass it to each meter's constructor.
    QZ::Meters::Processor processor;
};

std::unique_ptr<juce::Component> verticalMeter (double levelDb)
{
    // Two channels. show gets the second level 4 dB under the first, so +6 gives 6 and 2 dB.
    auto scene = std::make_unique<MeterScene> (2);
    scene->setSize (100, 240);
    scene->add<Display> ({10, 20, 80, 200}, scene->processor, Display::vertical, Display::Mode::peak);
    scene->show ({levelDb, levelDb - 4.0});
    return scene;
}

std::unique_ptr<juce::Component> horizontalMeter (double levelDb)
{
    auto scene = std::make_unique<MeterScene> (2);
    scene->setSize (320, 60);
    auto& meter = scene->add<Display> ({10, 10, 300, 40}, scene->processor, Display::horizontal, Display::Mode::peak);
    // add has already set the bounds, so resized() is called by hand after changing these layout
    // fields.
    meter.scalePosition = juce::Justification::top;
    meter.scaleSize = 0.25f;
    meter.resized();
    scene->show ({levelDb, levelDb - 4.0});
    return scene;
}

std::unique_ptr<juce::Component> reductionMeter()
{
    auto scene = std::make_unique<MeterScene> (1);
    scene->setSize (60, 240);
    auto& meter = scene->add<Display> ({10, 20, 40, 200}, scene->processor, Display::vertical, Display::Mode::peak);
    // A -24 to 0 dB range. Its marks are 6 dB apart, with -3 added. The single channel is fed -7.5
    // dB.
    meter.setRange (-24.0f, 0.0f, 1.0f);
    meter.setScaleMarks ({-24.0f, -18.0f, -12.0f, -6.0f, -3.0f, 0.0f});
    meter.setReductionMode (true);
    scene->show ({-7.5});
    return scene;
}

/** Twelve stacked frames of a needle gauge drawn here. */
juce::Image gaugeFilmstrip()
{
    // Twelve 64 x 64 frames stacked top to bottom make a transparent 64 x 768 image.
    constexpr int frames = 12, size = 64;
    juce::Image image (juce::Image::ARGB, size, size * frames, true);
    juce::Graphics g (image);
    for (int i = 0; i < frames; ++i)
    {
        const auto area = juce::Rectangle<float> (0.0f, (float) (i * size), (float) size, (float) size).reduced (4.0f);
        g.setColour (juce::Colour (0xff303438));
        g.fillEllipse (area);
        g.setColour (juce::Colour (0xff9aa0a6));
        g.drawEllipse (area, 2.0f);
        // The needle sweeps from -0.75π in frame 0 to +0.75π in frame 11, in steps of 1.5π / 11.
        const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * (float) i / (float) (frames - 1));
        const auto centre = area.getCentre();
        g.setColour (juce::Colours::orange);
        g.drawLine ({centre, centre.getPointOnCircumference (area.getWidth() * 0.4f, angle)}, 3.0f);
    }
    return image;
}

std::unique_ptr<juce::Component> filmstripMeter()
{
    auto scene = std::make_unique<MeterScene> (2);
    scene->setSize (200, 100);
    auto& meter = scene->add<Display> ({10, 10, 180, 80}, scene->processor, Display::vertical, Display::Mode::peak);
    // The scale is given no room, and resized() runs after the image is set, again because the
    // bounds were set in add.
    meter.scaleSize = 0.0f;
    meter.setMeterImage (gaugeFilmstrip(), 0, false);
    meter.resized();
    // The two channels are fed -3 and -30 dB.
    scene->show ({-3.0, -30.0});
    return scene;
}

std::unique_ptr<juce::Component> shapedSegmentMeter()
{
    auto scene = std::make_unique<MeterScene> (1);
    scene->setSize (220, 70);
    auto& meter = scene->add<Display> ({10, 10, 200, 50}, scene->processor, Display::horizontal, Display::Mode::peak);
    // The segment shape is a 40 x 10 rounded rectangle with corner radius 5.
    juce::DrawablePath pill;
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, 40.0f, 10.0f, 5.0f);
    pill.setPath (outline);
    meter.setMeterShape (&pill, true);
    // Ten segments with no gap and no scale, then a relayout. The single channel is fed +3 dB.
    meter.numSegments = 10;
    meter.scaleSize = 0.0f;
    meter.barGap = 0.0f;
    meter.resized();
    scene->show ({3.0});
    return scene;
}

std::unique_ptr<juce::Component> readouts()
{
    auto scene = std::make_unique<MeterScene> (2);
    scene->setSize (300, 40);
    // Three readouts at x = 10, 110 and 210, all live peak boxes on the same processor.
    scene->add<ValueBoxDisplay> ({10, 8, 80, 24}, ValueBoxDisplay::live, scene->processor, ValueBoxDisplay::Mode::peak);
    auto& reduction = scene->add<ValueBoxDisplay> ({110, 8, 80, 24}, ValueBoxDisplay::live, scene->processor,
                                                   ValueBoxDisplay::Mode::peak);
    // Only the second box shows one decimal, no zero padding and the placeholder, in reduction
    // mode.
    reduction.decimals = 1;
    reduction.placeholderText = "0.0";
    reduction.zeroPadding = false;
    reduction.setReductionMode (true);
    auto& quiet = scene->add<ValueBoxDisplay> ({210, 8, 80, 24}, ValueBoxDisplay::live, scene->processor,
                                               ValueBoxDisplay::Mode::peak);
    // The third box differs only in having a transparent outline.
    quiet.setColour (ValueBoxDisplay::outlineColourId, juce::Colours::transparentBlack);
    // The two channels are fed -3.04 and -12.3 dB.
    scene->show ({-3.04, -12.3});
    return scene;
}

const KestraTools::SceneRegistration verticalRest{"meter-vertical-rest", [] { return verticalMeter (-300.0); }};
const KestraTools::SceneRegistration verticalLoud{"meter-vertical-plus6", [] { return verticalMeter (6.0); }};
const KestraTools::SceneRegistration horizontalRest{"meter-horizontal-rest", [] { return horizontalMeter (-300.0); }};
const KestraTools::SceneRegistration horizontalLoud{"meter-horizontal-plus6", [] { return horizontalMeter (6.0); }};
const KestraTools::SceneRegistration reduction{"meter-reduction", reductionMeter};
const KestraTools::SceneRegistration filmstrip{"meter-filmstrip", filmstripMeter};
const KestraTools::SceneRegistration shaped{"meter-shaped-segments", shapedSegmentMeter};
const KestraTools::SceneRegistration readout{"meter-readouts", readouts};
} // namespace
