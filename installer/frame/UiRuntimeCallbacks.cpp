/*
 * Forwards changes of "IsActiveWindow" on the wrapped tree itself to the optional callback with
 * the value read back, and on a redirect runs the subclass hook before onTreeRedirected.
 */
#include "installer/frame/UiRuntimeCallbacks.h"

namespace QZ::Properties
{
void UiRuntimeCallbacks::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && property == isActiveWindow && onIsActiveWindowChanged)
        onIsActiveWindowChanged (getIsActiveWindow());
}

void UiRuntimeCallbacks::valueTreeRedirected (juce::ValueTree&)
{
    treeRedirected();

    if (onTreeRedirected)
        onTreeRedirected();
}
} // namespace QZ::Properties
