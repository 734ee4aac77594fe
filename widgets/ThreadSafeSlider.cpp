/*
 * Implements the slider's mouse handling in the same pattern as the button: flag and repaint
 * first, then juce::Slider, then the observers. pressQualifies filters both the press and the
 * release, each with its own event's modifiers.
 */
#include "widgets/ThreadSafeSlider.h"

namespace QZ
{
ThreadSafeSlider::ThreadSafeSlider (const juce::String& name)
    : juce::Slider (name)
{
    // Makes sure wheel moves change the value, so the wheel observers bracket a real change.
    setScrollWheelEnabled (true);
    addListener (this);
}

ThreadSafeSlider::~ThreadSafeSlider()
{
    masterReference.clear();
    removeListener (this);
}

bool ThreadSafeSlider::pressQualifies (juce::ModifierKeys modifiers)
{
    // Example: the left button alone passes; the left button with ctrl and command fails; a right
    // click fails whatever keys are held.
    return modifiers.isLeftButtonDown() && !(modifiers.isCtrlDown() && modifiers.isCommandDown());
}

void ThreadSafeSlider::mouseEnter (const juce::MouseEvent& event)
{
    hovered.exchange (true);
    repaint();
    juce::Slider::mouseEnter (event);
    notifyHover (true);
}

void ThreadSafeSlider::mouseExit (const juce::MouseEvent& event)
{
    hovered.exchange (false);
    repaint();
    juce::Slider::mouseExit (event);
    notifyHover (false);
}

void ThreadSafeSlider::mouseDown (const juce::MouseEvent& event)
{
    pressed.exchange (true);
    repaint();
    // A filtered press still shows as pressed and repaints, but it starts no drag in the base
    // class and no press observer is called.
    if (!pressQualifies (event.mods))
        return;

    juce::Slider::mouseDown (event);
    notifyPress (true, event.mods);
}

void ThreadSafeSlider::mouseUp (const juce::MouseEvent& event)
{
    pressed.exchange (false);
    repaint();
    if (!pressQualifies (event.mods))
        return;

    juce::Slider::mouseUp (event);
    notifyPress (false, event.mods);
}

void ThreadSafeSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Observers get true before the base class changes the value and false afterwards, when the
    // new value is already set.
    notifyWheel (wheel, true);
    juce::Slider::mouseWheelMove (event, wheel);
    notifyWheel (wheel, false);
}

bool ThreadSafeSlider::hitTest (int, int)
{
    return true;
}

void ThreadSafeSlider::resized()
{
    juce::Slider::resized();
}

void ThreadSafeSlider::sliderValueChanged (juce::Slider*)
{
    // The slider listens to itself only to redraw on every value change.
    repaint();
}

bool ThreadSafeSlider::isComponentEnabled() const
{
    return isEnabled();
}

juce::String ThreadSafeSlider::getComponentName() const
{
    return getName();
}

juce::Rectangle<int> ThreadSafeSlider::getComponentBounds() const
{
    return getBounds();
}
} // namespace QZ
