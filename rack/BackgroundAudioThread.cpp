#include "rack/BackgroundAudioThread.h"

#include "rack/ProcessorGraphPimpl.h"

namespace Tessavon
{
namespace
{
// A thread killed by force takes the process down with it: on a starved machine a worker may
// need long to finish its job and see the request to exit.
constexpr int stopTimeoutMs = 10000;

juce::String makeWorkerName()
{
    return "audioworker-" + juce::Uuid().toString();
}
} // namespace

BackgroundAudioThread::BackgroundAudioThread (ProcessorGraph::Pimpl& poolGraph)
    : juce::Thread (makeWorkerName())
    , pool (poolGraph)
{
}

BackgroundAudioThread::~BackgroundAudioThread()
{
    stopThread (stopTimeoutMs);
}

bool BackgroundAudioThread::start (const compat::RealtimeOptions& newOptions,
                                   const ProcessorGraph::RealtimeStartFunction& startRealtime)
{
    options = newOptions;
    realtime = startRealtime != nullptr ? startRealtime (*this, options) : startRealtimeThread (options.toJuce());

    started = realtime || startThread (juce::Thread::Priority::highest);
    return started;
}

bool BackgroundAudioThread::isFree() const
{
    return isThreadRunning() && !threadShouldExit() && !busy.load() && started.load();
}

void BackgroundAudioThread::handOver (ProcessingOpBase& newJob)
{
    busy = true;
    job = &newJob;
    notify();
}

bool BackgroundAudioThread::takeBack (ProcessingOpBase& handedOver) noexcept
{
    auto* expected = &handedOver;
    return job.compare_exchange_strong (expected, nullptr);
}

void BackgroundAudioThread::run()
{
    compat::AudioWorkgroup::WorkgroupToken token;
    pool.joinWorkgroup (token);

    for (;;)
    {
        wait (-1);

        // Claims the job. A job claimed is always run, even when the thread is asked to exit
        // meanwhile, so that whoever waits for it is released; one taken back is not here.
        auto* currentJob = job.exchange (nullptr);

        if (currentJob == nullptr && threadShouldExit())
            break;

        {
            const juce::ScopedNoDenormals noDenormals;
            pool.rejoinWorkgroupIfChanged (token);

            if (currentJob != nullptr)
                currentJob->run();
        }

        busy = false;

        if (threadShouldExit())
            break;
    }

    token.reset();
}
} // namespace Tessavon
