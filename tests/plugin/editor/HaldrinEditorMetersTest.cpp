#include "canvas/CanvasBuilder.h"
#include "canvas/plots/MeterComponentBase.h"
#include "canvas/plots/MeterValueBoxDisplayComponent.h"
#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace HaldrinEditorMetersTests
{
namespace
{
using Tessavon::HaldrinEditor;
using Tessavon::HaldrinProcessor;
using Tessavon::Pellomir::MeterComponentBase;
using Tessavon::Pellomir::MeterValueBoxDisplayComponent;

/** The plug-in prepared for 512-sample blocks at 48 kHz with the shipped editor open. */
struct MeterScene
{
    MeterScene()
    {
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<HaldrinEditor> (
            processor, processor.getFxRack()->getParameterManager().getCanvasState(), shared);
        editor->setSize (755, 301);
        EXPECT_TRUE (KestraTest::flushMessages());
    }

    ~MeterScene()
    {
        editor.reset();
        processor.releaseResources();
    }

    template <typename Item>
    Item* find (const juce::String& id)
    {
        auto* root = editor->getBuilder()->getRootItem();
        auto* item = root != nullptr ? root->findItemWithId (id) : nullptr;
        return dynamic_cast<Item*> (item);
    }

    QZ::Meters::ValueBoxDisplay& box (const juce::String& group)
    {
        auto* item = find<MeterValueBoxDisplayComponent> ("LVL." + group + ".value");
        EXPECT_NE (item, nullptr) << group;
        EXPECT_NE (item->getDisplay(), nullptr) << group;
        return *item->getDisplay();
    }

    MeterComponentBase& meter (const juce::String& group)
    {
        auto* item = find<MeterComponentBase> ("LVL." + group + ".meter");
        EXPECT_NE (item, nullptr) << group;
        return *item;
    }

    /** Plays a 1 kHz sine of the peak (silence for 0) for that long at the pace of real time (calling
        afterEachBlock once the message thread has run after each block), the
        message thread ticking the displays between the blocks as it does while a host plays. */
    void play (float peak, double seconds, const std::function<void()>& afterEachBlock = {})
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        const auto blocks = (int) std::ceil (seconds * 48000.0 / 512.0);
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                const auto angle = juce::MathConstants<double>::twoPi * 1000.0 * (double) phase++ / 48000.0;
                block.setSample (0, i, peak * (float) std::sin (angle));
                block.setSample (1, i, peak * (float) std::sin (angle));
            }

            processor.processBlock (block, midi);
            const auto due = start + (b + 1) * 512.0 * 1000.0 / 48000.0;
            // Paces the blocks at the rate of real time, as the displays' ticks expect.
            KestraTest::pumpMessagesFor (juce::jmax (1, (int) (due - juce::Time::getMillisecondCounterHiRes())));

            if (afterEachBlock)
                afterEachBlock();
        }
    }

    HaldrinProcessor processor;
    Tessavon::HaldrinEditorState shared{Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize};
    std::unique_ptr<HaldrinEditor> editor;
    juce::int64 phase = 0;
};

//==============================================================================
TEST (HaldrinEditorMeters, ASineOfAQuarterReadsMinus12dBInAndLightsOut)
{
    MeterScene scene;
    EXPECT_EQ (scene.box ("GR").text, "00.00");

    // The read-out stands at the level between the displays' ticks and falls after; the highest of
    // the last blocks' readings is the level.
    scene.play (0.25f, 0.4);
    auto highest = -100.0f;
    scene.play (0.25f, 0.1, [&] { highest = juce::jmax (highest, scene.box ("IN").value); });
    EXPECT_NEAR (highest, -12.04f, 0.3f);
    EXPECT_GT (scene.meter ("OUT").getDisplay().getShownLevelDb (0), -40.0f);
    EXPECT_GT (scene.meter ("OUT").getDisplay().getShownLevelDb (1), -40.0f);

    scene.play (0.0f, 2.0);
    KestraTest::pumpMessagesUntil ([&] { return scene.box ("IN").text == "-64.00"; }, 5000);
    EXPECT_EQ (scene.box ("IN").text, "-64.00");

    for (const auto* group : {"IN", "GR", "OUT"})
        EXPECT_EQ (scene.meter (group).getWarningOverlay(), nullptr) << group;
}

TEST (HaldrinEditorMeters, TheLowestThresholdReducesTheGainByAtLeast3dB)
{
    MeterScene scene;
    KestraTest::findMacro (scene.processor, 12)->setValueNotifyingHost (0.0f);
    scene.play (0.25f, 0.4);
    auto deepest = 0.0f;
    scene.play (0.25f, 0.1, [&] { deepest = juce::jmin (deepest, scene.box ("GR").value); });
    EXPECT_LE (deepest, -3.0f);
    EXPECT_TRUE (scene.box ("GR").text.startsWith ("-")) << scene.box ("GR").text;
    EXPECT_LT (scene.meter ("GR").getDisplay().getShownLevelDb (0), 0.0f);
}
} // namespace
} // namespace HaldrinEditorMetersTests
