#pragma once

#include "installer/frame/UiRuntimeProperties.h"

#include <functional>

namespace QZ::Properties
{
/** The window's runtime state with a callback for "IsActiveWindow" of its own tree; empty
    callbacks are skipped. A redirect calls treeRedirected(), then onTreeRedirected. */
class UiRuntimeCallbacks : public UiRuntimeProperties
{
public:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    std::function<void()> onTreeRedirected;
    std::function<void (bool)> onIsActiveWindowChanged;

protected:
    virtual void treeRedirected() {}
};
} // namespace QZ::Properties
