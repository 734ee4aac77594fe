#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace HostedMetersTests
{
namespace
{
using KestraTest::HostedEditorWindow;
using KestraTest::HostedPlugin;

// Design rectangles of the shipped face's meters.
const juce::Rectangle<float> inMeter{566.0f, 43.0f, 10.0f, 47.0f};
const juce::Rectangle<float> grMeter{566.0f, 102.0f, 10.0f, 47.0f};
const juce::Rectangle<float> outMeter{566.0f, 161.0f, 10.0f, 47.0f};

// The level meters' range in the design.
const juce::NormalisableRange<float> levelRange{-60.0f, 6.0f, 0.01f, 1.5f};

/** Whether a row of the capture differs from the same row at rest (any pixel by more than 24 in a channel). */
bool rowDiffers (const juce::Image& now, const juce::Image& rest, int y)
{
    for (int x = 0; x < now.getWidth(); ++x)
    {
        const auto a = now.getPixelAt (x, y), b = rest.getPixelAt (x, y);

        if (std::abs (a.getRed() - b.getRed()) > 24 || std::abs (a.getGreen() - b.getGreen()) > 24
            || std::abs (a.getBlue() - b.getBlue()) > 24)
            return true;
    }

    return false;
}

/** The share of the rows, from the bottom, that differ from rest up to the highest differing one. */
float litFromBottom (const juce::Image& now, const juce::Image& rest)
{
    for (int y = 0; y < now.getHeight(); ++y)
        if (rowDiffers (now, rest, y))
            return (float) (now.getHeight() - y) / (float) now.getHeight();

    return 0.0f;
}

/** A hosted instance prepared for 512-sample blocks with its editor open on the virtual screen. */
struct MeterScene
{
    MeterScene()
    {
        if (instance == nullptr)
            return;

        HostedPlugin::prepareOffline (*instance);
        window = std::make_unique<HostedEditorWindow> (*instance);
        window->screen.moveTo (window->toScreen (juce::Point<float> (300.0f, 23.0f)));
    }

    ~MeterScene()
    {
        window.reset();
        instance.reset();
        KestraTest::flushMessages();
    }

    bool isReady() const { return window != nullptr && window->editor != nullptr && window->screen.isAvailable(); }

    /** Plays a 1 kHz sine of the peak (silence for 0) for that long at the pace of real time (calling
        afterEachBlock once the message thread has run after each block), the
        window ticking and drawing between the blocks as it does while a host plays. */
    void play (float peak, double seconds, const std::function<void()>& afterEachBlock = {})
    {
        const auto blocks = (int) std::ceil (seconds * 48000.0 / 512.0);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::vector<float> samples (512);

        for (int b = 0; b < blocks; ++b)
        {
            for (auto& sample : samples)
                sample =
                    peak * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) phase++ / 48000.0);

            HostedPlugin::process (*instance, samples, samples);
            const auto due = start + (b + 1) * 512.0 * 1000.0 / 48000.0;
            // Paces the blocks at the rate of real time, as the displays' ticks expect.
            KestraTest::pumpMessagesFor (juce::jmax (1, (int) (due - juce::Time::getMillisecondCounterHiRes())));

            if (afterEachBlock)
                afterEachBlock();
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::load();
    std::unique_ptr<HostedEditorWindow> window;
    juce::int64 phase = 0;
};

TEST (HostedMeters, ASineLightsTheLevelMetersToItsLevelAndSilenceEmptiesThem)
{
    MeterScene scene;
    ASSERT_TRUE (scene.isReady());
    const auto inAtRest = scene.window->captureSettled (inMeter);
    const auto outAtRest = scene.window->captureSettled (outMeter);

    // The bars stand at the level between the displays' ticks and fall after; the highest of the
    // last blocks' pictures is the level.
    scene.play (0.25f, 0.4);
    float lit = 0.0f;
    scene.play (0.25f, 0.1, [&] { lit = juce::jmax (lit, litFromBottom (scene.window->capture (inMeter), inAtRest)); });
    EXPECT_NEAR (levelRange.convertFrom0to1 (lit), -12.04f, 1.5f) << "lit share " << lit;
    EXPECT_GT (litFromBottom (scene.window->capture (outMeter), outAtRest), 0.3f);

    scene.play (0.0f, 2.0);
    EXPECT_LT (KestraTest::imageDifference (scene.window->capture (inMeter), inAtRest), 1.0f);
    EXPECT_LT (KestraTest::imageDifference (scene.window->capture (outMeter), outAtRest), 1.0f);
}

TEST (HostedMeters, TheGainReductionBarHangsFromTheTopWhileTheThresholdIsLowest)
{
    MeterScene scene;
    ASSERT_TRUE (scene.isReady());
    const auto atRest = scene.window->captureSettled (grMeter);
    auto* thresh = HostedPlugin::findParameter (*scene.instance, "Thresh");
    ASSERT_NE (thresh, nullptr);
    thresh->setValueNotifyingHost (0.0f);

    scene.play (0.25f, 0.5);
    const auto reducing = scene.window->capture (grMeter);
    EXPECT_TRUE (rowDiffers (reducing, atRest, 1));
    EXPECT_FALSE (rowDiffers (reducing, atRest, reducing.getHeight() - 2));
}
} // namespace
} // namespace HostedMetersTests
