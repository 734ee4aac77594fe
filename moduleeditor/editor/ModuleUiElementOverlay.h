#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
class ModuleUiElement;

/** A component laid over a module widget, covering it whole; it knows the element that owns it.
    The plain overlay marks a drop target. Message thread only. */
class ModuleUiElementOverlay : public juce::Component
{
public:
    explicit ModuleUiElementOverlay (ModuleUiElement& owner);
    ~ModuleUiElementOverlay() override;

    ModuleUiElement& getOwner() const noexcept { return owner; }

    void paint (juce::Graphics& g) override;

private:
    ModuleUiElement& owner;

    JUCE_DECLARE_NON_COPYABLE (ModuleUiElementOverlay)
};
} // namespace Tessavon::FxRack
