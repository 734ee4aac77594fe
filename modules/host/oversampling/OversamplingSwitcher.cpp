/*
 * Keeps one oversampling processor heard on the audio thread and swaps in replacements built off
 * that thread. A change of stage count or filter type is either built at once (prepare, offline
 * rendering, or the message thread while idle) or flagged in rebuildPending for a process-wide
 * updater thread, which builds it on its next 10 ms pass. A finished build is either installed as
 * current or parked as pendingProcessor. process picks a parked processor up at the start of a
 * block, runs it beside the current one until its latency has passed, crossfades, and
 * completeSwitch makes it current. The updater collects processors only allProcessors still refers
 * to and releases them on the message thread, and latency changes reach latencyChanged through an
 * async update.
 */
#include "modules/host/oversampling/OversamplingSwitcher.h"

#include <cmath>

namespace QZ
{
namespace
{
// A thread killed by force takes the process down with it: on a starved machine a pass may need
// long to finish a build and see the request to exit.
constexpr int stopTimeoutMs = 10000;

// Guards sharedThread, so two switchers constructed at once on different threads cannot each
// create an updater thread.
juce::SpinLock& creationLock()
{
    static juce::SpinLock lock;
    return lock;
}

// Held weakly: the switchers own the thread through their shared_ptrs, so it is destroyed, and
// stopped, when the last one lets go, and the next switcher creates a fresh one.
std::weak_ptr<OversamplingSwitcher::UpdaterThread>& sharedThread()
{
    static std::weak_ptr<OversamplingSwitcher::UpdaterThread> thread;
    return thread;
}

// Read only when a thread is created, so setStartsAutomatically affects threads created after the
// call, not one already running.
std::atomic<bool>& automaticStart()
{
    static std::atomic<bool> start{true};
    return start;
}

// Copies the first numChannels channels from sample 0; both buffers need at least that many
// channels and samples.
void copyChannels (const juce::AudioBuffer<double>& source, juce::AudioBuffer<double>& destination, int numChannels,
                   int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        destination.copyFrom (ch, 0, source, ch, 0, numSamples);
}
} // namespace

//==============================================================================
OversamplingSwitcher::UpdaterThread::UpdaterThread()
    : juce::Thread ("OversamplingSwitcherUpdaterThread")
{
}

OversamplingSwitcher::UpdaterThread::~UpdaterThread()
{
    // Gives run up to stopTimeoutMs to see the exit request; a pass checks threadShouldExit
    // between switchers, and a build checks it between steps.
    stopThread (stopTimeoutMs);
}

std::shared_ptr<OversamplingSwitcher::UpdaterThread> OversamplingSwitcher::UpdaterThread::getOrCreate()
{
    // Held across the lookup and the creation, so a thread found missing is created exactly once.
    const juce::SpinLock::ScopedLockType lock (creationLock());
    // Null when no switcher holds a thread: before the first construction, or after the last
    // destruction.
    auto thread = sharedThread().lock();

    if (thread == nullptr)
    {
        thread = std::make_shared<UpdaterThread>();
        sharedThread() = thread;

        if (automaticStart())
            thread->startThread (juce::Thread::Priority::high);
    }

    return thread;
}

std::shared_ptr<OversamplingSwitcher::UpdaterThread> OversamplingSwitcher::UpdaterThread::findExisting()
{
    const juce::SpinLock::ScopedLockType lock (creationLock());
    return sharedThread().lock();
}

void OversamplingSwitcher::UpdaterThread::setStartsAutomatically (bool shouldStart)
{
    automaticStart() = shouldStart;
}

void OversamplingSwitcher::UpdaterThread::add (OversamplingSwitcher& switcher)
{
    const juce::ScopedLock sl (lock);
    // A switcher is listed at most once, so each pass visits it once.
    switchers.addIfNotAlreadyThere (&switcher);
}

void OversamplingSwitcher::UpdaterThread::remove (OversamplingSwitcher& switcher)
{
    // Waits for a build in progress for this switcher.
    const juce::ScopedLock sl (lock);
    // runPass holds this lock for a whole pass, so after this returns no pass will touch the
    // switcher again.
    switchers.removeFirstMatchingValue (&switcher);
}

void OversamplingSwitcher::UpdaterThread::run()
{
    while (!threadShouldExit())
    {
        wait (10);

        // Checked again after the sleep, so a stop requested during it starts no further pass.
        if (threadShouldExit())
            return;

        runPass();
    }
}

void OversamplingSwitcher::UpdaterThread::runPass()
{
    // Held for the whole pass, so add and remove wait for it; builds call subclass overrides,
    // which is why a subclass detaches before its own members go.
    const juce::ScopedLock sl (lock);

    for (auto* switcher : switchers)
    {
        // The flag is cleared before the build, so a request arriving during the build sets it
        // again and is built on the next pass instead of being lost.
        if (switcher->rebuildPending.exchange (false))
            switcher->rebuildProcessor (BuildContext::updater);

        if (threadShouldExit())
            return;

        // Collection and latency hand-off run on every pass, whether or not a build happened.
        switcher->clearUnusedProcessors();
        switcher->passOnNotedLatencyChange();
    }
}

//==============================================================================
OversamplingSwitcher::OversamplingSwitcher (OversamplingParameter* factorParameterToUse, int channels)
    : updaterThread (UpdaterThread::getOrCreate())
    , numChannels (juce::jmax (1, channels))
    , factorParameter (factorParameterToUse)
{
    // Registered before listening, so the first flagged parameter change already has a thread to
    // serve it.
    updaterThread->add (*this);

    // Without a parameter the stage count stays at its initial 0.
    if (factorParameter != nullptr)
        factorParameter->addListener (this);
}

OversamplingSwitcher::~OversamplingSwitcher()
{
    // Leaves the updater first, so no pass builds for or collects from this switcher while its
    // members are torn down.
    detachFromUpdaterThread();

    if (factorParameter != nullptr)
        factorParameter->removeListener (this);

    currentOutput.setSize (0, 0);
    incomingOutput.setSize (0, 0);

    juce::ReferenceCountedArray<OversamplingProcessor> released;

    {
        const juce::SpinLock::ScopedLockType lock (allProcessorsLock);
        // Swapped out under the spin lock and released after it, so processor destructors never
        // run while the lock is held.
        released.swapWith (allProcessors);
    }

    released.clear();

    incomingProcessor = nullptr;
    currentProcessor = nullptr;
    pendingProcessor = nullptr;
    // If this was the last reference, the thread's destructor stops it here.
    updaterThread.reset();
    // A queued latency report would otherwise call latencyChanged on a destroyed object.
    cancelPendingUpdate();
    masterReference.clear();
}

void OversamplingSwitcher::detachFromUpdaterThread()
{
    if (updaterThread != nullptr)
        updaterThread->remove (*this);
}

bool OversamplingSwitcher::isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

//==============================================================================
void OversamplingSwitcher::prepare (double newSampleRate, int maximumBlockSize)
{
    // Consumed by the first process call after prepare, even if no processor is waiting then.
    switchAtOnce = true;

    // A maximum block size below 1 still gets 1-sample buffers, but blockSize keeps the raw value,
    // so rebuildProcessor refuses to build.
    const auto size = juce::jmax (1, maximumBlockSize);
    currentOutput.setSize (numChannels, size);
    incomingOutput.setSize (numChannels, size);
    currentOutput.clear();
    incomingOutput.clear();

    // floor (rate x 0.02f): 881 samples at 44100 Hz, 959 at 48000 Hz.
    crossfadeLength = juce::jmax (0, (int) std::floor (newSampleRate * (double) crossfadeSeconds));
    // With length 0 the ramp reaches its target at once, so a crossfade ends within its first
    // block.
    crossfade.reset (crossfadeLength);

    // A prepare starts from silence: a switch under way ends, and the processor heard is built
    // anew, so that nothing played before comes out of its module or its filters.
    crossfading = false;
    incomingProcessor = nullptr;
    incomingCountdown = 0;
    switching = false;

    sampleRate = newSampleRate;
    blockSize = maximumBlockSize;
    // A prepare build is never cancelled by shouldStopBuilding and is installed at once, whatever
    // the idle state.
    rebuildProcessor (BuildContext::prepare);
}

void OversamplingSwitcher::setFilterType (int type)
{
    // exchange returns the previous type: setting the same type again does nothing.
    if (filterType.exchange (type) == type)
        return;

    if (isRenderingOffline())
        rebuildProcessor (BuildContext::direct);
    else
        rebuildPending = true;
}

void OversamplingSwitcher::parameterValueChanged (int, float)
{
    if (factorParameter == nullptr)
        return;

    // Maps the normalised value back to a stage count and rounds to the nearest: a converted 2.6
    // becomes (int) 3.1, that is 3.
    const auto stages =
        (int) (factorParameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, factorParameter->getValue())) + 0.5f);

    if (stageCount.exchange (stages) == stages)
        return;

    // Built here only where building is allowed; anywhere else the updater thread builds it.
    if (isRenderingOffline() || (isIdle() && isMessageThread()))
        rebuildProcessor (BuildContext::direct);
    else
        rebuildPending = true;
}

