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
    included, mid-block, or one inside a parameter's listener call); they wait for no lock: the
    front's callback lock and the rack's structure lock are taken only when free, and the work is
    left pending otherwise. `settle` on a thread that holds the front's callback lock between
    blocks and no other lock (the rendering thread at a block's start, the front at a restore's
    end): it waits for the structure lock, which is never waited for while the callback lock is
    wanted. */
class OfflineLatencySettler
{
public:
    OfflineLatencySettler (Processor& rack, RackFrontContext& front);

    /** A module's latency changed while the host renders offline. */
    void moduleLatencyChanged();

    /** Runs the rack's latency work now when that is between blocks, holding the front's
        callback lock meanwhile; otherwise, or when the work returns false (a lock it needs is
        busy), leaves it to `settle`. */
    template <typename Work>
    void runBetweenBlocks (Work&& work)
    {
        if (!front.isFrontRestoringState() && !front.isFrontRenderingBlock())
        {
            // Held, the lock keeps the next block from starting; the thread that holds it already
            // is the rendering one, which the flag tells apart mid-block.
            const juce::ScopedTryLock betweenBlocks (front.getFrontProcessor().getCallbackLock());

            if (betweenBlocks.isLocked() && !front.isFrontRenderingBlock() && work())
                return;
        }

        pending = true;
    }

    /** Brings the rows' latencies and the rack's (alignment, dry paths, the host's latency) up to
        date with their modules when a change is pending. */
    void settle();

    bool isPending() const noexcept { return pending.load(); }

private:
    void settleUnderStructureLock();

    Processor& rack;
    RackFrontContext& front;
    std::atomic<bool> pending{false};
};
} // namespace Tessavon::FxRack
