#pragma once

#include "modules/host/oversampling/OversamplingManager.h"
#include "parameters/MappableNonModuleParameterBase.h"
#include "parameters/OversamplingParameter.h"
#include "parameters/RealtimeReadGate.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class ModuleEnableOversamplingListener;
class ModuleEnableOversamplingParameter;

/** The rack-wide oversampling factor ("Off", "2x" ... "16x"): writes into each known node's own
    "oversampling" parameter the rack-wide choice, cut down to the node's largest, while the node's
    "enable_oversampling" is on, and "Off" while it is off. A parameter of the rack's own processor
    that macros can drive; the host does not see it.

    setValue and applyToModule run on whatever thread changed the value; the known nodes are an
    immutable snapshot replaced on the message thread, which waits for readers before a removed
    node can go. The enable listeners are created and deleted on the message thread. */
class OversamplingParameter : public QZ::OversamplingParameter,
                              public MappableNonModuleParameterBase,
                              public OversamplingManager::Listener
{
public:
    /** Joins the manager's listeners and takes over the nodes of the rack's rows. */
    explicit OversamplingParameter (OversamplingManager& manager);
    ~OversamplingParameter() override;

    /** A new value is passed on to every known node and marks the rack's preset modified. */
    void setValue (float newValue) override;

    /** Writes the choice for this node into its "oversampling" parameter inside one gesture. */
    void applyToModule (FxModuleProcessor* module);

    void moduleAdded (FxModuleProcessor* module) override;
    void moduleRemoved (FxModuleProcessor* module) override;
    void oversamplingEnabledChanged (FxModuleProcessor*, bool) override {}

    OversamplingManager* getManager() const noexcept { return manager.get(); }

private:
    struct Entry
    {
        FxModuleProcessor* module;
        ModuleEnableOversamplingParameter* enableParameter;
        QZ::OversamplingParameter* factorParameter;
    };

    using Snapshot = std::vector<Entry>; // ordered by node

    void publish (Snapshot newEntries);
    void applyToEntry (const Entry& entry);

    juce::WeakReference<OversamplingManager> manager;
    std::map<FxModuleProcessor*, std::unique_ptr<ModuleEnableOversamplingListener>> enableListeners;

    std::shared_ptr<const Snapshot> entriesOwner;
    std::atomic<const Snapshot*> entries{nullptr};
    Tessavon::RealtimeReadGate readGate;
};
} // namespace Tessavon::FxRack
