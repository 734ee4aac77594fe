#pragma once

namespace Tessavon::FxRack
{
class ProcessorRow;

/** Walks over the snapshot of a row's chain, nested rows included: settle lengths, suspending
    and waking modules, sidechain refreshes and the size of the row's parallel stage. Any thread
    unless noted. */
class RowChainWalks
{
public:
    static int getTotalLatency (const ProcessorRow& row);
    static void markModulesSuspended (ProcessorRow& row, bool shouldBeSuspended);
    static void wakeActiveModules (ProcessorRow& row);

    /** Orders the switches of the row's modules for the coming block (FxModuleProcessor::holdSwitch):
        one switched on waits while a module after it is still coming in, one switched off while
        a module before it is still going out. Rendering thread. */
    static void orderSwitches (ProcessorRow& row);

    /** Rebuilds the source maps of every sidechain input in the row's rack. Message thread. */
    static void refreshSidechainInputs (ProcessorRow& row);

    /** The number of rows in the row's stage of the rack, at least 1. */
    static int countRowsInStage (const ProcessorRow& row, const ProcessorRow& rack);
};
} // namespace Tessavon::FxRack
