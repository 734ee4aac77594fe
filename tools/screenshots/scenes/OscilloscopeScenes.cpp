// The oscilloscope in its three modes and in absolute mode, two traces of a stereo source.

#include "SceneRegistry.h"
#include "widgets/OscilloscopeDisplay.h"
#include "widgets/OscilloscopeTrace.h"

#include <cmath>

namespace
{
// The clock value every oscilloscope scene reads. It starts at 1000. Each scene adds 1000 before
// its first render, then 10 after each of its 60 blocks. The first scene therefore renders at
// 2000, 2010 … 2600, and the next scene starts at 3600.
double sceneTime = 1000.0;

// Given to the processor as its clock. It returns only the shared value, so time moves only when a
// scene steps it, and each frame has a fixed timestamp.
double sceneClock()
{
    return sceneTime;
}

/** A stereo source feeding a Display through a stepped clock, rendered for a number of frames. */
class OscilloscopeScene final : public juce::Component
{
public:
    // The channel info is configured before the Display is built on the processor. At 48000 Hz, a
    // 480-sample block holds 0.01 s of audio. The 60 blocks fill 0.6 s, which is more than twice
    // the 0.25 s display time.
    OscilloscopeScene (int mode, bool absolute)
    {
        auto& info = processor.getChannelInfo();
        info.setClock (sceneClock);
        info.setChannelLayout (2, 1);
        info.setDisplayTime (0.25);
        display = std::make_unique<QZ::Oscilloscope::Display> (processor);
        display->setOpaque (false);
        display->defaultAspect = 0.0f;
        display->getAspectRatio();
        addAndMakeVisible (*display);
        setSize (400, 200);
        display->setBounds (getLocalBounds());
        processor.prepareToPlay (48000.0, 480);

        info.getTrace (0)->setColour (juce::Colour (0xff3b8699));
        info.getTrace (1)->setColour (juce::Colour (0xccd9a441));
        info.getTrace (1)->thickness = 1.5f;
        display->setDisplayMode (mode);
        display->setAbsoluteWaveform (absolute);

        // The clock is stepped before the first render, so this scene's frames never share a time
        // with an earlier scene's.
        sceneTime += 1000.0;
        display->renderVBlank();

        // One block per frame; in Trigger mode a trigger after the frames have started.
        for (int frame = 0; frame < 60; ++frame)
        {
            // In Trigger mode the trigger index is set only after 12 blocks, which is 5760
            // samples, have already gone through.
            if (mode == 1 && frame == 12)
                info.setTriggerIndex (100);

            pushBlock();
            sceneTime += 10.0;
            display->renderVBlank();
        }
    }

    // The display is released here, before the members are destroyed, while the processor it was
    // built on still exists.
    ~OscilloscopeScene() override { display.reset(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff17181c)); }

private:
    // Produces one 480-sample stereo block. The left channel is a 110 Hz sine whose amplitude
    // swells between 0.1 and 0.9 at 3 Hz. The right channel is a 165 Hz sine at 0.6 with a 0.7 rad
    // phase offset.
    void pushBlock()
    {
        std::vector<float> left (480), right (480);

        for (size_t i = 0; i < left.size(); ++i, ++sample)
        {
            const auto t = (float) sample / 48000.0f;
            const auto swell = 0.5f + 0.4f * std::sin (juce::MathConstants<float>::twoPi * 3.0f * t);
            left[i] = swell * std::sin (juce::MathConstants<float>::twoPi * 110.0f * t);
            right[i] = 0.6f * std::sin (juce::MathConstants<float>::twoPi * 165.0f * t + 0.7f);
        }

        processor.beginBlock (480);
        processor.writeChannel (0, left.data());
        processor.writeChannel (1, right.data());
        processor.pushBlock (nullptr);
    }

    QZ::Oscilloscope::Processor processor;
    std::unique_ptr<QZ::Oscilloscope::Display> display;
    // A running sample index that is never reset, so each block continues the waves of the one
    // before. For example, sample 12000 gives t = 0.25.
    juce::int64 sample = 0;
};

// Each registration names a factory for one variant. Modes 0, 1 and 2 are drawn with absolute off,
// and mode 0 is drawn once more with absolute on.
const KestraTools::SceneRegistration freeMode{"oscilloscope-free",
                                              [] { return std::make_unique<OscilloscopeScene> (0, false); }};
const KestraTools::SceneRegistration triggerMode{"oscilloscope-trigger",
                                                 [] { return std::make_unique<OscilloscopeScene> (1, false); }};
const KestraTools::SceneRegistration staticMode{"oscilloscope-static",
                                                [] { return std::make_unique<OscilloscopeScene> (2, false); }};
const KestraTools::SceneRegistration absoluteMode{"oscilloscope-absolute",
                                                  [] { return std::make_unique<OscilloscopeScene> (0, true); }};
} // namespace
