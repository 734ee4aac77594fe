/*
 * Keeps a snapshot of nodes, each with its enable and factor parameters and sorted by node
 * address, plus one enable listener per node. setValue pushes the rack-wide choice to every listed
 * node. applyToModule does the same for one node, and the enable listener calls it when that
 * node's switch flips. The snapshot is replaced by copying, swapping the atomic pointer, retiring
 * the old owner and waiting for readers, as in the manager.
 */
#include "modules/host/oversampling/OversamplingParameter.h"

#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/ModuleEnableOversamplingListener.h"
#include "parameters/ModuleEnableOversamplingParameter.h"

#include <algorithm>

namespace Tessavon::FxRack
{
// Nodes already in the rack's rows are taken in here. A later moduleAdded for one of them replaces
// its entry, so being reported twice does no harm.
OversamplingParameter::OversamplingParameter (OversamplingManager& managerToFollow)
    : QZ::OversamplingParameter (juce::Array<int>{1, 2, 3, 4})
    , manager (&managerToFollow)
{
    managerToFollow.addListener (this);

    for (auto* row : managerToFollow.getRack().getRows())
        for (auto* module : row->getModuleNodes())
            if (module != nullptr && module->getOversamplingEnableParameter() != nullptr)
                moduleAdded (module);
}

OversamplingParameter::~OversamplingParameter()
{
    if (auto* m = manager.get())
        m->removeListener (this);

    // Each enable listener holds a reference back to this parameter, so all of them are deleted
    // here, leaving their enable parameters, before the rest of this object is destroyed.
    enableListeners.clear();
}

void OversamplingParameter::publish (Snapshot newEntries)
{
    // std::less gives a total order even for pointers to unrelated objects.
    std::sort (newEntries.begin(), newEntries.end(),
               [] (const Entry& a, const Entry& b) { return std::less<FxModuleProcessor*>() (a.module, b.module); });
    auto next = std::make_shared<const Snapshot> (std::move (newEntries));
    entries = next.get();
    auto previous = std::exchange (entriesOwner, std::move (next));
    readGate.retire (std::move (previous));

    // Readers on other threads may still be inside a node that was removed.
    readGate.waitForReaders();
}

void OversamplingParameter::setValue (float newValue)
{
    // An unchanged value returns early, so a repeated write neither rewrites nodes nor marks the
    // preset.
    if (newValue == getValue())
        return;

    QZ::OversamplingParameter::setValue (newValue);

    {
        const RealtimeReadGate::ReadScope scope (readGate);

        if (const auto* current = entries.load())
            for (const auto& entry : *current)
                applyToEntry (entry);
    }

    // When isMapped is true the preset stays unmarked. Otherwise only a prepared rack that is not
    // restoring state marks it.
    if (isMapped())
        return;

    if (auto* m = manager.get())
        if (!m->getRack().isRestoringState() && m->getRack().isPrepared())
            m->getRack().markCurrentPresetModified();
}

void OversamplingParameter::applyToModule (FxModuleProcessor* module)
{
    const RealtimeReadGate::ReadScope scope (readGate);
    const auto* current = entries.load();

    if (current == nullptr)
        return;

    const auto found = std::find_if (current->begin(), current->end(),
                                     [module] (const Entry& entry) { return entry.module == module; });

    if (found != current->end())
        applyToEntry (*found);
}

void OversamplingParameter::applyToEntry (const Entry& entry)
{
    if (entry.enableParameter == nullptr || entry.factorParameter == nullptr)
        return;

    auto& factor = *entry.factorParameter;
    auto choice = 0;

    // While the node's enable is off the choice stays 0. This writes the bottom of the node's
    // range after convertTo0to1 and jlimit.
    if (entry.enableParameter->isEnabled())
        choice = (int) (getNormalisableRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, getValue())) + 0.5f);

    const auto& range = factor.getNormalisableRange();
    // The choice is capped at the larger end of the node's own range: a rack choice of 4 on a node
    // whose range ends at 2 writes 2.
    choice = juce::jmin (choice, (int) juce::jmax (range.start, range.end));

    // The gesture is opened even when the value is already right; only setValueNotifyingHost is
    // skipped then.
    factor.beginChangeGesture();

    if (const auto target = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) choice));
        target != factor.getValue())
        factor.setValueNotifyingHost (target);

    factor.endChangeGesture();
}

void OversamplingParameter::moduleAdded (FxModuleProcessor* module)
{
    auto* enable = module->getOversamplingEnableParameter();

    Snapshot next;

    if (const auto* current = entries.load())
        for (const auto& entry : *current)
            if (entry.module != module)
                next.push_back (entry);

    next.push_back ({module, enable, module->getOversamplingParameter()});
    publish (std::move (next));

    // The listener it replaces leaves the enable parameter first.
    enableListeners.erase (module);
    enableListeners[module] = std::make_unique<ModuleEnableOversamplingListener> (*this, module, enable);

    // The node is listed before this call because applyToModule acts only on listed nodes, so the
    // new node takes the current choice at once.
    applyToModule (module);
}

void OversamplingParameter::moduleRemoved (FxModuleProcessor* module)
{
    // The enable listener is removed first, so no enable change can re-apply the choice to the
    // node while it leaves the list.
    enableListeners.erase (module);

    Snapshot next;

    if (const auto* current = entries.load())
        for (const auto& entry : *current)
            if (entry.module != module)
                next.push_back (entry);

    publish (std::move (next));
}
} // namespace Tessavon::FxRack
