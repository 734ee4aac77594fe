#include "plugin/ShippedFaceAreas.h"
#include "plugin/hosted/HostedPlugin.h"
#include "plugin/hosted/window/HostedEditorWindow.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace HostedEditorsTests
{
namespace
{
using KestraTest::HostedEditorWindow;
using KestraTest::HostedPlugin;
using KestraTest::ParameterWatch;

using KestraTest::ShippedFace::threshKnob;

const juce::Point<float> titleBar{300.0f, 23.0f};

/** An instance of the plug-in and, while open, its editor, one below the other on the screen. */
struct OpenEditor
{
    explicit OpenEditor (int rowOnScreen)
        : row (rowOnScreen)
    {
    }

    bool open()
    {
        if (instance != nullptr)
            window = std::make_unique<HostedEditorWindow> (*instance, juce::Point<int> (100, 40 + row * 340));

        return window != nullptr && window->editor != nullptr && window->screen.isAvailable();
    }

    bool isOpen() const { return window != nullptr && window->editor != nullptr; }

    int row;
    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::load();
    std::unique_ptr<HostedEditorWindow> window;
};

/** The editor still runs: a value the host sets turns its knob on the screen, and a drag on the
    knob reaches the host as one gesture. */
void expectRunning (OpenEditor& open)
{
    auto& window = *open.window;
    auto* thresh = HostedPlugin::findParameter (*open.instance, "Thresh");
    ASSERT_NE (thresh, nullptr);

    window.screen.moveTo (window.toScreen (titleBar));
    const auto before = window.capture (threshKnob);
    const auto target = thresh->getValue() < 0.5f ? 1.0f : 0.0f;
    thresh->setValueNotifyingHost (target);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil (
        [&] { return KestraTest::imageDifference (window.capture (threshKnob), before) > 4.0f; }))
        << "the knob does not show the host's value";

    ParameterWatch watch (*thresh);
    window.drag (threshKnob, {0.0f, target > 0.5f ? 50.0f : -50.0f});
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return watch.gesturesEnded == 1; }))
        << "the host heard no gesture from the drag";
    EXPECT_EQ (watch.gesturesBegun, 1);
    EXPECT_GT (std::abs (thresh->getValue() - target), 0.1f);
}

// A host gives every view the same run loop: closing one editor must leave the others attached
// to it, drawing and taking the mouse, whichever closes first.
TEST (HostedEditors, TheOtherEditorsKeepRunningWhenOneCloses)
{
    struct Case
    {
        int editors;
        std::vector<int> closing;
    };

    std::vector<std::unique_ptr<OpenEditor>> instances;

    for (int row = 0; row < 3; ++row)
        instances.push_back (std::make_unique<OpenEditor> (row));

    for (const auto& [editors, closing] : {Case{2, {0}}, Case{2, {1}}, Case{3, {1, 0}}})
    {
        SCOPED_TRACE (juce::String (editors) + " editors, closing " + juce::String (closing[0]) + " first");

        for (int index = 0; index < editors; ++index)
            ASSERT_TRUE (instances[(size_t) index]->open());

        for (const auto index : closing)
        {
            instances[(size_t) index]->window->close();

            for (int other = 0; other < editors; ++other)
                if (instances[(size_t) other]->isOpen())
                {
                    SCOPED_TRACE ("editor " + juce::String (other));
                    expectRunning (*instances[(size_t) other]);
                }
        }

        for (auto& each : instances)
            each->window.reset();
    }

    instances.clear();
    KestraTest::flushMessages();
}
} // namespace
} // namespace HostedEditorsTests
