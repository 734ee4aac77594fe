#pragma once

#include "rack/fxrack/RackFrontContext.h"

#include <atomic>

namespace Tessavon::FxRack
{
class Processor;

/** Latency work during an offline render: a module's latency change reaches the rows' and the
    rack's dry paths, the rows' alignment and the latency the host is told together, between two
    blocks: at once when no block renders and no restore of the front runs, otherwise before the
    next block (or at the restore's end). An offline host waits for no message thread, so the
    block from which a change is heard never depends on one: a render repeats bit for bit.

    Threads: `moduleLatencyChanged` and `runBetweenBlocks` on any thread (the rendering one
    included, mid-block); they take the front's callback lock only when it is free. `settle` on a
    thread that holds the front's callback lock between blocks (the rendering thread at a block's
    start, the front at a restore's end). The rack's structure lock is taken after the callback
    lock, never before it while waiting. */
class OfflineLatencySettler
{
public:
    OfflineLatencySettler (Processor& rack, RackFrontContext& front);

    /** A module's latency changed while the host renders offline. */
    void moduleLatencyChanged();

    /** Runs the rack's latency work now when that is between blocks, holding the front's
        callback lock meanwhile; otherwise leaves it to `settle`. */
    template <typename Work>
    void runBetweenBlocks (Work&& work)
    {
        if (!front.isFrontRestoringState() && !front.isFrontRenderingBlock())
        {
            // Held, the lock keeps the next block from starting; the thread that holds it already
            // is the rendering one, which the flag tells apart mid-block.
            const juce::ScopedTryLock betweenBlocks (front.getFrontProcessor().getCallbackLock());

            if (betweenBlocks.isLocked() && !front.isFrontRenderingBlock())
            {
                work();
                return;
            }
        }

        pending = true;
    }

    /** Brings the rows' latencies and the rack's (alignment, dry paths, the host's latency) up to
        date with their modules when a change is pending. */
    void settle();

    bool isPending() const noexcept { return pending.load(); }

private:
    Processor& rack;
    RackFrontContext& front;
    std::atomic<bool> pending{false};
};
} // namespace Tessavon::FxRack
