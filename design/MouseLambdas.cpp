/*
 * Forwards each mouse event from attached components to the matching std::function and skips any
 * that is unset. attachTo registers this object as both a mouse and a component listener, so
 * componentBeingDeleted can forget a component before its pointer dangles. detach and the
 * destructor unregister from every component that is still alive.
 */
#include "design/MouseLambdas.h"

namespace Mavrel
{
namespace
{
void callIfSet (const MouseLambdas::Callback& callback, const juce::MouseEvent& event)
{
    if (callback)
        callback (event);
}
} // namespace

MouseLambdas::~MouseLambdas()
{
    detach();
}

void MouseLambdas::attachTo (juce::Component& component, bool includeNestedComponents)
{
    // A linear scan over the SafePointers; attaching the same component again returns before a
    // second listener registration is made.
    for (const auto& existing : attached)
        if (existing.getComponent() == &component)
            return;

    attached.add (&component);
    component.addMouseListener (this, includeNestedComponents);
    component.addComponentListener (this);
}

void MouseLambdas::detach()
{
    // Deleted components read null here and are skipped, since there is nothing left to unregister
    // from.
    for (const auto& component : attached)
    {
        if (auto* c = component.getComponent())
        {
            c->removeMouseListener (this);
            c->removeComponentListener (this);
        }
    }

    attached.clear();
}

void MouseLambdas::mouseEnter (const juce::MouseEvent& event)
{
    callIfSet (onMouseEnter, event);
}

void MouseLambdas::mouseExit (const juce::MouseEvent& event)
{
    callIfSet (onMouseExit, event);
}

void MouseLambdas::mouseMove (const juce::MouseEvent& event)
{
    callIfSet (onMouseMove, event);
}

void MouseLambdas::mouseDrag (const juce::MouseEvent& event)
{
    callIfSet (onMouseDrag, event);
}

void MouseLambdas::mouseDown (const juce::MouseEvent& event)
{
    callIfSet (onMouseDown, event);
}

void MouseLambdas::mouseUp (const juce::MouseEvent& event)
{
    callIfSet (onMouseUp, event);
}

void MouseLambdas::mouseDoubleClick (const juce::MouseEvent& event)
{
    callIfSet (onMouseDoubleClick, event);
}

void MouseLambdas::componentBeingDeleted (juce::Component& component)
{
    // Also drops entries that are already null, so other deleted components don't linger in the
    // list.
    attached.removeIf ([&component] (const auto& c) { return c.getComponent() == &component || c == nullptr; });
}
} // namespace Mavrel