OversamplingProcessor::Ptr OversamplingSwitcher::getCurrentProcessor() const noexcept
{
    const juce::SpinLock::ScopedLockType lock (currentLock);
    // Copying the Ptr under the lock takes a reference, so the caller's processor outlives a
    // concurrent swap.
    return currentProcessor;
}

OversamplingProcessor::Ptr OversamplingSwitcher::getPendingProcessor() const noexcept
{
    const juce::SpinLock::ScopedLockType lock (pendingLock);
    return pendingProcessor;
}

int OversamplingSwitcher::getNumLiveProcessors() const
{
    const juce::SpinLock::ScopedLockType lock (allProcessorsLock);
    return allProcessors.size();
}

//==============================================================================
bool OversamplingSwitcher::shouldStopBuilding (BuildContext context) const
{
    // Only updater builds can be abandoned: when the owner renders offline (the asking thread
    // builds instead) or the thread is stopping.
    return context == BuildContext::updater && (isNonRealtime() || updaterThread->threadShouldExit());
}

void OversamplingSwitcher::rebuildProcessor (BuildContext context)
{
    if (shouldStopBuilding (context))
        return;

    // Snapshot of the settings, compared again after the build to detect an intervening prepare.
    const auto rate = sampleRate.load();
    const auto size = blockSize.load();

    // The negated test also rejects NaN; before the first prepare the rate is 0, so nothing is
    // built.
    if (size < 1 || !(rate > 0.0))
        return;

    auto processor = createProcessor (stageCount.load(), filterType.load(), size);

    if (processor == nullptr || shouldStopBuilding (context))
        return;

    processor->initialise (size);
    const auto factor = processor->getFactor();
    // Prepared at the oversampled rate and size: factor 4 at 48000 Hz with 512 samples gives
    // prepare (192000, 2048).
    processor->prepare (rate * factor, size * factor);
    processorPrepared (*processor);
    processor->refreshLatency();
    processor->updateParameters (true);
    processor->buildFinished (true);

    if (shouldStopBuilding (context))
        return;

    // A prepare for other settings ran meanwhile and built its own processor.
    if (rate != sampleRate.load() || size != blockSize.load())
        return;

    {
        const juce::SpinLock::ScopedLockType lock (allProcessorsLock);
        // Registered so clearUnusedProcessors can release it once nothing else refers to it.
        allProcessors.addIfNotAlreadyThere (processor.get());
    }

    // Installed at once for a prepare, an offline direct build, or an idle owner; otherwise it
    // waits for the audio thread.
    if ((context == BuildContext::direct && isRenderingOffline()) || context == BuildContext::prepare || isIdle())
    {
        install (std::move (processor));
        return;
    }

    // Takes an older processor still waiting, so the newer build overtakes it and the old one is
    // released outside the spin lock.
    OversamplingProcessor::Ptr replaced;

    {
        const juce::SpinLock::ScopedLockType lock (pendingLock);
        replaced = std::move (pendingProcessor);
        pendingProcessor = std::move (processor);
    }
}

