/*
 * Covers a module widget from above and fades to hoverAlpha while the mouse is over it, returning
 * to full opacity on exit.
 */
#include "moduleeditor/editor/ModuleUiElementOverlay.h"

namespace Tessavon::FxRack
{
ModuleUiElementOverlay::ModuleUiElementOverlay (ModuleUiElement& elementToCover)
    : element (elementToCover)
{
    setAlwaysOnTop (true);
}

ModuleUiElementOverlay::~ModuleUiElementOverlay() = default;

void ModuleUiElementOverlay::mouseEnter (const juce::MouseEvent&)
{
    setAlpha (hoverAlpha);
}

void ModuleUiElementOverlay::mouseExit (const juce::MouseEvent&)
{
    setAlpha (1.0f);
}
} // namespace Tessavon::FxRack
