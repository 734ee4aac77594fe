/*
 * Tests MouseLambdas, which passes each mouse callback to its own optional function member and can
 * attach itself to components. eventOn builds a plain event at (1, 1) on a component, using the
 * desktop's main mouse source.
 */
#include "design/MouseLambdas.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::MouseLambdas;

// The event's source and target are both the given component, with a click count of 1 and no drag.
juce::MouseEvent eventOn (juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> position (1.0f, 1.0f);
    return {source,
            position,
            juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            juce::Time(),
            position,
            juce::Time(),
            1,
            false};
}

TEST (MouseLambdas, EachEventRunsOnlyItsOwnFunction)
{
    juce::Component label;
    MouseLambdas lambdas;
    juce::StringArray calls;
    lambdas.onMouseEnter = [&] (const juce::MouseEvent&) { calls.add ("enter"); };
    lambdas.onMouseExit = [&] (const juce::MouseEvent&) { calls.add ("exit"); };
    lambdas.onMouseDown = [&] (const juce::MouseEvent& e) { calls.add ("down:" + e.eventComponent->getName()); };
    label.setName ("label");

    const auto event = eventOn (label);
    lambdas.mouseMove (event); // no function set: nothing happens
    lambdas.mouseEnter (event);
    lambdas.mouseDown (event);
    lambdas.mouseUp (event);
    lambdas.mouseExit (event);

    // mouseUp has no function set either, so only the three set functions leave entries.
    EXPECT_EQ (calls.joinIntoString (" "), "enter down:label exit");
}

// Run under the address sanitizer these catch a listener left behind on either side.
TEST (MouseLambdas, OutlivesOrPrecedesItsComponentsSafely)
{
    auto lambdas = std::make_unique<MouseLambdas>();
    auto first = std::make_unique<juce::Component>();
    juce::Component second;
    lambdas->attachTo (*first);
    // Attaching twice to the same component, then to another.
    lambdas->attachTo (*first);
    lambdas->attachTo (second);

    // The first component is destroyed while the lambdas may still be registered on it.
    first.reset(); // forgotten, not touched again
    lambdas->detach();
    lambdas->attachTo (second);
    lambdas.reset(); // leaves the surviving component
    // Changing the surviving component after the lambdas are destroyed touches whatever of them it
    // still holds.
    second.setBounds (0, 0, 10, 10);
}
} // namespace
