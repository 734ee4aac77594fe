/*
 * Tests the slider and button wrappers. They mirror hover and press state in atomic flags, report
 * mouse events to observer lists, and answer bounds and enablement queries through a shared
 * control interface. SliderFixture gives a 0 to 100 slider with step 1, sitting at 50 in a 200 x
 * 30 area. A press at its left end therefore moves it clearly towards the minimum.
 */
#include "support/MouseEvents.h"
#include "widgets/ThreadSafeButton.h"
#include "widgets/ThreadSafeSlider.h"

#include <gtest/gtest.h>

using namespace KestraTest;

namespace
{
struct SliderFixture : ::testing::Test
{
    SliderFixture()
    {
        slider.setRange (0.0, 100.0, 1.0);
        slider.setValue (50.0, juce::dontSendNotification);
        slider.setBounds (0, 0, 200, 30);
    }

    QZ::ThreadSafeSlider slider{"Gain"};
};
} // namespace

TEST_F (SliderFixture, HoverObserversSeeEnterThenExitWithTheFlagAlreadySet)
{
    std::vector<std::pair<bool, bool>> seen; // (argument, hovered flag at the call)
    // Records the flag as it is seen inside the observer, to check that it is set before observers
    // run on enter and cleared before they run on exit.
    slider.hoverObservers.add ([&] (bool isOver) { seen.emplace_back (isOver, slider.hovered.load()); });

    slider.mouseEnter (mouseEventAtCentre (slider));
    EXPECT_TRUE (slider.hovered);
    slider.mouseExit (mouseEventAtCentre (slider));

    EXPECT_EQ (seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}));
    EXPECT_FALSE (slider.hovered);
}

TEST_F (SliderFixture, OnlyALeftPressWithoutCtrlAndCommandMovesTheSliderAndReachesThePressObservers)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys modifiers;
        bool qualifies;
    };
    // A right press, or a left press held with both ctrl and command, still sets the pressed flag.
    // It neither moves the slider nor reaches the observers.
    const Case cases[] = {
        {"left", leftButton, true},
        {"right", rightButton, false},
        {"left with ctrl and command", leftWithCtrlAndCommand, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setValue (50.0, juce::dontSendNotification);
        // Earlier passes' observers captured that pass's local vectors by reference. They are
        // removed before those locals are used again.
        slider.pressObservers.clear();

        std::vector<std::pair<bool, double>> seen; // (argument, slider value at the call)
        juce::ModifierKeys seenModifiers;
        slider.pressObservers.add (
            [&] (bool isDown, juce::ModifierKeys modifiers)
            {
                seen.emplace_back (isDown, slider.getValue());
                seenModifiers = modifiers;
            });

        // A press at the left end of a horizontal slider drags it towards its minimum.
        slider.mouseDown (mouseEvent (slider, {5.0f, 15.0f}, c.modifiers));
        EXPECT_TRUE (slider.pressed);
        const auto valueWhilePressed = slider.getValue();
        slider.mouseUp (mouseEvent (slider, {5.0f, 15.0f}, c.modifiers));
        EXPECT_FALSE (slider.pressed);

        if (c.qualifies)
        {
            EXPECT_LT (valueWhilePressed, 10.0);
            ASSERT_EQ (seen.size(), 2u);
            EXPECT_TRUE (seen[0].first);
            // The value recorded at the down call equals the value read after mouseDown, so the
            // slider has moved before the observers run.
            EXPECT_EQ (seen[0].second, valueWhilePressed) << "the slider handles the press before the observers";
            EXPECT_FALSE (seen[1].first);
            // The modifiers of the last call reach the observer, and here they still show the left
            // button.
            EXPECT_TRUE (seenModifiers.isLeftButtonDown());
        }
        else
        {
            EXPECT_EQ (valueWhilePressed, 50.0);
            EXPECT_TRUE (seen.empty());
        }
    }
}

TEST_F (SliderFixture, WheelObserversBracketTheValueChange)
{
    std::vector<std::pair<bool, double>> seen;
    // Each wheel move calls the observers twice: once with true before the value changes, and once
    // with false after it.
    slider.wheelObservers.add ([&] (juce::MouseWheelDetails, bool before)
                               { seen.emplace_back (before, slider.getValue()); });

    slider.mouseWheelMove (mouseEventAtCentre (slider), wheelStep());

    ASSERT_EQ (seen.size(), 2u);
    EXPECT_TRUE (seen[0].first);
    EXPECT_EQ (seen[0].second, 50.0);
    EXPECT_FALSE (seen[1].first);
    EXPECT_GT (seen[1].second, 50.0);
    // A wheel move sets neither the pressed flag nor the hovered flag.
    EXPECT_FALSE (slider.pressed);
    EXPECT_FALSE (slider.hovered);
}

TEST (ThreadSafeControls, QueriesAnswerForTheControlInItsParent)
{
    QZ::ThreadSafeSlider slider{"Threshold"};
    QZ::ThreadSafeButton button{"Oversampling"};
    // Each control is paired with the same object seen as a plain component, so it can be placed
    // and resized through the component interface.
    std::vector<std::pair<QZ::ThreadSafeComponent*, juce::Component*>> controls{{&slider, &slider}, {&button, &button}};

    // The name given to the button is not used as its text. It is reported only as the component
    // name.
    EXPECT_EQ (button.getButtonText(), juce::String());
    EXPECT_EQ (slider.getComponentName(), "Threshold");
    EXPECT_EQ (button.getComponentName(), "Oversampling");

    for (auto [control, component] : controls)
    {
        juce::Component parent;
        parent.addAndMakeVisible (*component);
        component->setBounds (10, 20, 100, 30);

        // The bounds are reported relative to the parent.
        EXPECT_EQ (control->getComponentBounds(), juce::Rectangle<int> (10, 20, 100, 30));
        EXPECT_TRUE (control->isComponentEnabled());
        parent.setEnabled (false);
        // Disabling only the parent is enough to make the control report itself as disabled.
        EXPECT_FALSE (control->isComponentEnabled());
        // The control outlives this loop's parent, so it is detached before the parent is
        // destroyed.
        parent.removeChildComponent (component);
    }
}

TEST (ThreadSafeControls, ButtonCallsPressObserversOnEveryPressAndTakesTheWholeBounds)
{
    QZ::ThreadSafeButton button{"Oversampling"};
    button.setBounds (0, 0, 20, 20);
    std::vector<bool> presses;
    button.pressObservers.add ([&] (bool isDown, juce::ModifierKeys) { presses.push_back (isDown); });
    int wheelCalls = 0;
    button.wheelObservers.add ([&] (juce::MouseWheelDetails, bool) { ++wheelCalls; });

    button.mouseDown (mouseEventAtCentre (button, rightButton));
    button.mouseUp (mouseEventAtCentre (button, rightButton));
    button.mouseDown (mouseEventAtCentre (button, leftWithCtrlAndCommand));
    EXPECT_TRUE (button.pressed);
    button.mouseUp (mouseEventAtCentre (button, leftWithCtrlAndCommand));
    // Wheel moves are never passed to a button's observers, as the zero count below shows.
    button.mouseWheelMove (mouseEventAtCentre (button), wheelStep());

    EXPECT_EQ (presses, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE (button.pressed);
    EXPECT_EQ (wheelCalls, 0);
    // The corners (0, 0) and (19, 19) both hit, so the whole 20 x 20 area responds.
    EXPECT_TRUE (button.hitTest (0, 0));
    EXPECT_TRUE (button.hitTest (19, 19));
}
