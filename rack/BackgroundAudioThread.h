#pragma once

#include "rack/ProcessingOpBase.h"
#include "rack/ProcessorGraph.h"

namespace Tessavon
{
/** A worker of a graph's pool: sleeps until handed a job, claims it, runs it with denormals
    flushed and goes back to sleep. A job it has not claimed yet can be taken back. Named "audioworker-" followed by 32
   hexadecimal digits. */
class BackgroundAudioThread : public juce::Thread
{
public:
    explicit BackgroundAudioThread (ProcessorGraph::Pimpl& poolGraph);
    ~BackgroundAudioThread() override;

    /** Starts with realtime priority, or at the highest normal priority when the system
        refuses. Returns whether the thread runs. */
    bool start (const compat::RealtimeOptions& options, const ProcessorGraph::RealtimeStartFunction& startRealtime);

    /** Running, not asked to exit, started and not busy. */
    bool isFree() const;

    /** Audio thread: marks the worker busy, stores the job and wakes the worker. */
    void handOver (ProcessingOpBase& job);

    /** Audio thread: takes back the job handed over when the worker has not claimed it yet, so
        that the caller renders it itself; false once the worker has claimed it. The worker stays
        busy until it has woken, and is handed nothing meanwhile. */
    bool takeBack (ProcessingOpBase& job) noexcept;

    bool isBusy() const noexcept { return busy.load(); }
    bool hasStarted() const noexcept { return started.load(); }
    bool startedRealtime() const noexcept { return realtime; }
    const compat::RealtimeOptions& getOptions() const noexcept { return options; }

    void run() override;

private:
    std::atomic<bool> busy{false};
    ProcessorGraph::Pimpl& pool;
    std::atomic<bool> started{false};
    std::atomic<ProcessingOpBase*> job{nullptr};
    compat::RealtimeOptions options;
    bool realtime = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BackgroundAudioThread)
    JUCE_DECLARE_NON_COPYABLE (BackgroundAudioThread)
};
} // namespace Tessavon
