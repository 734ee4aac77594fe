/*
 * Tests how an item marked disappearing fades in and out as the pointer hovers items bound to the
 * same parameter. The HoverWindow fixture puts the design on the desktop, replaces the animation
 * clock with its own now value, and moves the pointer through the window's peer. advance moves now
 * forward and runs the label's updater, and the tests call the helper's timerCallback by hand in
 * place of the hide-delay timer firing. HoverItem lets a test hold the fade-out, and it records
 * each item animation it is asked for: true for forward, false for backward. Alpha is read on a 0
 * to 255 scale.
 */
#include "compat/AnimationClock.h"
#include "support/MessagePump.h"
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using KestraTest::TestItem;

/** A label that can hold its fade-out and that records its own hover animations. */
class HoverItem : public TestItem
{
public:
    using TestItem::TestItem;

    // While holdShown is true, the label is kept shown past the hide delay.
    bool preventsFadeOut() const override { return holdShown; }
    bool wantsItemAnimation() const override { return animates; }

    // Logs the direction, then defers to the base implementation, so the animation itself is
    // unchanged.
    compat::AnimatorSetBuilder createItemAnimation (bool forward) override
    {
        itemAnimations.add (forward);
        return GuiItem::createItemAnimation (forward);
    }

    bool holdShown = false;
    bool animates = false;
    juce::Array<bool> itemAnimations;
};

/** A window on the virtual screen with, in a "contents" root: a knob and a second label bound to
    gain on the left, a disappearing label bound to gain and an item bound to mix on the right. The
    pointer is moved through the window's peer, so enter, exit and the component under the mouse
    are JUCE's own; the animation clock is stepped by hand. */
struct HoverWindow : ::testing::Test
{
    HoverWindow()
    {
        f.builder.frameworkContainers = true;
        // Registers Hover so the test's nodes build as HoverItem instances.
        f.builder.registerFactory (
            "Hover",
            [] (Mavrel::MagicGUIBuilder& b, const juce::ValueTree& n) -> std::unique_ptr<Mavrel::GuiItem>
            { return std::make_unique<HoverItem> (b, n); },
            false, {});

        auto root = f.builder.getGuiRootNode();
        root.setProperty ("display", "contents", nullptr);
        knob = f.addNode ("Knob", place (0, 0, {{"parameter", "gain"}}));
        otherGainItem = f.addNode ("Label", place (0, 100, {{"parameter", "gain"}}));
        label = f.addNode ("Hover", place (200, 0, {{"parameter", "gain"}, {"disappearing", true}}));
        // All four items are 100 by 50: the knob at (0,0), the second gain label at (0,100), the
        // disappearing label at (200,0) and the mix item at (200,100). The point (450,350) lies
        // outside every item.
        mixItem = f.addNode ("Hover", place (200, 100, {{"parameter", "mix"}}));

        f.parent.setTopLeftPosition (0, 0);
        f.parent.addToDesktop (0);
        f.parent.setVisible (true);
        f.build();
        EXPECT_TRUE (KestraTest::flushMessages());
        // Starts the pointer well away from the items, so the first move onto one is a real enter.
        moveTo ({450, 350});
    }

    ~HoverWindow() override { f.parent.removeFromDesktop(); }

    static juce::NamedValueSet place (int x, int y, juce::NamedValueSet properties)
    {
        properties.set ("pos-x", x);
        properties.set ("pos-y", y);
        properties.set ("pos-width", 100);
        properties.set ("pos-height", 50);
        return properties;
    }

    HoverItem& hover (const juce::ValueTree& node) const
    {
        // The reference cast throws std::bad_cast if the node's item is not a HoverItem.
        return dynamic_cast<HoverItem&> (*f.builder.getRootItem()->findItemForNode (node));
    }

    Mavrel::GuiItem::AnimationHelper& helper() const { return hover (label).getAnimationHelper(); }

