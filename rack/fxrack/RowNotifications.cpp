/*
 * Delivers a row's callbacks and listener calls for its chain, connections, latency and tail.
 * runPendingUpdates drains on the message thread the flags that the row posted from other threads.
 */
#include "rack/fxrack/RowNotifications.h"

#include "rack/fxrack/ProcessorRow.h"

namespace Tessavon::FxRack
{
void RowNotifications::callConnectionsRebuiltCallbacks (ProcessorRow& row)
{
    // Callbacks get a weak reference, so one that keeps it can tell later whether the row still
    // exists.
    const juce::WeakReference<ProcessorRow> self (&row);

    for (const auto& callback : row.connectionsRebuiltCallbacks)
        if (callback != nullptr)
            callback (self);
}

void RowNotifications::notifyLatencyChanged (ProcessorRow& row)
{
    // Off the message thread nothing is called here; the posted latencyChangedUpdate flag makes
    // runPendingUpdates run the notice later.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // Callbacks and listeners live on the message thread.
        row.postUpdate (ProcessorRow::latencyChangedUpdate);
        return;
    }

    const auto latency = row.getReportedLatency();
    row.callLatencyCallbacks (latency);
    row.listeners.call ([&] (ProcessorRow::Listener& l) { l.latencyChanged (row, latency); });
}

void RowNotifications::callLatencyCallbacks (ProcessorRow& row, int latency)
{
    for (const auto& callback : row.latencyCallbacks)
        if (callback != nullptr)
            callback (row, latency);
}

void RowNotifications::notifyTailChanged (ProcessorRow& row)
{
    const auto tail = row.getTailLengthSeconds();

    // Tail callbacks run on whichever thread changed the tail and before the listeners, which this
    // method calls only on the message thread.
    row.tailCallbacks.call (
        [&row, tail] (const ProcessorRow::TailCallback& callback)
        {
            if (callback != nullptr)
                callback (row, tail);
        });

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        row.notifyTailListeners();
        return;
    }

    // Listeners live on the message thread.
    row.postUpdate (ProcessorRow::tailChangedUpdate);
}

void RowNotifications::notifyTailListeners (ProcessorRow& row)
{
    const auto tail = row.getTailLengthSeconds();
    row.listeners.call ([&] (ProcessorRow::Listener& l) { l.tailLengthChanged (row, tail); });
}

void RowNotifications::notifyNodesChanged (ProcessorRow& row)
{
    // The chain is copied so each callback gets the same snapshot, even if one of them changes the
    // row's chain.
    const auto copy = row.chain;

    for (const auto& callback : row.nodesChangedCallbacks)
        if (callback != nullptr)
            callback (copy);
}

void RowNotifications::runPendingUpdates (ProcessorRow& row)
{
    // exchange (0) takes and clears every flag in one step, so a flag posted while these run is
    // kept for the next pass rather than lost.
    const auto pending = row.pendingNotifications.exchange (0);

    if ((pending & ProcessorRow::nodesChangedUpdate) != 0)
        row.notifyNodesChanged();

    if ((pending & ProcessorRow::rebuildWithLatencyUpdate) != 0)
        row.rebuild (true);

    if ((pending & ProcessorRow::latencyChangedUpdate) != 0)
        row.notifyLatencyChanged();

    if ((pending & ProcessorRow::tailChangedUpdate) != 0)
        row.notifyTailListeners();

    if ((pending & ProcessorRow::rackLatencyUpdate) != 0)
        row.updateLatency (true);
}
} // namespace Tessavon::FxRack
