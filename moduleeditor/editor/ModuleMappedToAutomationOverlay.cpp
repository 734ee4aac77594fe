/*
 * Draws the automation overlay of a module widget: a one-pixel yellow frame around the overlay's
 * bounds and, in black 12-point text inset by 2 pixels, a label naming the slot.
 */
#include "moduleeditor/editor/ModuleMappedToAutomationOverlay.h"

#include "moduleeditor/editor/ModuleUiElement.h"

namespace Tessavon::FxRack
{
ModuleMappedToAutomationOverlay::ModuleMappedToAutomationOverlay (ModuleUiElement& elementToCover)
    : ModuleUiElementOverlay (elementToCover)
{
}

ModuleMappedToAutomationOverlay::~ModuleMappedToAutomationOverlay() = default;

juce::String ModuleMappedToAutomationOverlay::getText() const
{
    // The slot is stored counting from 0, so slot 0 shows as "Automation: 1".
    return "Automation: " + juce::String (getElement().automationSlot + 1);
}

void ModuleMappedToAutomationOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::yellow);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);

    g.setColour (juce::Colours::black);
    g.setFont (12.0f);
    g.drawText (getText(), getLocalBounds().reduced (2), juce::Justification::topLeft, true);
}
} // namespace Tessavon::FxRack
