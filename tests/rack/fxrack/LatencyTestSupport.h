#pragma once

#include "RackTestFront.h"
#include "rack/fxrack/LatencyListener.h"
#include "rack/fxrack/ProcessorRow.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace Tessavon::FxRack
{
class Processor;
}

namespace KestraTest
{
/** The front as the latency road reaches it: it takes the rack's latency when told, as the
    plug-in front does, and counts the notifications. */
class LatencyTestFront : public RackTestFront
{
public:
    using RackTestFront::RackTestFront;

    void rackLatencyChanged() override;
    void rackTailChanged() override { ++tailNotifications; }

    Tessavon::FxRack::Processor* rack = nullptr;
    int latencyNotifications = 0;
    std::atomic<int> tailNotifications{0};
};

/** Stands in for the mouse-button query and the 16 ms timer of the latency listener. */
struct UiQueriesProbe
{
    Tessavon::FxRack::LatencyListener::UiQueries makeQueries();

    /** Runs the retries waiting now (not those they schedule). */
    void runPending();

    bool buttonDown = false;
    std::deque<std::pair<int, std::function<void()>>> pending;
};

/** Gives the rack rows of these flows (replacing its rows, as a restore does). */
void setRowFlows (Tessavon::FxRack::Processor& rack, const std::vector<int>& flows);

/** Puts a limiter at the start of the row with the given look-ahead. */
Tessavon::FxRack::FxModuleProcessor* addLimiter (Tessavon::FxRack::ProcessorRow& row, double lookaheadMs);

/** Sets the limiter's look-ahead as the host would. */
void setLookahead (Tessavon::FxRack::FxModuleProcessor& limiter, double lookaheadMs);

/** Sets the look-ahead without telling anybody of the parameter (nothing marks a preset), then
    has the node refresh its latency. */
void setLookaheadQuietly (Tessavon::FxRack::FxModuleProcessor& limiter, double lookaheadMs);

/** A sample-delay node's delay in samples, and setting it as the host would. */
int delayOf (Tessavon::FxRack::FxModuleProcessor& sampleDelay);
void setDelay (Tessavon::FxRack::FxModuleProcessor& sampleDelay, int samples);

int countSampleDelays (const Tessavon::FxRack::ProcessorRow& row);
} // namespace KestraTest
