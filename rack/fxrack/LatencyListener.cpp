/*
 * Reacts to latency and tail changes of a row's modules. On the message thread a latency change
 * updates the row at once. From other threads it comes back through an async update, and during
 * offline renders it goes to the rack instead. A row update waits while a mouse button is down,
 * retrying on a timer through a weak reference, with one retry pending per row. ScopedUiQueries
 * swaps the mouse and timer functions in one process-wide slot and restores the old ones when it
 * ends.
 */
#include "rack/fxrack/LatencyListener.h"

#include "rack/fxrack/MouseButtonProbe.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowRackContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
namespace
{
LatencyListener::UiQueries& currentUiQueries()
{
    // Empty functions in this shared set fall back to the real mouse probe and juce::Timer.
    static LatencyListener::UiQueries queries;
    return queries;
}

bool isAnyMouseButtonDownNow()
{
    if (const auto& query = currentUiQueries().isAnyMouseButtonDown)
        return query();

    return MouseButtonProbe::isAnyButtonDown();
}

void callAfterDelay (int milliseconds, std::function<void()> callback)
{
    if (const auto& delay = currentUiQueries().callAfterDelay)
        delay (milliseconds, std::move (callback));
    else
        juce::Timer::callAfterDelay (milliseconds, std::move (callback));
}
} // namespace

LatencyListener::ScopedUiQueries::ScopedUiQueries (UiQueries replacement)
    : previous (std::exchange (currentUiQueries(), std::move (replacement)))
{
}

LatencyListener::ScopedUiQueries::~ScopedUiQueries()
{
    currentUiQueries() = std::move (previous);
}

//==============================================================================
LatencyListener::LatencyListener (ProcessorRow& rowToUpdate)
    : owner (rowToUpdate)
    , row (&rowToUpdate)
{
}

LatencyListener::~LatencyListener()
{
    cancelPendingUpdate();
}

bool LatencyListener::isRowLoading() const noexcept
{
    return owner.isLoadingInHierarchy();
}

bool LatencyListener::passOfflineChange()
{
    // An offline host waits for no message thread and no mouse button: the rack takes the change
    // between blocks, the same block in every render.
    auto* rack = owner.getParent();

    if (rack == nullptr || !owner.getFront().isFrontRenderingOffline())
        return false;

    rack->moduleLatencyChangedOffline();

    // A change made during the last block of a render still reaches the host.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();

    return true;
}

void LatencyListener::onLatencyChanged (FxModuleProcessor& module, int)
{
    if (isRowLoading() || passOfflineChange())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        module.reserveBypassDelay();
        updateRowLatencyWhenUiIsStable (row);
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void LatencyListener::handleAsyncUpdate()
{
    if (passOfflineChange())
        return;

    // The structure lock keeps the module list steady while every module reserves its bypass
    // delay.
    const juce::ScopedLock structure (owner.getStructureLock());

    // A latency computed while a module rendered gets room in its dry delay here, at once.
    for (auto* module : owner.getModuleNodes())
        module->reserveBypassDelay();

    updateRowLatencyWhenUiIsStable (row);
}

void LatencyListener::onTailLengthChanged (FxModuleProcessor&, double)
{
    if (isRowLoading())
        return;

    owner.updateTailLength (true);
}

void LatencyListener::updateRowLatencyWhenUiIsStable (juce::WeakReference<ProcessorRow> weakRow)
{
    auto* target = weakRow.get();

    if (target == nullptr || target->isLoadingInHierarchy())
        return;

    if (!isAnyMouseButtonDownNow())
    {
        target->updateLatency (true);
        return;
    }

    // Changes arriving during a drag join the one pending retry.
    auto& listener = target->getLatencyListener();

    // The flag lives on the row's own listener, because this function works from the weak row
    // alone.
    if (listener.retryPending)
        return;

    listener.retryPending = true;

    callAfterDelay (retryIntervalMs,
                    [weakRow]
                    {
                        if (auto* retried = weakRow.get())
                        {
                            // The flag is cleared under the lock before retrying, so a button
                            // still held schedules exactly one new retry.
                            const juce::ScopedLock structure (retried->getStructureLock());
                            retried->getLatencyListener().retryPending = false;
                            updateRowLatencyWhenUiIsStable (weakRow);
                        }
                    });
}
} // namespace Tessavon::FxRack
