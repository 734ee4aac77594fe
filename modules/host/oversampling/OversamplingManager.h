#pragma once

#include "modules/host/node/RackContext.h"
#include "modules/host/node/RealtimeListenerArray.h"
#include "parameters/RealtimeReadGate.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class ModuleEnableOversamplingParameter;
class OversamplingParameter;

/** Follows the rack's rows and module nodes as they come and go, and tells its listeners (the
    rack-wide oversampling parameter among them) about every node that has an
    "enable_oversampling" parameter.

    Row and node notifications, construction, destruction and listener registration run on the
    message thread. Listeners are walked without a lock, so that a notification from another thread
    never waits on the message thread's locks; a listener removed is not called afterwards. The
    known nodes are an immutable snapshot that any thread may read. */
class OversamplingManager : public RackContext::Listener, public RackRowContext::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void moduleAdded (FxModuleProcessor* module) = 0;
        virtual void moduleRemoved (FxModuleProcessor* module) = 0;
        virtual void oversamplingEnabledChanged (FxModuleProcessor* module, bool enabled) = 0;
    };

    explicit OversamplingManager (RackContext& rack);
    ~OversamplingManager() override;

    /** Keeps the rack-wide parameter (owned by the rack's parameter list), then joins the rack
        and reports the rows it already holds. */
    void attach (OversamplingParameter* rackWideParameter);

    OversamplingParameter* getRackParameter() const noexcept { return rackParameter; }
    RackContext& getRack() const noexcept { return rack; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The enable parameter of a known node, or null. Any thread. */
    ModuleEnableOversamplingParameter* findEnableParameter (const FxModuleProcessor* module) const;

    /** The node of a known enable parameter, or null. Any thread. */
    FxModuleProcessor* findModule (const ModuleEnableOversamplingParameter* enableParameter) const;

    /** Tells every listener that a node's oversampling was switched on or off. */
    void notifyEnabledChanged (FxModuleProcessor* module, bool enabled);

    //==============================================================================
    void rowAdded (RackContext&, RackRowContext& row) override;
    void rowRemoved (RackContext&, RackRowContext& row) override;
    void fxNodeAdded (RackRowContext& row, FxModuleProcessor& module) override { moduleAdded (row, &module); }
    void fxNodeRemoved (RackRowContext& row, FxModuleProcessor& module) override { moduleRemoved (row, &module); }

    void moduleAdded (RackRowContext& row, FxModuleProcessor* module);
    void moduleRemoved (RackRowContext& row, FxModuleProcessor* module);

private:
    struct Entry
    {
        FxModuleProcessor* module;
        ModuleEnableOversamplingParameter* enableParameter;
    };

    using Snapshot = std::vector<Entry>;

    void publish (Snapshot entries);

    RackContext& rack;
    OversamplingParameter* rackParameter = nullptr;
    juce::Array<RackRowContext*> joinedRows;
    RealtimeListenerArray<Listener> listeners;

    std::shared_ptr<const Snapshot> entriesOwner;
    std::atomic<const Snapshot*> entries{nullptr};
    mutable Tessavon::RealtimeReadGate readGate;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OversamplingManager)
    JUCE_DECLARE_NON_COPYABLE (OversamplingManager)
};
} // namespace Tessavon::FxRack
