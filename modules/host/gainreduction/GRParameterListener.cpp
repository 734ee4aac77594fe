/*
 * Follows one module node's gain-reduction parameter. The constructor starts listening to the node
 * and the parameter, then sends the current value on and registers the plot source. Each later
 * value change goes to the manager and to the plot, and each move of the node renames the source.
 */
#include "modules/host/gainreduction/GRParameterListener.h"

#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/node/ModulePosition.h"

namespace Tessavon::FxRack
{
GRParameterListener::GRParameterListener (GainReductionParameterManager& owningManager, FxModuleProcessor& node,
                                          QZ::GainReductionParameter& gainReduction,
                                          Pellomir::CanvasState* stateToPublishIn)
    : GainReductionSourceHolder (&node, stateToPublishIn)
    , manager (owningManager)
    , parameter (gainReduction)
    , module (node)
{
    module.addListener (this);
    parameter.addListener (this);
    // Listeners hear only later changes, so the current value is sent on here once.
    parameterValueChanged (0, parameter.getValue());
    // Registers the source under the node's present identity; later identity changes register it
    // again under the new identity.
    onUuidChanged (module, juce::Uuid::null(), module.getUuid());
}

GRParameterListener::~GRParameterListener()
{
    module.removeListener (this);
    parameter.removeListener (this);
}

juce::Identifier GRParameterListener::identifierFor (const juce::Uuid& nodeId)
{
    return nodeId.toString() + "_GR";
}

void GRParameterListener::parameterValueChanged (int, float newValue)
{
    manager.notifyParameterChanged (&parameter, &module);
    // The plot shows the gain, not the reduction: a value of 0.25 plots 0.75.
    pushValue (1.0 - (double) newValue);
}

void GRParameterListener::onUuidChanged (FxModuleProcessor&, const juce::Uuid&, const juce::Uuid& current)
{
    registerPlotSource (identifierFor (current));
}

void GRParameterListener::onPositionChanged (FxModuleProcessor&)
{
    refreshSourceName();
}

void GRParameterListener::refreshSourceName()
{
    const auto position = ModulePosition::of (module);
    setSourceName (module.getAudioProcessor().getName() + " (" + position.rowName + ", Slot "
                   + juce::String (position.slotNumber()) + ")");
    DspSourceRegistrar::refreshSourceName();

    // The row and slot keys are set only when a plot source is registered; bandKey 0 marks the
    // node's main source.
    if (auto* source = getPlotSource())
    {
        source->rowIndex = position.rowIndex;
        source->slotIndex = position.slotIndex;
        source->bandKey = 0;
    }
}
} // namespace Tessavon::FxRack
