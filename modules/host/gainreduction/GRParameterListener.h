#pragma once

#include "modules/host/gainreduction/GainReductionSourceHolder.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "parameters/GainReductionParameter.h"

namespace Tessavon::FxRack
{
class GainReductionParameterManager;

/** Follows one module node's gain-reduction parameter for the rack's gain-reduction manager: tells
    the manager's listeners of every change, feeds the node's plot source (published under the
    node's identity and "_GR") with the gain, and keeps the source's name and position keys in step
    with the node's row and slot.

    Threads: created, moved and destroyed on the message thread; parameterValueChanged arrives on
    the thread that sets the parameter, the audio thread, and neither waits nor allocates. */
class GRParameterListener : public juce::AudioProcessorParameter::Listener,
                            public FxModuleProcessor::Listener,
                            public GainReductionSourceHolder
{
public:
    GRParameterListener (GainReductionParameterManager& manager, FxModuleProcessor& module,
                         QZ::GainReductionParameter& parameter, Pellomir::CanvasState* canvasState);
    ~GRParameterListener() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void onUuidChanged (FxModuleProcessor& node, const juce::Uuid& previous, const juce::Uuid& current) override;
    void onPositionChanged (FxModuleProcessor& node) override;

    /** The name "<module> (<row>, Slot <n>)" and the row and slot keys, from the node's place now. */
    void refreshSourceName() override;

    FxModuleProcessor& getModule() const noexcept { return module; }
    QZ::GainReductionParameter& getParameter() const noexcept { return parameter; }

    /** The identifier of a node's main gain-reduction source. */
    static juce::Identifier identifierFor (const juce::Uuid& nodeId);

private:
    GainReductionParameterManager& manager;
    QZ::GainReductionParameter& parameter;
    FxModuleProcessor& module;

    JUCE_DECLARE_NON_COPYABLE (GRParameterListener)
};
} // namespace Tessavon::FxRack
