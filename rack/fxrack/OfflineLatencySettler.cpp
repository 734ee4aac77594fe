#include "rack/fxrack/OfflineLatencySettler.h"

#include "rack/fxrack/Processor.h"

namespace Tessavon::FxRack
{
OfflineLatencySettler::OfflineLatencySettler (Processor& rackToSettle, RackFrontContext& frontOfRack)
    : rack (rackToSettle)
    , front (frontOfRack)
{
}

void OfflineLatencySettler::moduleLatencyChanged()
{
    pending = true;

    // The caller may hold a parameter's listener lock, which the structure lock's holders may
    // want: it is not waited for here.
    runBetweenBlocks (
        [this]
        {
            const juce::ScopedTryLock structure (rack.getStructureLock());

            if (structure.isLocked())
                settleUnderStructureLock();

            return structure.isLocked();
        });
}

void OfflineLatencySettler::settle()
{
    if (!pending.load())
        return;

    const juce::ScopedLock structure (rack.getStructureLock());
    settleUnderStructureLock();
}

void OfflineLatencySettler::settleUnderStructureLock()
{
    if (!pending.exchange (false))
        return;

    for (auto* row : rack.getRackRows())
    {
        for (auto* module : row->getModuleNodes())
            module->reserveBypassDelay();

        row->updateLatency (true);
    }

    rack.updateLatency (true);
}
} // namespace Tessavon::FxRack
