/*
 * Drives a hidden rotary slider from mouse events anywhere in the global listener's view. Only
 * events on components inside the container, while it is enabled, are handed to the slider's own
 * handlers. The "pressed" flag lets a release end a drag that was started even if the container
 * was disabled meanwhile. The slider attachment carries its value to the parameter.
 */
#include "canvas/items/LabelContainerController.h"

namespace Tessavon::Pellomir
{
LabelContainer::Controller::Controller (LabelContainer& ownerToUse, juce::RangedAudioParameter& parameterToUse)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
    , owner (ownerToUse)
    , parameter (parameterToUse)
    , sliderAttachment (parameterToUse, *this, nullptr)
{
    // A press starts a drag only when enabled and inside, and it is recorded so its release is
    // always delivered.
    mouseListener.onMouseDown = [this] (const juce::MouseEvent& event)
    {
        if (!owner.isEnabled() || !isInsideOwner (event))
            return;

        pressed = true;
        mouseDown (event);
    };

    mouseListener.onMouseDrag = [this] (const juce::MouseEvent& event)
    {
        if (owner.isEnabled() && isInsideOwner (event))
            mouseDrag (event);
    };

    mouseListener.onMouseUp = [this] (const juce::MouseEvent& event)
    {
        // A started drag always gets its release. Otherwise a release counts only when enabled and
        // inside.
        if (!pressed && !(owner.isEnabled() && isInsideOwner (event)))
            return;

        pressed = false;
        mouseUp (event);
    };
}

LabelContainer::Controller::~Controller() = default;

bool LabelContainer::Controller::isInsideOwner (const juce::MouseEvent& event) const
{
    // Counts descendants only: events on the container's own surface, outside its children, are
    // not forwarded.
    return owner.isParentOf (event.eventComponent);
}
} // namespace Tessavon::Pellomir
