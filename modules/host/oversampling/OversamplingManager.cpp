/*
 * Keeps the list of rack nodes that have an enable parameter, built from the rows the rack reports
 * and the nodes each row reports. Each change copies the list, swaps the copy in through an atomic
 * pointer and waits out current readers. This lets findEnableParameter and findModule walk the
 * list from any thread without a lock. attach stores the rack-wide parameter, joins the rack and
 * replays the existing rows through rowAdded.
 */
#include "modules/host/oversampling/OversamplingManager.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingParameter.h"

namespace Tessavon::FxRack
{
OversamplingManager::OversamplingManager (RackContext& rackToFollow)
    : rack (rackToFollow)
{
}

OversamplingManager::~OversamplingManager()
{
    // The manager leaves every row and the rack before its weak references are cleared, so no
    // notification reaches a half-destroyed manager.
    for (auto* row : joinedRows)
        row->removeListener (this);

    rack.removeListener (this);
    masterReference.clear();
}

void OversamplingManager::attach (OversamplingParameter* rackWideParameter)
{
    rackParameter = rackWideParameter;
    rack.addListener (this);

    for (auto* row : rack.getRows())
        rowAdded (rack, *row);
}

void OversamplingManager::publish (Snapshot newEntries)
{
    auto next = std::make_shared<const Snapshot> (std::move (newEntries));
    // The raw pointer is switched before the old owner is handed to the gate rather than freed
    // here, so a reader sees either the old list or the new one.
    entries = next.get();
    auto previous = std::exchange (entriesOwner, std::move (next));
    readGate.retire (std::move (previous));

    // Readers on other threads may still be inside the node that was removed.
    readGate.waitForReaders();
}

ModuleEnableOversamplingParameter* OversamplingManager::findEnableParameter (const FxModuleProcessor* module) const
{
    const RealtimeReadGate::ReadScope scope (readGate);

    if (const auto* current = entries.load())
        for (const auto& entry : *current)
            if (entry.module == module)
                return entry.enableParameter;

    return nullptr;
}

FxModuleProcessor* OversamplingManager::findModule (const ModuleEnableOversamplingParameter* enableParameter) const
{
    const RealtimeReadGate::ReadScope scope (readGate);

    if (const auto* current = entries.load())
        for (const auto& entry : *current)
            if (entry.enableParameter == enableParameter)
                return entry.module;

    return nullptr;
}

void OversamplingManager::notifyEnabledChanged (FxModuleProcessor* module, bool enabled)
{
    listeners.call ([&] (Listener& l) { l.oversamplingEnabledChanged (module, enabled); });
}

//==============================================================================
void OversamplingManager::rowAdded (RackContext&, RackRowContext& row)
{
    // A row reported twice is joined only once. Its nodes are still replayed, which moduleAdded
    // absorbs by replacing any entry for the same node.
    if (!joinedRows.contains (&row))
    {
        row.addListener (this);
        joinedRows.add (&row);
    }

    for (auto* module : row.getModuleNodes())
        if (module != nullptr)
            moduleAdded (row, module);
}

void OversamplingManager::rowRemoved (RackContext&, RackRowContext& row)
{
    for (auto* module : row.getModuleNodes())
        if (module != nullptr)
            moduleRemoved (row, module);

    row.removeListener (this);
    joinedRows.removeFirstMatchingValue (&row);
}

void OversamplingManager::moduleAdded (RackRowContext&, FxModuleProcessor* module)
{
    auto* enable = module != nullptr ? module->getOversamplingEnableParameter() : nullptr;

    // Nodes without an enable parameter are never listed, so both lookups return null for them.
    if (enable == nullptr)
        return;

    Snapshot next;

    if (const auto* current = entries.load())
        for (const auto& entry : *current)
            if (entry.module != module)
                next.push_back (entry);

    // Re-adding a node replaces its entry instead of duplicating it: a list A, B that re-adds A
    // becomes B, A.
    next.push_back ({module, enable});
    publish (std::move (next));

    listeners.call ([module] (Listener& l) { l.moduleAdded (module); });

    // Adding a node during state restoring leaves the preset unmarked.
    if (!rack.isRestoringState())
        rack.markCurrentPresetModified();
}

void OversamplingManager::moduleRemoved (RackRowContext&, FxModuleProcessor* module)
{
    if (module == nullptr || module->getOversamplingEnableParameter() == nullptr)
        return;

    Snapshot next;

    if (const auto* current = entries.load())
        for (const auto& entry : *current)
            if (entry.module != module)
                next.push_back (entry);

    publish (std::move (next));

    listeners.call (
        [module] (Listener& l)
        {
            // Listeners hear that the node was switched off before they hear that it was removed.
            l.oversamplingEnabledChanged (module, false);
            l.moduleRemoved (module);
        });

    if (!rack.isRestoringState())
        rack.markCurrentPresetModified();
}
} // namespace Tessavon::FxRack