void OversamplingSwitcher::install (OversamplingProcessor::Ptr processor)
{
    OversamplingProcessor::Ptr replacedPending, previous;

    {
        const juce::SpinLock::ScopedLockType lock (pendingLock);
        // Drops any processor still waiting, so process cannot later swap in an older build over
        // this one.
        replacedPending = std::move (pendingProcessor);
    }

    {
        const juce::SpinLock::ScopedLockType lock (currentLock);
        previous = std::move (currentProcessor);
        currentProcessor = processor;
    }

    // The first install always reports; later ones only when the latency differs.
    if (previous == nullptr || previous->getLatencySamples() != processor->getLatencySamples())
        reportLatencyChange (false);
}

void OversamplingSwitcher::reportLatencyChange (bool onProcessingThread)
{
    // Offline the owner hears at once on this thread; on the audio thread only a flag is set,
    // since triggerAsyncUpdate posts a message.
    if (isRenderingOffline())
        latencyChanged();
    else if (onProcessingThread)
        latencyReportPending = true; // posted by the updater thread: posting allocates
    else
        triggerAsyncUpdate();
}

void OversamplingSwitcher::passOnNotedLatencyChange()
{
    // Called by the updater on each pass, which posts the report the audio thread noted.
    if (latencyReportPending.exchange (false))
        triggerAsyncUpdate();
}

