/*
 * Exercises the button that toggles a module node's oversampling-enable parameter and offers the
 * oversampling filter menu. A click must write the parameter inside one begin/end gesture, while
 * changes made elsewhere reach the button through the message loop without being written back. The
 * icon is checked pixel by pixel at several sizes. Menu choices go through a static handler
 * holding a weak reference, so a choice after the button is gone does nothing. The fixture keeps
 * the switcher's updater thread from starting on its own, so a rebuild stays pending until a test
 * runs a pass itself.
 */
#include "modules/host/ui/OversamplingEnabledButton.h"
#include "common/ModuleTypeVocabulary.h"
#include "support/MessagePump.h"
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::TestModuleNode;
using Tessavon::FxRack::OversamplingEnabledButton;

namespace
{
/** Records the gestures and values that reach a parameter, in order. */
struct ParameterRecorder : juce::AudioProcessorParameter::Listener
{
    // Values are recorded as text so the whole sequence compares as one string array.
    void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::StringArray events;
};

// Paints the whole button into a transparent image of its own size and reads one pixel; unpainted
// pixels have alpha 0.
juce::Colour pixelOf (OversamplingEnabledButton& button, int x, int y)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintEntireComponent (g, true);
    return image.getPixelAt (x, y);
}

class OversamplingEnabledButtonTest : public ::testing::Test
{
protected:
    // TearDown restores automatic starts so later tests are unaffected.
    void SetUp() override { QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false); }
    void TearDown() override { QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (true); }

    TestModuleNode node{ModuleTypes::compressorTypeId};
};
} // namespace

TEST_F (OversamplingEnabledButtonTest, AClickSetsTheParameterInsideOneGesture)
{
    OversamplingEnabledButton button (node);
    EXPECT_EQ (button.getName(), "Enable Oversampling");
    EXPECT_TRUE (button.getTooltip().startsWith ("Enable Oversampling - this enables oversampling for the module."));
    EXPECT_FALSE (button.getToggleState());

    ParameterRecorder recorder;
    node.getOversamplingEnableParameter()->addListener (&recorder);
    button.triggerClick();
    // The toggle state follows the parameter asynchronously, so messages are pumped until it
    // flips.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return button.getToggleState(); }));

    // Exactly one gesture wraps exactly one write.
    EXPECT_EQ (recorder.events, juce::StringArray ("begin", "value 1", "end"));
    EXPECT_TRUE (node.getOversamplingEnableParameter()->isEnabled());
    node.getOversamplingEnableParameter()->removeListener (&recorder);
}

TEST_F (OversamplingEnabledButtonTest, ChangesFromOtherThreadsUpdateTheButtonWithoutAClick)
{
    OversamplingEnabledButton button (node);
    ParameterRecorder recorder;
    auto* enable = node.getOversamplingEnableParameter();
    enable->addListener (&recorder);

    // The write comes from another thread; the button picks it up only once messages are pumped.
    std::thread automation ([enable] { enable->setValueNotifyingHost (1.0f); });
    automation.join();
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return button.getToggleState(); }));

    // No gesture: clicked never ran, so nothing was written back.
    EXPECT_EQ (recorder.events, juce::StringArray ("value 1"));

    // A change posted while the button is destroyed reaches nothing.
    auto doomed = std::make_unique<OversamplingEnabledButton> (node);
    // The change is posted while doomed exists and delivered after it is destroyed, so that update
    // must reach nothing. The surviving button still ends up showing 0.
    std::thread late ([enable] { enable->setValueNotifyingHost (0.0f); });
    late.join();
    doomed.reset();
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (button.getToggleState());
    enable->removeListener (&recorder);
}

