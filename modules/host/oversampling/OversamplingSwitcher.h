#pragma once

#include "modules/host/oversampling/OversamplingProcessor.h"
#include "parameters/OversamplingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace QZ
{
/** Switches an oversampled path between factors, filter types, rates and block sizes while audio
    runs, without building anything on the audio thread and without a click: every change builds
    a complete new processor elsewhere; the audio thread picks it up at the start of a block, runs
    it unheard beside the old one until its latency has passed, crossfades over 20 ms and makes it
    current. Processors nobody uses any more are released on the message thread.

    Threads:
    - message thread: construction, destruction, prepare (also the host's prepare thread while the
      owner is not processing), setFilterType, and the latency report (handleAsyncUpdate);
    - audio thread: process, which only takes spin locks for pointer exchanges;
    - the shared updater thread: builds flagged requests and collects unused processors;
    - any thread: parameterValueChanged from the factor parameter. A processor is built on the
      calling thread only in prepare, on the message thread while the owner is idle, or while the
      owner renders offline; any other change is flagged for the updater thread, which installs
      the result at once when the owner is idle. */
class OversamplingSwitcher : public juce::AsyncUpdater, public juce::AudioProcessorParameter::Listener
{
public:
    /** The one builder thread, "OversamplingSwitcherUpdaterThread", shared by every switcher of
        the process: it lives from the first switcher's construction to the last one's
        destruction. Every 10 ms it runs a pass over its switchers. */
    class UpdaterThread : public juce::Thread
    {
    public:
        UpdaterThread();
        ~UpdaterThread() override;

        /** Builds each switcher's flagged request, collects its unused processors and passes on
            latency changes its audio thread noted. */
        void runPass();

        /** The thread while a switcher holds it, else null. */
        static std::shared_ptr<UpdaterThread> findExisting();

        /** Tests run the passes themselves: while false, new threads are not started. */
        static void setStartsAutomatically (bool shouldStart);

    private:
        friend class OversamplingSwitcher;

        void run() override;
        static std::shared_ptr<UpdaterThread> getOrCreate();
        void add (OversamplingSwitcher& switcher);
        void remove (OversamplingSwitcher& switcher);

        juce::CriticalSection lock;
        juce::Array<OversamplingSwitcher*> switchers;
    };

    /** factorParameter (not owned, may be null) selects the stage count; numChannels is at least
        1. */
    OversamplingSwitcher (OversamplingParameter* factorParameter, int numChannels);
    ~OversamplingSwitcher() override;

    //==============================================================================
    /** Sizes the output buffers and the crossfade, ends a switch under way, and builds a new
        processor on this thread and installs it at once: nothing heard before the prepare comes
        out after it. The next processor picked up becomes current without warm-up or crossfade. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Audio thread: the block through the current processor, and through an incoming one while
        a switch is under way. The block has at most the prepared number of samples. */
    void process (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept;

    /** 0 half-band FIR equiripple, 1 half-band polyphase IIR. */
    void setFilterType (int type);
    int getFilterType() const noexcept { return filterType.load(); }

    int getRequestedStageCount() const noexcept { return stageCount.load(); }
    int getNumChannels() const noexcept { return numChannels; }

    /** The heard processor, or null; a counted reference taken under the current lock. */
    OversamplingProcessor::Ptr getCurrentProcessor() const noexcept;

    /** The processor built and waiting for the audio thread, or null. */
    OversamplingProcessor::Ptr getPendingProcessor() const noexcept;

    /** True while an incoming processor warms up or crossfades in (audio thread's view). */
    bool isSwitching() const noexcept { return switching.load(); }

    bool isRebuildPending() const noexcept { return rebuildPending.load(); }

    /** Processors built and not yet released. */
    int getNumLiveProcessors() const;

    UpdaterThread& getUpdaterThread() const noexcept { return *updaterThread; }

    //==============================================================================
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    static constexpr float crossfadeSeconds = 0.02f;

protected:
    /** A new processor for these settings, or null when none can be built. */
    virtual OversamplingProcessor::Ptr createProcessor (int stageCount, int filterType, int blockSize) = 0;

    /** The owner was prepared to render offline. */
    virtual bool isNonRealtime() const = 0;

    /** The owner renders offline now: a processor is then built and installed on the thread
        that asks for it, and its latency reported there. As prepared unless overridden. */
    virtual bool isRenderingOffline() const { return isNonRealtime(); }

    /** The owner produces no audio that anybody hears. */
    virtual bool isIdle() const = 0;

    /** Hook during a build, after the processor was prepared. */
    virtual void processorPrepared (OversamplingProcessor&) {}

    /** The current processor's latency changed. */
    virtual void latencyChanged() = 0;

    void handleAsyncUpdate() override { latencyChanged(); }

    /** Leaves the updater thread, waiting for a build in progress; a subclass calls it first in
        its destructor, so that no build reaches its overrides while it is destroyed. */
    void detachFromUpdaterThread();

private:
    enum class BuildContext
    {
        direct,
        prepare,
        updater
    };

    void rebuildProcessor (BuildContext context);
    bool shouldStopBuilding (BuildContext context) const;
    void install (OversamplingProcessor::Ptr processor);
    void reportLatencyChange (bool onProcessingThread);
    void completeSwitch (bool onProcessingThread);
    void startCrossfade() noexcept;
    void clearUnusedProcessors();
    void passOnNotedLatencyChange();
    static bool isMessageThread();

    std::shared_ptr<UpdaterThread> updaterThread;
    const int numChannels;
    OversamplingParameter* const factorParameter;

    OversamplingProcessor::Ptr pendingProcessor, currentProcessor, incomingProcessor;
    juce::ReferenceCountedArray<OversamplingProcessor> allProcessors;
    mutable juce::SpinLock pendingLock, currentLock, allProcessorsLock;

    juce::AudioBuffer<double> currentOutput, incomingOutput;
    int incomingCountdown = 0;
    bool crossfading = false;
    int crossfadeLength = 0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> crossfade;

    std::atomic<bool> switchAtOnce{false}, rebuildPending{false}, latencyReportPending{false}, switching{false};
    std::atomic<int> stageCount{0}, filterType{1}, blockSize{0};
    std::atomic<double> sampleRate{0.0};

    JUCE_DECLARE_WEAK_REFERENCEABLE (OversamplingSwitcher)
    JUCE_DECLARE_NON_COPYABLE (OversamplingSwitcher)
};
} // namespace QZ
