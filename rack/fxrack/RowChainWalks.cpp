/*
 * Walks a row's chain entries, each seen as a processor, a module or a nested row, and recurses
 * into nested rows through their own methods. The walks sum settle lengths, push suspension and
 * send state down to modules, and reset modules that should run. They also order module switching
 * for a block, refresh sidechain maps across a rack's sibling rows and count a row's parallel
 * stage.
 */
#include "rack/fxrack/RowChainWalks.h"

#include "modules/host/sidechain/SidechainInput.h"
#include "rack/fxrack/ProcessorRow.h"

namespace Tessavon::FxRack
{
int RowChainWalks::getTotalLatency (const ProcessorRow& row)
{
    auto total = 0;

    row.forEachChainEntry (
        [&total] (juce::AudioProcessor* processor, FxModuleProcessor* module, ProcessorRow* nested)
        {
            // Modules count their tail, nested rows their own total and other processors their
            // latency, with negatives counted as 0. For example, tails of 100 and 200 plus a
            // nested total of 50 give 350.
            const auto length = nested != nullptr   ? nested->getTotalLatency()
                                : module != nullptr ? module->getTailSamples()
                                                    : processor->getLatencySamples();
            total += juce::jmax (0, length);
        });

    return total;
}

void RowChainWalks::markModulesSuspended (ProcessorRow& row, bool shouldBeSuspended)
{
    row.forEachChainEntry (
        [shouldBeSuspended] (juce::AudioProcessor*, FxModuleProcessor* module, ProcessorRow* nested)
        {
            if (nested != nullptr)
            {
                nested->markModulesSuspended (shouldBeSuspended);
                return;
            }

            if (module == nullptr)
                return;

            module->setRowBypassed (shouldBeSuspended);

            if (auto* send = module->getSend())
                send->setInactive (shouldBeSuspended || module->getBypassMixer().isFullyBypassed());
        });
}

void RowChainWalks::orderSwitches (ProcessorRow& row)
{
    auto index = 0, lastComingIn = -1, firstGoingOut = -1;

    row.forEachChainEntry (
        [&] (juce::AudioProcessor*, FxModuleProcessor* module, ProcessorRow*)
        {
            if (module != nullptr && module->isComingIn())
                lastComingIn = index;

            if (module != nullptr && firstGoingOut < 0 && module->isGoingOut())
                firstGoingOut = index;

            ++index;
        });

    index = 0;

    row.forEachChainEntry (
        [&] (juce::AudioProcessor*, FxModuleProcessor* module, ProcessorRow*)
        {
            if (module != nullptr)
                module->holdSwitch (index < lastComingIn, firstGoingOut >= 0 && index > firstGoingOut);

            ++index;
        });
}

void RowChainWalks::wakeActiveModules (ProcessorRow& row)
{
    const auto* parentRow = row.getParentRow();
    const auto rackIsMono = parentRow != nullptr && parentRow->isMonoInAndOut();
    const auto idle = row.isIdleInHierarchy();

    row.forEachChainEntry (
        [&] (juce::AudioProcessor*, FxModuleProcessor* module, ProcessorRow* nested)
        {
            if (nested != nullptr)
            {
                nested->wakeActiveModules();
                return;
            }

            if (module == nullptr)
                return;

            const auto* enabled = module->getEnabledParameter();
            const auto moduleBypassed = enabled != nullptr && !(enabled->getValue() > 0.5f);

            // A module is reset to active only when the row is not idle in the hierarchy, the
            // module's enabled parameter (if it has one) is above 0.5, and the parent row is not
            // mono in and out.
            if (!(idle || moduleBypassed || rackIsMono))
                module->resetBypassToActive();
        });
}

void RowChainWalks::refreshSidechainInputs (ProcessorRow& row)
{
    const auto* rack = row.getParentRow();

    if (rack == nullptr)
        return;

    rack->forEachChainEntry (
        [] (juce::AudioProcessor*, FxModuleProcessor*, ProcessorRow* entry)
        {
            if (entry == nullptr)
                return;

            for (auto* module : entry->getModuleNodes())
                if (auto* input = module->getSidechainInput())
                    input->rebuildSourceMap();
        });
}

int RowChainWalks::countRowsInStage (const ProcessorRow& row, const ProcessorRow& rack)
{
    // A row of flow 0 starts a stage, one of flow 1 joins the current one (or starts the first),
    // rows of other flows belong to none.
    auto current = 0, mine = 0;
    auto inMine = false, found = false;

    rack.forEachChainEntry (
        [&] (juce::AudioProcessor*, FxModuleProcessor*, ProcessorRow* entry)
        {
            if (entry == nullptr || found)
                return;

            const auto flow = entry->getConnectionFlow();

            // Trace: with flows 0, 1, 1, 0 and this row second, current goes to 1, then to 2 with
            // the row, then to 3. The next flow 0 ends the walk, so the result is 3.
            if (flow == 0 || (flow == 1 && current == 0))
            {
                if (inMine)
                {
                    found = true;
                    return;
                }

                current = 1;
            }
            else if (flow == 1)
            {
                ++current;
            }
            else
            {
                // A row of another flow ends the walk with mine still 0, so the result is 1.
                if (entry == &row)
                    found = true;

                return;
            }

            if (entry == &row)
                inMine = true;

            if (inMine)
                mine = current;
        });

    return juce::jmax (1, mine);
}
} // namespace Tessavon::FxRack
