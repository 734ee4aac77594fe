/*
 * Paints the mapping marker: the whole widget covered translucently, with "Map" centred in black
 * at 12 points.
 */
#include "moduleeditor/editor/ModuleDragAndDropTargetActiveOverlay.h"

namespace Tessavon::FxRack
{
ModuleDragAndDropTargetActiveOverlay::ModuleDragAndDropTargetActiveOverlay (ModuleUiElement& elementToCover)
    : ModuleUiElementOverlay (elementToCover)
{
}

ModuleDragAndDropTargetActiveOverlay::~ModuleDragAndDropTargetActiveOverlay() = default;

void ModuleDragAndDropTargetActiveOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x66ffffff));

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black);
    g.setFont (12.0f);
    // The text is inset by 2% of the shorter side and shortened with an ellipsis when it does not
    // fit.
    g.drawText ("Map", bounds.reduced (0.02f * juce::jmin (bounds.getWidth(), bounds.getHeight())),
                juce::Justification::centred, true);
}
} // namespace Tessavon::FxRack
