/*
 * Checks the waiting overlay. Three rings each turn by their own fixed step per timer tick inside
 * a square inset 10 pixels from the component's edges. show works at once on the message thread,
 * starting a 33 ms timer. From another thread the call is posted, and a post that arrives after
 * the overlay was deleted does nothing.
 */
#include "installer/frame/WaitingOverlay.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

TEST (WaitingOverlay, RingsTurnByTheirOwnStepsInASeventyOnePixelSquare)
{
    QZ::WaitingOverlay overlay;
    overlay.setSize (91, 91);
    // A 91-pixel square minus 10 on each side leaves 71.
    EXPECT_EQ (overlay.getAnimationArea(), juce::Rectangle<float> (10.0f, 10.0f, 71.0f, 71.0f));

    const auto twoPi = juce::MathConstants<float>::twoPi;

    // Ring 0 turns back from 0, so its first step wraps to a full turn.
    overlay.timerCallback();
    EXPECT_FLOAT_EQ (overlay.getRingAngle (0), twoPi);
    EXPECT_FLOAT_EQ (overlay.getRingAngle (1), 0.055f);
    EXPECT_FLOAT_EQ (overlay.getRingAngle (2), 0.03f);

    const float steps[]{-0.075f, 0.055f, 0.03f};

    // Over 40 ticks ring 0 falls by 3.0 from two pi and ring 1 rises by 2.2, neither crossing a
    // wrap, so each difference equals its step.
    for (int tick = 0; tick < 40; ++tick)
    {
        float before[3];

        for (int ring = 0; ring < 3; ++ring)
            before[ring] = overlay.getRingAngle (ring);

        overlay.timerCallback();

        for (int ring = 0; ring < 3; ++ring)
            EXPECT_NEAR (overlay.getRingAngle (ring) - before[ring], steps[ring], 1.0e-5f)
                << "ring " << ring << " tick " << tick;
    }
}

TEST (WaitingOverlay, ShowStartsItOnTheMessageThreadAndAPostForADeletedOverlayDoesNothing)
{
    QZ::WaitingOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.hasCentreMark());

    overlay.show ("Working", false);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isTimerRunning());
    // 33 ms between frames is about 30 per second.
    EXPECT_EQ (overlay.getTimerInterval(), 33);
    EXPECT_EQ (overlay.getMessage(), "Working");
    EXPECT_FALSE (overlay.isDimmingBackground());

    overlay.deleteCentreMark();
    EXPECT_FALSE (overlay.hasCentreMark());

    // From another thread the call is posted.
    auto posted = std::make_unique<QZ::WaitingOverlay>();
    // The thread is joined, yet the overlay stays hidden until the posted message is pumped.
    std::thread ([&posted] { posted->show ("Later", true); }).join();
    EXPECT_FALSE (posted->isVisible());
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&posted] { return posted->isVisible(); }, 10000));
    EXPECT_TRUE (posted->isDimmingBackground());
    EXPECT_EQ (posted->getMessage(), "Later");

    auto deleted = std::make_unique<QZ::WaitingOverlay>();
    std::thread ([&deleted] { deleted->show ("Gone", true); }).join();
    // Deleted before its posted message runs. Flushing must then complete without touching the
    // freed overlay.
    deleted.reset();
    EXPECT_TRUE (KestraTest::flushMessages());
}
