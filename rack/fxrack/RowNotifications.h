#pragma once

namespace Tessavon::FxRack
{
class ProcessorRow;

/** What a row tells its callbacks and listeners (chain, connections, latency, tail), and the
    pending updates it runs later on the message thread. */
class RowNotifications
{
public:
    static void callConnectionsRebuiltCallbacks (ProcessorRow& row);
    static void notifyLatencyChanged (ProcessorRow& row);
    static void callLatencyCallbacks (ProcessorRow& row, int latency);
    static void notifyTailChanged (ProcessorRow& row);
    static void notifyTailListeners (ProcessorRow& row);
    static void notifyNodesChanged (ProcessorRow& row);
    static void runPendingUpdates (ProcessorRow& row);
};
} // namespace Tessavon::FxRack
