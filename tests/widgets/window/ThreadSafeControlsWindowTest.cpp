/*
 * Checks two thread-safe controls on the desktop. A right press should only repaint a slider,
 * without moving it, and should set and clear its pressed flag. A button clicked with Ctrl and
 * Command held should get the press but not the release. A look and feel that counts linear-slider
 * paints lets the slider test wait for a real repaint. The button test records every press
 * notification its observers receive.
 */
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "widgets/ThreadSafeButton.h"
#include "widgets/ThreadSafeSlider.h"

#include <gtest/gtest.h>

using namespace KestraTest;

namespace
{
struct CountingLookAndFeel : juce::LookAndFeel_V4
{
    // Counts each paint, then draws as the stock look and feel does.
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override
    {
        ++sliderPaints;
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
    }

    int sliderPaints = 0;
};

/** Shows the component in a window of its own. */
void showOnDesktop (juce::Component& component)
{
    component.setBounds (100, 100, 200, 30);
    component.addToDesktop (0);
    component.setVisible (true);
}
} // namespace

TEST (ThreadSafeControlsWindow, ARightPressRepaintsTheSliderWithoutMovingIt)
{
    CountingLookAndFeel lookAndFeel;
    QZ::ThreadSafeSlider slider{"Gain"};
    slider.setLookAndFeel (&lookAndFeel);
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (50.0, juce::dontSendNotification);
    showOnDesktop (slider);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return lookAndFeel.sliderPaints > 0; }));
    // Paints left over from showing the window finish before the baseline count is taken.
    ASSERT_TRUE (flushMessages());

    const auto paintsBefore = lookAndFeel.sliderPaints;
    // The press lands at x = 5, near the slider's left end, where a left press could move the
    // value; a right press must leave it at 50.
    slider.mouseDown (mouseEvent (slider, {5.0f, 15.0f}, rightButton));

    EXPECT_TRUE (slider.pressed);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return lookAndFeel.sliderPaints > paintsBefore; }, 2000));
    EXPECT_EQ (slider.getValue(), 50.0);

    slider.mouseUp (mouseEvent (slider, {5.0f, 15.0f}, rightButton));
    EXPECT_FALSE (slider.pressed);
    // Detaches the local look and feel from the slider before the test's locals are destroyed.
    slider.setLookAndFeel (nullptr);
}

TEST (ThreadSafeControlsWindow, AButtonPressedWithCtrlAndCommandNeverSeesItsRelease)
{
    QZ::ThreadSafeButton button{"Oversampling"};
    showOnDesktop (button);
    std::vector<bool> presses;
    // Each notification records whether the button was going down or up.
    button.pressObservers.add ([&] (bool isDown, juce::ModifierKeys) { presses.push_back (isDown); });

    // A plain click reaches the button, which toggles.
    button.mouseDown (mouseEventAtCentre (button, leftButton));
    button.mouseUp (mouseEventAtCentre (button, leftButton));
    // A plain click toggles the button on and leaves it up.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FALSE (button.isDown());

    button.mouseDown (mouseEventAtCentre (button, leftWithCtrlAndCommand));
    EXPECT_TRUE (button.isDown()) << "the press reaches the button";
    button.mouseUp (mouseEventAtCentre (button, leftWithCtrlAndCommand));

    // The Ctrl and Command release never arrives, so the button stays down while its pressed flag
    // is clear.
    EXPECT_TRUE (button.isDown()) << "the release does not";
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FALSE (button.pressed);
    // The plain click gives a press and a release, and the Ctrl and Command click gives only a
    // press: true, false, true.
    EXPECT_EQ (presses, (std::vector<bool>{true, false, true}));
}
