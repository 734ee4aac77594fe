#pragma once

#include "moduleeditor/editor/ModuleUiElementOverlay.h"

namespace Tessavon::FxRack
{
/** Marks a widget whose parameter a host automation slot drives: a yellow frame and
    "Automation: " with the slot counted from 1. Message thread only. */
class ModuleMappedToAutomationOverlay : public ModuleUiElementOverlay
{
public:
    explicit ModuleMappedToAutomationOverlay (ModuleUiElement& element);
    ~ModuleMappedToAutomationOverlay() override;

    /** "Automation: " and the element's slot plus 1. */
    juce::String getText() const;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleMappedToAutomationOverlay)
};
} // namespace Tessavon::FxRack
