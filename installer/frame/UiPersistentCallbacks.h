#pragma once

#include "installer/frame/UiPersistentProperties.h"

#include <functional>

namespace QZ::Properties
{
/** The window's stored settings with a callback per property of its own tree; empty callbacks
    are skipped. A redirect to another tree calls treeRedirected(), then onTreeRedirected. */
class UiPersistentCallbacks : public UiPersistentProperties
{
public:
    using UiPersistentProperties::UiPersistentProperties;

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    std::function<void()> onTreeRedirected;
    std::function<void (juce::Rectangle<int>)> onWindowPositionChanged;
    std::function<void (float)> onZoomChanged;

protected:
    virtual void treeRedirected() {}
};
} // namespace QZ::Properties
