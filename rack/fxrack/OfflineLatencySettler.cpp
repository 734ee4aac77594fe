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
    runBetweenBlocks ([this] { settle(); });
}

void OfflineLatencySettler::settle()
{
    if (!pending.exchange (false))
        return;

    const juce::ScopedLock structure (rack.getStructureLock());

    for (auto* row : rack.getRackRows())
    {
        for (auto* module : row->getModuleNodes())
            module->reserveBypassDelay();

        row->updateLatency (true);
    }

    rack.updateLatency (true);
}
} // namespace Tessavon::FxRack
