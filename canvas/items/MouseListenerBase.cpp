/*
 * Routes each juce::MouseListener callback to the matching public function member, passing the
 * event (and the wheel details or scale factor) on unchanged. An unset member turns its callback
 * into a no-op, so an owner assigns only the events it cares about.
 */
#include "canvas/items/MouseListenerBase.h"

namespace Tessavon::Pellomir::Tools
{
namespace
{
// Calls the function only when it holds a target, since calling an empty std::function throws
// std::bad_function_call.
template <typename Function, typename... Args>
void forward (const Function& function, Args&&... args)
{
    if (function)
        function (std::forward<Args> (args)...);
}
} // namespace

MouseListenerBase::~MouseListenerBase() = default;

void MouseListenerBase::mouseMove (const juce::MouseEvent& event)
{
    forward (onMouseMove, event);
}

void MouseListenerBase::mouseEnter (const juce::MouseEvent& event)
{
    forward (onMouseEnter, event);
}

void MouseListenerBase::mouseExit (const juce::MouseEvent& event)
{
    forward (onMouseExit, event);
}

void MouseListenerBase::mouseDown (const juce::MouseEvent& event)
{
    forward (onMouseDown, event);
}

void MouseListenerBase::mouseDrag (const juce::MouseEvent& event)
{
    forward (onMouseDrag, event);
}

void MouseListenerBase::mouseUp (const juce::MouseEvent& event)
{
    forward (onMouseUp, event);
}

void MouseListenerBase::mouseDoubleClick (const juce::MouseEvent& event)
{
    forward (onMouseDoubleClick, event);
}

void MouseListenerBase::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    forward (onMouseWheelMove, event, wheel);
}

void MouseListenerBase::mouseMagnify (const juce::MouseEvent& event, float scaleFactor)
{
    forward (onMouseMagnify, event, scaleFactor);
}
} // namespace Tessavon::Pellomir::Tools