    void moveTo (juce::Point<float> position)
    {
        // Sends a plain mouse move with no buttons through the peer, so JUCE works out enter, exit
        // and the component under the mouse itself.
        f.parent.getPeer()->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, position, {}, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    void moveOnto (const juce::ValueTree& node)
    {
        auto* item = f.builder.getRootItem()->findItemForNode (node);
        // Converts the item's bounds into the parent's space and aims at their centre, for example
        // (250,25) for the label.
        moveTo (f.parent.getLocalArea (item, item->getLocalBounds()).getCentre().toFloat());
    }

    /** Moves the clock on and lets the label's updater advance its fades. */
    void advance (double milliseconds)
    {
        now += milliseconds;
        // The updater reads the overridden clock, so a fade advances by exactly the given
        // milliseconds.
        helper().getUpdater().update();
    }

    int labelAlpha() const { return juce::roundToInt (hover (label).getAlpha() * 255.0f); }

    double now = 1000.0;
    // Declared after now and before f, so the override reads an initialised value and is in place
    // before the design is built.
    compat::AnimationClock::ScopedOverride clock{[this] { return now; }};
    DesignFixture f;
    juce::ValueTree knob, otherGainItem, label, mixItem;
};

TEST_F (HoverWindow, TheGroupRevealsTheLabelAndHidesItHalfASecondAfterLeaving)
{
    EXPECT_EQ (labelAlpha(), 0) << "transparent after configuration";
    EXPECT_TRUE (hover (label).isVisible());
    EXPECT_TRUE (helper().isListeningGlobally());

    moveOnto (knob);
    // A zero step first lets the fade start at the current time. The next 100 ms then lands
    // partway through the 200 ms fade.
    advance (0.0);
    advance (100.0);
    EXPECT_GT (labelAlpha(), 0);
    EXPECT_LT (labelAlpha(), 255);
    advance (100.0);
    EXPECT_EQ (labelAlpha(), 255) << "fully shown 200 ms after entering";

    moveTo ({450, 350});
    // Leaving starts the hide-delay timer rather than a fade.
    EXPECT_TRUE (helper().isTimerRunning());
    advance (250.0);
    advance (250.0);
    EXPECT_EQ (labelAlpha(), 255) << "shown throughout the hide delay";

    helper().timerCallback(); // the tick 500 ms after leaving
    EXPECT_FALSE (helper().isTimerRunning());
    // After the tick, the fade-out runs over 200 ms and is again only partly done at 100 ms.
    advance (0.0);
    advance (100.0);
    EXPECT_GT (labelAlpha(), 0);
    EXPECT_LT (labelAlpha(), 255);
    advance (100.0);
    EXPECT_EQ (labelAlpha(), 0) << "faded out within 200 ms";
}

TEST_F (HoverWindow, MovingWithinTheGroupKeepsTheLabelShown)
{
    moveOnto (knob);
    advance (0.0);
    advance (200.0);

    moveOnto (otherGainItem);
    // The tick finds the pointer on another gain item, so the timer is restarted instead of a fade
    // beginning.
    helper().timerCallback();
    EXPECT_TRUE (helper().isTimerRunning()) << "the pointer is over the group: the timer asks again";
    advance (0.0);
    advance (1000.0);
    EXPECT_EQ (labelAlpha(), 255);

    moveOnto (mixItem);
    // Over the mix item, the pointer is outside the group, so this tick starts the fade-out.
    helper().timerCallback();
    advance (0.0);
    advance (200.0);
    EXPECT_EQ (labelAlpha(), 0) << "an item of another parameter is not in the group";
}

TEST_F (HoverWindow, ReenteringDuringTheDelayDropsThePreparedFadeOut)
{
    moveOnto (knob);
    advance (0.0);
    advance (200.0);
    moveTo ({450, 350});

    // An enter of the group arrives while the fade-out waits; by the tick the pointer has left again.
    auto* knobWidget = &dynamic_cast<TestItem&> (*f.builder.getRootItem()->findItemForNode (knob)).widget;
    // A synthetic enter, sent straight to the helper from the knob's widget, marks the group as
    // entered during the delay. The tick then drops the fade-out and stops the timer.
    helper().mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, knobWidget, knobWidget, juce::Time::getCurrentTime(), {},
                                           juce::Time::getCurrentTime(), 1, false));
    helper().timerCallback();
    EXPECT_FALSE (helper().isTimerRunning());
    advance (0.0);
    advance (500.0);
    EXPECT_EQ (labelAlpha(), 255) << "the prepared fade-out never starts";
}

TEST_F (HoverWindow, NeitherTheTransparentLabelNorADisabledOneIsRevealed)
{
    // The label starts transparent, and hovering the label itself does not reveal it.
    moveOnto (label);
    advance (0.0);
    advance (300.0);
    EXPECT_EQ (labelAlpha(), 0) << "hovering the transparent label itself";

    moveTo ({450, 350});
    // Disabling hides the item outright, and a later hover over the group leaves its alpha at 0.
    hover (label).setEnabled (false);
    EXPECT_FALSE (hover (label).isVisible());
    moveOnto (knob);
    advance (0.0);
    advance (300.0);
    EXPECT_EQ (labelAlpha(), 0) << "a disabled disappearing item stays hidden";
}

TEST_F (HoverWindow, PreventsFadeOutHoldsTheLabelUntilTheFirstTickAfterItTurnsFalse)
{
    hover (label).holdShown = true;
    moveOnto (knob);
    advance (0.0);
    advance (200.0);
    moveTo ({450, 350});

    // Both ticks while held keep the label shown and the timer running.
    helper().timerCallback();
    helper().timerCallback();
    advance (0.0);
    advance (1000.0);
    EXPECT_EQ (labelAlpha(), 255);
    EXPECT_TRUE (helper().isTimerRunning());

    hover (label).holdShown = false;
    // The first tick after holdShown turns false starts the fade-out, which ends within 200 ms.
    helper().timerCallback();
    advance (0.0);
    advance (200.0);
    EXPECT_EQ (labelAlpha(), 0);
}

TEST_F (HoverWindow, ItemAnimationsRunForwardOnEnterAndBackwardOnLeave)
{
    auto& animated = hover (label);
    animated.animates = true;
    // Rebinding lets the helper pick up that wantsItemAnimation now returns true.
    animated.rebindParameter();

    moveOnto (knob);
    EXPECT_EQ (animated.itemAnimations, juce::Array<bool> ({true}));
    moveTo ({450, 350});
    // The backward animation is requested the moment the pointer leaves, with no timer tick in
    // between.
    EXPECT_EQ (animated.itemAnimations, juce::Array<bool> ({true, false})) << "without delay";

    // Entering and leaving the animated label itself adds no entries.
    moveOnto (label);
    moveTo ({450, 350});
    EXPECT_EQ (animated.itemAnimations.size(), 2) << "the item itself does not start its animation";
}

TEST_F (HoverWindow, EditModeStopsListeningAndShowsTheLabel)
{
    // Edit mode detaches the global listener and shows the label at full alpha. Leaving edit mode
    // restores both the listening and the transparent state.
    f.builder.setEditMode (true);
    EXPECT_FALSE (helper().isListeningGlobally());
    EXPECT_EQ (labelAlpha(), 255) << "the edit-mode alpha";

    moveOnto (knob);
    moveTo ({450, 350});
    // No hide timer starts while the helper is not listening.
    EXPECT_FALSE (helper().isTimerRunning());

    f.builder.setEditMode (false);
    EXPECT_TRUE (helper().isListeningGlobally());
    EXPECT_EQ (labelAlpha(), 0);
}
} // namespace