void OversamplingSwitcher::clearUnusedProcessors()
{
    juce::ReferenceCountedArray<OversamplingProcessor> unused;

    {
        const juce::SpinLock::ScopedLockType lock (allProcessorsLock);

        // Walks backwards so removing an entry does not skip the next one.
        for (int i = allProcessors.size(); --i >= 0;)
        {
            // A count of 1 means only allProcessors refers to it: it is not current, pending or
            // incoming, and no caller of the getters holds it.
            if (allProcessors.getObjectPointerUnchecked (i)->getReferenceCount() == 1)
            {
                unused.add (allProcessors.getObjectPointerUnchecked (i));
                allProcessors.remove (i);
            }
        }
    }

    if (unused.isEmpty())
        return;

    // The lambda holds the references, so the processors are destroyed on the message thread when
    // it runs.
    juce::MessageManager::callAsync (
        [unused]() mutable
        {
            while (!unused.isEmpty())
                unused.remove (unused.size() - 1);
        });
}

//==============================================================================
void OversamplingSwitcher::startCrossfade() noexcept
{
    // The weight of the old output runs from 1 to 0 over crossfadeLength samples.
    crossfade.setCurrentAndTargetValue (1.0);
    crossfade.setTargetValue (0.0);
    crossfading = true;
}

void OversamplingSwitcher::completeSwitch (bool onProcessingThread)
{
    OversamplingProcessor::Ptr previous;

    {
        const juce::SpinLock::ScopedLockType lock (currentLock);
        previous = std::move (currentProcessor);
        currentProcessor = incomingProcessor;
    }

    // The new current processor gets its parameters refreshed once more at the moment it takes
    // over.
    if (incomingProcessor != nullptr)
        incomingProcessor->updateParameters (true);

    // A null on either side counts as a change, so a switch to or from no processor always
    // reports.
    const auto latencyMoved = previous == nullptr || incomingProcessor == nullptr
                              || previous->getLatencySamples() != incomingProcessor->getLatencySamples();
    incomingProcessor = nullptr;
    incomingCountdown = 0;
    switching = false;

    if (latencyMoved)
        reportLatencyChange (onProcessingThread);
}