TEST_F (OversamplingEnabledButtonTest, TheIconFollowsTheParameterAndFitsTheButton)
{
    OversamplingEnabledButton button (node);
    const auto grey = juce::Colours::lightgrey;
    const auto green = juce::Colours::green;

    // A pin runs from (8, 4) to (8, 8); the chip body's inside stays empty.
    button.setBounds (0, 0, 30, 30);
    // At 30 x 30 the icon is drawn unscaled: (8, 6) lies on a pin and (11, 11) inside the chip
    // body.
    EXPECT_EQ (pixelOf (button, 8, 6), grey);
    EXPECT_EQ (pixelOf (button, 11, 11).getAlpha(), 0);

    node.getOversamplingEnableParameter()->setValueNotifyingHost (1.0f);
    // Painting reads the parameter directly, so the pin turns green with no message pumping.
    EXPECT_EQ (pixelOf (button, 8, 6), green);

    // Larger: drawn at 30 x 30 in the centre. Smaller: scaled down uniformly.
    button.setBounds (0, 0, 60, 60);
    // At 60 x 60 the 30 x 30 icon is offset by (60 - 30) / 2 = 15 on both axes, which leaves the
    // old pin position empty.
    EXPECT_EQ (pixelOf (button, 15 + 8, 15 + 6), green);
    EXPECT_EQ (pixelOf (button, 8, 6).getAlpha(), 0);

    button.setBounds (0, 0, 60, 15);
    // At 60 x 15 the icon shrinks to half size and is centred about x = 30 - 7, so pin point (8,
    // 6) lands at (30 - 7 + 4, 3); only the green channel is compared.
    EXPECT_EQ (pixelOf (button, 30 - 7 + 4, 3).getGreen(), green.getGreen());
    EXPECT_EQ (pixelOf (button, 8, 6).getAlpha(), 0);

    // With zero width, paintButton is called directly into a one-pixel-wide image and must draw
    // nothing there.
    button.setBounds (0, 0, 0, 30);
    juce::Image image (juce::Image::ARGB, 1, 30, true);
    juce::Graphics g (image);
    button.paintButton (g, false, false);
    EXPECT_EQ (image.getPixelAt (0, 6).getAlpha(), 0);
}

TEST_F (OversamplingEnabledButtonTest, TheFilterMenuTicksTheCurrentFilterAndAChoiceRebuildsOnce)
{
    auto button = std::make_unique<OversamplingEnabledButton> (node);
    auto* switcher = node.getOversamplingSwitcher();

    // Lists each menu item's text, marking section headers and the ticked item.
    auto ticks = [&]
    {
        juce::StringArray result;
        const auto menu = button->createFilterMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.add (item.text + (item.isSectionHeader ? " [header]" : "") + (item.isTicked ? " [ticked]" : ""));
        }

        return result;
    };

    EXPECT_EQ (ticks(),
               juce::StringArray ("Oversampling Filter [header]", "Polyphase (IIR, low latency / CPU) [ticked]",
                                  "Linear Phase (FIR, high latency / CPU)"));

    const juce::WeakReference<OversamplingEnabledButton> weak (button.get());
    // Item id 0, and a choice of the filter already in use, schedule no rebuild.
    OversamplingEnabledButton::filterMenuItemChosen (weak, 0);
    OversamplingEnabledButton::filterMenuItemChosen (weak, OversamplingEnabledButton::polyphaseItemId);
    EXPECT_FALSE (switcher->isRebuildPending());

    // Choosing linear phase sets filter type 0 and leaves a rebuild pending until a pass runs.
    OversamplingEnabledButton::filterMenuItemChosen (weak, OversamplingEnabledButton::linearPhaseItemId);
    EXPECT_EQ (switcher->getFilterType(), 0);
    EXPECT_TRUE (switcher->isRebuildPending());
    EXPECT_EQ (ticks()[2], "Linear Phase (FIR, high latency / CPU) [ticked]");

    // The same choice again, or a choice after the button has gone: nothing.
    switcher->getUpdaterThread().runPass();
    OversamplingEnabledButton::filterMenuItemChosen (weak, OversamplingEnabledButton::linearPhaseItemId);
    EXPECT_FALSE (switcher->isRebuildPending());

    button.reset();
    // With the button destroyed the weak reference is null, so the choice is dropped and the
    // filter type stays 0.
    OversamplingEnabledButton::filterMenuItemChosen (weak, OversamplingEnabledButton::polyphaseItemId);
    EXPECT_EQ (switcher->getFilterType(), 0);
    EXPECT_FALSE (switcher->isRebuildPending());
}
