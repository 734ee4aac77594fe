/*
 * Exercises the show, countdown and fade cycle of DisappearingSliderLabel through mouse events on
 * its slider and on the label itself. The fixture wires counters to onShown, onFadeOutStarted and
 * onHidden. The countdown is stepped by calling timerCallback by hand. The fade runs on the
 * message loop, and tests wait for it by pumping messages.
 */
#include "widgets/DisappearingSliderLabel.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using namespace KestraTest;

namespace
{
struct FadingLabel : ::testing::Test
{
    FadingLabel()
    {
        label.setBounds (0, 0, 80, 20);
        label.onShown = [this] { ++shownCalls; };
        label.onFadeOutStarted = [this] { ++fadeStarts; };
        label.onHidden = [this] { ++hiddenCalls; };
    }

    void hoverSlider (bool isOver)
    {
        if (isOver)
            slider.mouseEnter (mouseEventAtCentre (slider));
        else
            slider.mouseExit (mouseEventAtCentre (slider));
    }

    /** Leaves the slider and ticks the countdown by hand until the fade starts. */
    int ticksUntilTheFadeStarts()
    {
        hoverSlider (false);
        // Ticks count from 1, and -1 means no fade began within 100 ticks, which fails any
        // expected count.
        for (int tick = 1; tick <= 100; ++tick)
        {
            label.timerCallback();
            if (label.animator.isAnimating())
                return tick;
        }
        return -1;
    }

    QZ::ThreadSafeSlider slider{"Gain"};
    QZ::DisappearingSliderLabel label{slider, 700, false, nullptr};
    int shownCalls = 0, fadeStarts = 0, hiddenCalls = 0;
};
} // namespace

TEST_F (FadingLabel, HoveringTheSliderShowsTheLabelAtOnce)
{
    EXPECT_EQ (label.getAlpha(), 0.0f);
    EXPECT_FALSE (label.shown);

    hoverSlider (true);

    EXPECT_EQ (label.getAlpha(), 1.0f);
    EXPECT_TRUE (label.shown);
    EXPECT_EQ (shownCalls, 1);
}

TEST_F (FadingLabel, FadeStartsOnTheTwentyThirdTickAndHidesTheLabelWhenItEnds)
{
    hoverSlider (true);

    // Starting the fade does not hide the label; shown stays true until the fade ends and onHidden
    // fires.
    EXPECT_EQ (ticksUntilTheFadeStarts(), 23);
    EXPECT_EQ (fadeStarts, 1);
    EXPECT_TRUE (label.shown);

    const auto fadeStart = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return hiddenCalls > 0; }, 3000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - fadeStart, 140.0) << "the fade lasts 150 ms";
    EXPECT_EQ (label.getAlpha(), 0.0f);
    EXPECT_FALSE (label.shown);
    EXPECT_EQ (hiddenCalls, 1);
}

TEST_F (FadingLabel, AShowDuringTheFadeKeepsTheLabelShown)
{
    hoverSlider (true);
    ASSERT_EQ (ticksUntilTheFadeStarts(), 23);

    // Hovering again during the fade stops the animator at once and counts as a second show,
    // though the label never stopped being shown.
    hoverSlider (true);
    EXPECT_FALSE (label.animator.isAnimating());
    pumpMessagesFor (250); // longer than the 150 ms fade: nothing may fade meanwhile

    EXPECT_EQ (label.getAlpha(), 1.0f);
    EXPECT_TRUE (label.shown);
    EXPECT_EQ (hiddenCalls, 0);
    EXPECT_EQ (shownCalls, 2);
}

TEST_F (FadingLabel, MovingFromTheSliderOntoTheVisibleLabelCancelsTheCountdown)
{
    hoverSlider (true);
    hoverSlider (false);
    // Entering the label while it is still opaque marks it hovered and stops the countdown that
    // leaving the slider began.
    label.mouseEnter (mouseEventAtCentre (label));

    // The countdown would have started the fade after about 760 ms.
    pumpMessagesFor (1000);
    EXPECT_EQ (fadeStarts, 0);
    EXPECT_EQ (label.getAlpha(), 1.0f);
    EXPECT_TRUE (label.hovered);
}

TEST_F (FadingLabel, EnteringTheTransparentLabelDoesNotShowIt)
{
    // At alpha 0 the label does not react to being entered.
    label.mouseEnter (mouseEventAtCentre (label));

    EXPECT_EQ (label.getAlpha(), 0.0f);
    EXPECT_FALSE (label.shown);
    EXPECT_EQ (shownCalls, 0);
}

TEST_F (FadingLabel, ADisabledLabelNeverShows)
{
    // Disabling blocks both routes to showing: hovering the slider and entering the label.
    label.setEnabled (false);

    hoverSlider (true);
    label.mouseEnter (mouseEventAtCentre (label));
    hoverSlider (false);

    EXPECT_EQ (label.getAlpha(), 0.0f);
    EXPECT_FALSE (label.shown);
    EXPECT_EQ (shownCalls, 0);
}

TEST (DisappearingSliderLabel, ALabelDestroyedBeforeItsSliderIsNotReachedByLaterHovers)
{
    QZ::ThreadSafeSlider slider ("Gain");
    {
        QZ::DisappearingSliderLabel label (slider, 700, false, nullptr);
        // While the label exists the slider holds two hover observers; once the block closes,
        // later slider events must not reach the destroyed label.
        EXPECT_EQ (slider.hoverObservers.size(), 2);
    }

    slider.mouseEnter (mouseEventAtCentre (slider));
    slider.mouseExit (mouseEventAtCentre (slider));
    EXPECT_TRUE (flushMessages());
}
