/*
 * Builds synthetic mouse events and wheel steps for calling component handlers directly. Each
 * event has the component as both its originator and its target, with the down position and time
 * equal to the event's own.
 */
#include "support/MouseEvents.h"

namespace KestraTest
{
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                             int numberOfClicks, bool wasDragged)
{
    // Wheel handlers ignore a second event with the same time.
    static juce::int64 lastTime = 0;
    // The time is kept strictly increasing: two calls within the same millisecond 1000 get 1000
    // and 1001.
    lastTime = juce::jmax (lastTime + 1, juce::Time::currentTimeMillis());
    const juce::Time time (lastTime);

    // The mouse-down position and time are set to the event's own, so the event looks like a press
    // with no movement.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, time, position, time,
                             numberOfClicks, wasDragged);
}

juce::MouseEvent mouseEventAtCentre (juce::Component& component, juce::ModifierKeys modifiers, int numberOfClicks)
{
    return mouseEvent (component, component.getLocalBounds().getCentre().toFloat(), modifiers, numberOfClicks);
}

// The step is non-smooth, non-inertial and vertical only; a positive deltaY scrolls up.
juce::MouseWheelDetails wheelStep (float deltaY)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}
} // namespace KestraTest
