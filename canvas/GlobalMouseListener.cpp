/*
 * Forwards every desktop-wide mouse-down and mouse-up to optional callbacks, staying registered
 * with the desktop from construction until destruction.
 */
#include "canvas/GlobalMouseListener.h"

namespace Tessavon::Pellomir::Tools
{
GlobalMouseListener::GlobalMouseListener()
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

GlobalMouseListener::~GlobalMouseListener()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void GlobalMouseListener::mouseDown (const juce::MouseEvent& event)
{
    // An unset callback drops the event.
    if (onMouseDown)
        onMouseDown (event);
}

void GlobalMouseListener::mouseUp (const juce::MouseEvent& event)
{
    if (onMouseUp)
        onMouseUp (event);
}
} // namespace Tessavon::Pellomir::Tools
