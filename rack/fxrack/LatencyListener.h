#pragma once

#include "modules/host/node/FxModuleProcessor.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** A row's listener on each of its module nodes. A latency change reported on any thread makes
    room in the modules' dry delays on the message thread at once, and makes the row recompute its
    latency there once no mouse button is held: while one is, the row is asked again every 16 ms,
    with at most one retry pending per row. While the host renders offline, the change goes to
    the rack instead, which takes it between blocks (OfflineLatencySettler). A tail change runs the row's tail update at
   once, on the reporting thread.

    Threads: onLatencyChanged and onTailLengthChanged may be called on any thread; they read
    atomics only and, off the message thread, post through the listener's own pre-allocated
    message. Everything else is message thread. The row owns the listener and takes it off its
    modules before destroying it, so the row outlives every call; posted and timed calls hold the
    row weakly and do nothing once it is gone. */
class LatencyListener : public FxModuleProcessor::Listener, private juce::AsyncUpdater
{
public:
    /** How the listener asks whether a mouse button is held, and how it waits before asking
        again. Empty members fall back to JUCE's realtime modifier query (answering "no button"
        without a display) and juce::Timer::callAfterDelay. */
    struct UiQueries
    {
        std::function<bool()> isAnyMouseButtonDown;
        std::function<void (int milliseconds, std::function<void()> callback)> callAfterDelay;
    };

    /** Replaces the process-wide queries while it lives (message thread). */
    class ScopedUiQueries
    {
    public:
        explicit ScopedUiQueries (UiQueries replacement);
        ~ScopedUiQueries();

    private:
        UiQueries previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedUiQueries)
    };

    /** The wait between two checks of the mouse buttons. */
    static constexpr int retryIntervalMs = 16;

    explicit LatencyListener (ProcessorRow& row);
    ~LatencyListener() override;

    void onLatencyChanged (FxModuleProcessor& module, int latencySamples) override;
    void onTailLengthChanged (FxModuleProcessor& module, double tailSeconds) override;

    /** Updates the row's latency now when no mouse button is held, otherwise asks again in
        16 ms unless a retry is pending already. Nothing once the row is gone or while it or its
        rack restores a state. Message thread. */
    static void updateRowLatencyWhenUiIsStable (juce::WeakReference<ProcessorRow> row);

    /** A 16 ms retry is waiting. Message thread. */
    bool isRetryPending() const noexcept { return retryPending; }

private:
    void handleAsyncUpdate() override;
    bool isRowLoading() const noexcept;

    /** Hands the change to the rack while the host renders offline; false otherwise. */
    bool passOfflineChange();

    ProcessorRow& owner;
    const juce::WeakReference<ProcessorRow> row;
    bool retryPending = false;

    JUCE_DECLARE_NON_COPYABLE (LatencyListener)
};
} // namespace Tessavon::FxRack
