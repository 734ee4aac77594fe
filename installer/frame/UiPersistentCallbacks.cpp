/*
 * Turns the wrapped tree's notifications into the optional callbacks, each handed the value read
 * back through the getters. A redirect runs the subclass hook before onTreeRedirected, so anything
 * the hook refreshes is ready when the callback runs.
 */
#include "installer/frame/UiPersistentCallbacks.h"

namespace QZ::Properties
{
void UiPersistentCallbacks::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // Listeners also hear property changes in child trees, so only the wrapped tree itself counts
    // here.
    if (changed != tree)
        return;

    if (property == windowPosition)
    {
        if (onWindowPositionChanged)
            onWindowPositionChanged (getWindowPosition());
    }
    else if (property == zoom)
    {
        if (onZoomChanged)
            onZoomChanged (getZoom());
    }
}

void UiPersistentCallbacks::valueTreeRedirected (juce::ValueTree&)
{
    treeRedirected();

    if (onTreeRedirected)
        onTreeRedirected();
}
} // namespace QZ::Properties
