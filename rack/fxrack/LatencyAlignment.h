#pragma once

#include "rack/ProcessorGraph.h"

namespace Tessavon::FxRack
{
class ProcessorRow;

/** Bringing the rows of a parallel stage to one latency with sample-delay modules at their ends.
    Message thread. */

/** The sum of the latencies of the row's nodes, sample-delay modules left out. */
int getAlignmentLatency (const ProcessorRow& row);

/** The row's last sample-delay node, counted from the end; null when it has none. */
ProcessorGraph::Node::Ptr findAlignmentDelayNode (const ProcessorRow& row);

/** Delays the row to the target latency through its last sample-delay module: adds one at the
    row's end when the row is shorter and has none, sets its delay (within a gesture) to what the
    row lacks, or removes it when the row needs no delay. The rack's preset manager's loading flag
    is held meanwhile, so nothing is marked modified. */
void alignRowLatency (ProcessorRow& row, int targetLatency);
} // namespace Tessavon::FxRack
