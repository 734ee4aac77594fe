#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
class ModuleUiElement;

/** A component laid over a module widget, covering it whole, always above its siblings; it
    takes the widget's clicks (and ignores them), passes the wheel on to the widget, and turns
    nearly transparent while the mouse is over it. The element that owns it owns it.

    Message thread only. */
class ModuleUiElementOverlay : public juce::Component
{
public:
    explicit ModuleUiElementOverlay (ModuleUiElement& element);
    ~ModuleUiElementOverlay() override;

    /** The element this overlay covers. */
    ModuleUiElement& getElement() const noexcept { return element; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** The opacity while the mouse is over the overlay. */
    static constexpr float hoverAlpha = 0.15f;

private:
    ModuleUiElement& element;

    JUCE_DECLARE_NON_COPYABLE (ModuleUiElementOverlay)
};
} // namespace Tessavon::FxRack
