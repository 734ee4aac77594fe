#include "moduleeditor/editor/ModuleUiElementOverlay.h"

namespace Tessavon::FxRack
{
ModuleUiElementOverlay::ModuleUiElementOverlay (ModuleUiElement& ownerElement)
    : owner (ownerElement)
{
    setInterceptsMouseClicks (false, false);
}

ModuleUiElementOverlay::~ModuleUiElementOverlay() = default;

void ModuleUiElementOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colours::white);
    g.drawRect (getLocalBounds());
}
} // namespace Tessavon::FxRack
