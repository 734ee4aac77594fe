/*
 * Draws a plot source's outline and fill paths and records the source's data counter at each
 * drawing, so needsRepaint can report newer data; the source is held weakly and may vanish between
 * calls.
 */
#include "design/MagicPlotComponent.h"

namespace Mavrel
{
MagicPlotComponent::MagicPlotComponent()
{
    setColour (plotColourId, juce::Colours::orange);
    setColour (plotFillColourId, juce::Colours::orange.withAlpha (0.5f));
}

void MagicPlotComponent::setPlotSource (MagicPlotSource* source)
{
    plotSource = source;
    lastDrawnCounter = 0;
    repaint();
}

bool MagicPlotComponent::needsRepaint() const
{
    const auto* source = plotSource.get();
    return source != nullptr && source->getDataCounter() > lastDrawnCounter;
}

void MagicPlotComponent::paint (juce::Graphics& g)
{
    auto* source = plotSource.get();
    if (source == nullptr)
        return;

    // Recorded before drawing, so needsRepaint stays false until the source's counter grows again.
    lastDrawnCounter = source->getDataCounter();

    juce::Path outline, filled;
    source->createPlotPaths (outline, filled, getLocalBounds().toFloat());

    g.setColour (findColour (plotFillColourId));
    g.fillPath (filled);
    g.setColour (findColour (plotColourId));
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}
} // namespace Mavrel
