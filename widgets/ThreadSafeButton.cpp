/*
 * Implements the button's mouse handling. Each handler first writes the atomic hovered or pressed
 * flag and repaints, then passes the event to juce::ToggleButton, then calls the
 * ThreadSafeComponent observers. The button listens to itself only to repaint after clicks.
 */
#include "widgets/ThreadSafeButton.h"

namespace QZ
{
ThreadSafeButton::ThreadSafeButton (const juce::String& name)
{
    setName (name);
    addListener (this);
}

ThreadSafeButton::~ThreadSafeButton()
{
    // Cleared first so that every weak reference to this button reads null while the rest of the
    // object is still being destroyed.
    masterReference.clear();
    removeListener (this);
}

void ThreadSafeButton::mouseEnter (const juce::MouseEvent& event)
{
    hovered.exchange (true);
    repaint();
    juce::ToggleButton::mouseEnter (event);
    notifyHover (true);
}

void ThreadSafeButton::mouseExit (const juce::MouseEvent& event)
{
    hovered.exchange (false);
    repaint();
    juce::ToggleButton::mouseExit (event);
    notifyHover (false);
}

void ThreadSafeButton::mouseDown (const juce::MouseEvent& event)
{
    pressed.exchange (true);
    repaint();
    juce::ToggleButton::mouseDown (event);
    notifyPress (true, event.mods);
}

void ThreadSafeButton::mouseUp (const juce::MouseEvent& event)
{
    pressed.exchange (false);
    repaint();
    // With ctrl and command held, the flag is cleared and repainted, but the base class and the
    // press observers see no release.
    if (event.mods.isCtrlDown() && event.mods.isCommandDown())
        return;

    juce::ToggleButton::mouseUp (event);
    notifyPress (false, event.mods);
}

bool ThreadSafeButton::hitTest (int, int)
{
    // Every point of the bounds takes clicks.
    return true;
}

void ThreadSafeButton::buttonClicked (juce::Button*)
{
    repaint();
}

bool ThreadSafeButton::isComponentEnabled() const
{
    return isEnabled();
}

juce::String ThreadSafeButton::getComponentName() const
{
    return getName();
}

juce::Rectangle<int> ThreadSafeButton::getComponentBounds() const
{
    return getBounds();
}
} // namespace QZ