void OversamplingSwitcher::process (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept
{
    // Read and cleared on every block, so the at-once switch applies only to the first block after
    // prepare.
    const auto atOnce = switchAtOnce.exchange (false);
    const auto capacity = currentOutput.getNumSamples();
    // A block longer than the prepared size has only its first capacity samples processed; the
    // rest is left as it came.
    const auto numSamples = juce::jmin (block.getNumSamples(), capacity);
    const auto channels = juce::jmin (block.getNumChannels(), numChannels);

    // Before prepare the capacity is 0 and the block passes through untouched.
    if (capacity < 1 || channels < 1 || numSamples < 1)
        return;

    // Views on the storage sized at prepare: nothing grows here.
    juce::AudioBuffer<double> current (currentOutput.getArrayOfWritePointers(), channels, numSamples);
    juce::AudioBuffer<double> incoming (incomingOutput.getArrayOfWritePointers(), channels, numSamples);
    juce::AudioBuffer<double> input (block.getArrayOfWritePointers(), channels, numSamples);

    if (!crossfading && incomingProcessor == nullptr)
    {
        {
            const juce::SpinLock::ScopedLockType lock (pendingLock);
            // Taken only between switches, so a newer pending processor waits until the switch
            // under way has finished.
            incomingProcessor = std::move (pendingProcessor);
        }

        if (incomingProcessor != nullptr)
        {
            switching = true;

            if (atOnce)
            {
                completeSwitch (true);
            }
            else
            {
                // Example: with 64 samples of latency and 256-sample blocks, the first block warms
                // up and drops the countdown to 0, starting the crossfade; from the next block on
                // the two outputs are mixed. With no latency the crossfade starts in this block.
                incomingCountdown = juce::jmax (0, incomingProcessor->getLatencySamples());

                if (incomingCountdown == 0)
                    startCrossfade();
            }
        }
    }

    OversamplingProcessor::Ptr heard;

    {
        const juce::SpinLock::ScopedLockType lock (currentLock);
        // A counted copy, so an install on another thread cannot free the processor during this
        // block.
        heard = currentProcessor;
    }

    // Without a switch under way the heard output is the block's output: processed in place.
    const auto steady = incomingProcessor == nullptr && !crossfading;

    if (heard != nullptr)
    {
        heard->setMetered (true);
        // During a switch the heard output goes to current, leaving input dry so the incoming
        // processor gets the same input.
        heard->process (input, steady ? input : current, midi);
    }
    else
    {
        (steady ? input : current).clear();
    }

    if (steady)
        return;

    if (incomingProcessor != nullptr)
    {
        incomingProcessor->setMetered (false);
        // Fed the same dry input; unmetered, so only the heard processor drives the meters.
        incomingProcessor->process (input, incoming, midi);
    }

    if (incomingProcessor != nullptr && incomingCountdown >= 1 && !crossfading)
    {
        // Warming up: the old output is heard until the new processor's latency has passed.
        copyChannels (current, input, channels, numSamples);
        incomingCountdown = juce::jmax (0, incomingCountdown - numSamples);
        incomingProcessor->updateParameters (true);

        if (incomingCountdown == 0)
            startCrossfade();

        return;
    }

    if (crossfading)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            // Each channel gets a copy of the ramp so all channels use the same weights; the
            // member advances once, by skip, after the loop.
            auto ramp = crossfade;
            const auto* oldSamples = current.getReadPointer (ch);
            const auto* newSamples = incoming.getReadPointer (ch);
            auto* out = input.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto w = ramp.getNextValue();
                // At w = 0.25 the output is 25 % old and 75 % new.
                out[i] = oldSamples[i] * w + newSamples[i] * (1.0 - w);
            }
        }

        if (incomingProcessor != nullptr)
            incomingProcessor->updateParameters (true);

        // Advances the shared ramp by the block length; once it has reached 0, isSmoothing turns
        // false.
        crossfade.skip (numSamples);

        if (!crossfade.isSmoothing())
        {
            crossfading = false;

            if (incomingProcessor != nullptr)
                completeSwitch (true);
        }

        return;
    }

    copyChannels (current, input, channels, numSamples);
}
} // namespace QZ
