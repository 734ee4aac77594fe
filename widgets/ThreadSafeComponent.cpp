/*
 * Calls each observer of one list in the order it was appended, on the calling thread; the lists
 * are read without a lock, so changes to them must stay on the message thread.
 */
#include "widgets/ThreadSafeComponent.h"

namespace QZ
{
void ThreadSafeComponent::notifyHover (bool isOver) const
{
    for (const auto& observer : hoverObservers)
        observer (isOver);
}

void ThreadSafeComponent::notifyPress (bool isDown, juce::ModifierKeys modifiers) const
{
    for (const auto& observer : pressObservers)
        observer (isDown, modifiers);
}

void ThreadSafeComponent::notifyWheel (const juce::MouseWheelDetails& wheel, bool beforeHandling) const
{
    for (const auto& observer : wheelObservers)
        observer (wheel, beforeHandling);
}
} // namespace QZ
