#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace HostedControlsTests
{
namespace
{
using KestraTest::HostedEditorWindow;
using KestraTest::HostedPlugin;
using KestraTest::ParameterWatch;

// Design rectangles of the shipped face.
const juce::Rectangle<float> threshKnob{51.0f, 138.0f, 22.0f, 22.0f};

/** A hosted instance with its editor open on the virtual screen. */
struct HostedScene
{
    HostedScene()
    {
        if (instance != nullptr)
            window = std::make_unique<HostedEditorWindow> (*instance);
    }

    ~HostedScene()
    {
        window.reset();
        instance.reset();
        KestraTest::pumpMessagesFor (50);
    }

    bool isReady() const { return window != nullptr && window->editor != nullptr && window->screen.isAvailable(); }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        auto* found = HostedPlugin::findParameter (*instance, name);
        EXPECT_NE (found, nullptr) << name;
        return *found;
    }

    /** The host moves the parameter, and the window has drawn the result. */
    void hostSets (juce::AudioProcessorParameter& target, float value)
    {
        target.setValueNotifyingHost (value);
        KestraTest::pumpMessagesFor (150);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::load();
    std::unique_ptr<HostedEditorWindow> window;
};

TEST (HostedControls, AnUpwardDragOnAKnobRaisesItsMacroInOneGesture)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& thresh = scene.parameter ("Thresh");
    const auto before = thresh.getValue();
    ParameterWatch watch (thresh);

    scene.window->drag (threshKnob, {0.0f, -50.0f});
    KestraTest::pumpMessagesFor (100);

    EXPECT_NEAR (thresh.getValue() - before, 0.2f, 0.02f);
    EXPECT_EQ (watch.gesturesBegun, 1);
    EXPECT_EQ (watch.gesturesEnded, 1);
}

TEST (HostedControls, TheHostsValueOfAMacroTurnsItsKnob)
{
    HostedScene scene;
    ASSERT_TRUE (scene.isReady());
    auto& thresh = scene.parameter ("Thresh");

    scene.hostSets (thresh, 0.0f);
    const auto atMinimum = scene.window->capture (threshKnob);
    scene.hostSets (thresh, 1.0f);
    const auto atMaximum = scene.window->capture (threshKnob);
    scene.hostSets (thresh, 0.0f);
    const auto back = scene.window->capture (threshKnob);

    EXPECT_GT (KestraTest::imageDifference (atMinimum, atMaximum), 4.0f);
    EXPECT_LT (KestraTest::imageDifference (atMinimum, back), 0.5f);
}
} // namespace
} // namespace HostedControlsTests
