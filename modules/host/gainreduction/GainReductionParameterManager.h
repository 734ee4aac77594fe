#pragma once

#include "modules/host/gainreduction/GRParameterListener.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/node/RealtimeListenerArray.h"
#include "parameters/GainReductionManagerListener.h"

#include <map>
#include <memory>

namespace QZ::Meters
{
class Processor;
}

namespace Tessavon::FxRack
{
class AggregateGainReductionParameter;

/** Follows the rack's rows and module nodes and keeps one GRParameterListener for every node that
    has a main gain-reduction parameter, with look-ups between parameters, nodes and meters; tells
    its listeners (the rack's aggregate parameter, the host's mirror parameters) when parameters
    come, go and change.

    Threads: rows, nodes, the maps, the exclusions and destruction belong to the message thread.
    parameterChanged reaches the listeners on the audio thread through a snapshot walked without a
    lock; a listener removed is never called afterwards. parameterRemoved is told on the message
    thread while the node still exists. */
class GainReductionParameterManager : public RackContext::Listener,
                                      public RackRowContext::Listener,
                                      private juce::AsyncUpdater
{
public:
    using Listener = GainReductionManagerListener;

    explicit GainReductionParameterManager (RackContext& rack);
    ~GainReductionParameterManager() override;

    void rowAdded (RackContext& rack, RackRowContext& row) override;
    void rowRemoved (RackContext& rack, RackRowContext& row) override;
    void fxNodeAdded (RackRowContext& row, FxModuleProcessor& module) override { moduleAdded (row, module); }
    void fxNodeRemoved (RackRowContext& row, FxModuleProcessor& module) override { moduleRemoved (row, module); }
    void nameChanged (RackRowContext&) override { triggerAsyncUpdate(); }

    void moduleAdded (RackRowContext& row, FxModuleProcessor& module);
    void moduleRemoved (RackRowContext& row, FxModuleProcessor& module);

    /** Adds a listener once. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Audio thread: tells every listener that a parameter changed. Never waits. */
    void notifyParameterChanged (QZ::GainReductionParameter* parameter, FxModuleProcessor* module);

    /** Gives every source its name and position keys from the rows as they stand. */
    void refreshSourceNames();

    using ListenerMap = std::map<QZ::GainReductionParameter*, std::unique_ptr<GRParameterListener>>;
    using ModuleMap = std::map<QZ::GainReductionParameter*, FxModuleProcessor*>;

    const ListenerMap& getListenersByParameter() const noexcept { return listenersByParameter; }
    const ModuleMap& getModulesByParameter() const noexcept { return modulesByParameter; }
    QZ::GainReductionParameter* findParameter (const FxModuleProcessor* module) const;
    QZ::GainReductionParameter* findParameter (const QZ::Meters::Processor* meter) const;
    QZ::Meters::Processor* findMeter (const QZ::GainReductionParameter* parameter) const;

    /** Parameters left out of the rack's aggregate; filled by the rack's state restore. */
    juce::Array<QZ::GainReductionParameter*>& getExcludedFromAggregation() noexcept { return excludedFromAggregation; }

    /** Keeps the rack's aggregate; when `owns`, the manager deletes it on destruction. */
    void setAggregateParameter (AggregateGainReductionParameter* aggregate, bool owns);
    AggregateGainReductionParameter* getAggregateParameter() const noexcept { return aggregateParameter; }

    RackContext& getRack() const noexcept { return rack; }

private:
    void handleAsyncUpdate() override { refreshSourceNames(); }

    RackContext& rack;
    ListenerMap listenersByParameter;
    ModuleMap modulesByParameter;
    std::map<QZ::GainReductionParameter*, QZ::Meters::Processor*> metersByParameter;
    std::map<const FxModuleProcessor*, QZ::GainReductionParameter*> parametersByModule;
    std::map<const QZ::Meters::Processor*, QZ::GainReductionParameter*> parametersByMeter;
    RealtimeListenerArray<Listener> listeners;
    AggregateGainReductionParameter* aggregateParameter = nullptr;
    bool ownsAggregate = false;
    juce::Array<QZ::GainReductionParameter*> excludedFromAggregation;
    juce::Array<RackRowContext*> joinedRows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GainReductionParameterManager)
    JUCE_DECLARE_NON_COPYABLE (GainReductionParameterManager)
};
} // namespace Tessavon::FxRack
