#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestraTest
{
/** A mouse event on the component at the given local position, from the desktop's main mouse
    source, for driving handlers directly on components that have no window. The mouse-down
    position is the event position and each call gets a later event time. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {},
                             int numberOfClicks = 1, bool wasDragged = false);

/** The same at the component's centre. */
juce::MouseEvent mouseEventAtCentre (juce::Component& component, juce::ModifierKeys modifiers = {},
                                     int numberOfClicks = 1);

/** One upward wheel step. */
juce::MouseWheelDetails wheelStep (float deltaY = 0.25f);

const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};
const juce::ModifierKeys leftWithCtrlAndCommand{
    juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier};
} // namespace KestraTest
