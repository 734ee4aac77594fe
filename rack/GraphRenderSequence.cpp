#include "rack/GraphRenderSequence.h"

#include "rack/AudioGraphIOProcessor.h"
#include "rack/BackgroundAudioThread.h"
#include "rack/GraphBufferOps.h"
#include "rack/ProcessorGraphPimpl.h"

#include <optional>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

namespace Tessavon
{
void addMidiWithinCapacity (juce::MidiBuffer& destination, const juce::MidiBuffer& source, int start, int length,
                            int offset, int capacityBytes)
{
    constexpr auto headerBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    for (auto it = source.findNextSamplePosition (start); it != source.cend(); ++it)
    {
        const auto event = *it;

        if (length >= 0 && event.samplePosition >= start + length)
            break;

        if (destination.data.size() + headerBytes + event.numBytes > capacityBytes)
            break;

        destination.addEvent (event.data, event.numBytes, event.samplePosition + offset);
    }
}

namespace
{
/** Tells the processor that this thread spins, so that it saves power and leaves the core's
    other hardware thread room to run. */
inline void pauseWhileWaitingForWorker() noexcept
{
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
} // namespace

//==============================================================================
template <typename FloatType>
class GraphRenderSequence<FloatType>::ParallelProcessingOp final : public ProcessingOpBase
{
public:
    ParallelProcessingOp (ProcessOp& ownerOp, double rate, int capacity)
        : owner (ownerOp)
        , channelCapacity (capacity)
        , sampleRate (rate)
    {
        ownMidi.ensureSize ((size_t) GraphRenderSequence::reservedMidiBytes);
    }

    ~ParallelProcessingOp() override
    {
        // Never destroyed while a worker is still inside run.
        const juce::SpinLock::ScopedLockType sl (lock);
    }

    void run() override
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        runStartTicks = juce::Time::getHighResolutionTicks();

        if (channels != nullptr && midi != nullptr)
        {
            juce::AudioBuffer<FloatType> block (channels, numChannels.load(), numSamples.load());
            owner.runProcessor (block, ownMidi);
            completed.store (true, std::memory_order_release);
            finished.signal();
        }
    }

    void setBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer* midiBuffer,
                   float* const* channelPointers) override
    {
        if constexpr (std::is_same_v<FloatType, float>)
            record (block, midiBuffer, channelPointers);
    }

    void setBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer* midiBuffer,
                   double* const* channelPointers) override
    {
        if constexpr (std::is_same_v<FloatType, double>)
            record (block, midiBuffer, channelPointers);
    }

    /** Waits for the block's run to finish. The budget of four block durations only tells
        whether the run overran; the caller never goes on while the run still writes.

        The caller first watches the run's flag for up to a quarter of the block, and sleeps on
        the event only after that: a row run on a worker usually ends well within that time,
        and putting the audio thread to sleep and waking it again costs more than the wait. */
    void waitForCompletion (int blockSamples)
    {
        const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
        const auto budgetMs = juce::jmax (1, (int) ((double) blockSamples / (rate * 0.001) * 4.0));

        if (!spinUntilCompleted ((double) blockSamples / rate * 0.25) && !finished.wait (budgetMs))
        {
            owner.graph.noteParallelOverrun();
            finished.wait (-1);
        }

        collect();
    }

    /** When the last run started; read once it has finished. */
    juce::int64 getRunStartTicks() const noexcept { return runStartTicks; }

    /** Back on the audio thread once the run is done: the MIDI slot gets the run's MIDI. */
    void collect()
    {
        midi->clear();
        addMidiWithinCapacity (*midi, ownMidi, 0, -1, 0, reservedMidiBytes);
    }

private:
    bool spinUntilCompleted (double maxSeconds) const
    {
        const auto start = juce::Time::getHighResolutionTicks();
        const auto maxTicks = (juce::int64) (maxSeconds * (double) juce::Time::getHighResolutionTicksPerSecond());

        for (;;)
        {
            for (auto i = 0; i < 64; ++i)
            {
                if (completed.load (std::memory_order_acquire))
                    return true;

                pauseWhileWaitingForWorker();
            }

            if (juce::Time::getHighResolutionTicks() - start > maxTicks)
                return completed.load (std::memory_order_acquire);
        }
    }

    void record (juce::AudioBuffer<FloatType>& block, juce::MidiBuffer* midiBuffer, FloatType* const* channelPointers)
    {
        {
            const juce::SpinLock::ScopedLockType sl (lock);
            channels = channelPointers;
            midi = midiBuffer;
            numSamples = block.getNumSamples();
            numChannels = juce::jmin (block.getNumChannels(), channelCapacity);

            // The run works on its own copy of the MIDI: the slot may be read or written on
            // the audio thread by the other operations of the stage while the run goes on.
            ownMidi.clear();
            addMidiWithinCapacity (ownMidi, *midiBuffer, 0, -1, 0, reservedMidiBytes);
            completed.store (false, std::memory_order_relaxed);
        }

        finished.reset();
    }

    FloatType* const* channels = nullptr;
    juce::MidiBuffer* midi = nullptr;
    juce::MidiBuffer ownMidi;
    juce::int64 runStartTicks = 0;
    juce::SpinLock lock;
    ProcessOp& owner;
    const int channelCapacity;
    std::atomic<int> numSamples{0};
    const double sampleRate;
    std::atomic<int> numChannels{0};
    juce::WaitableEvent finished{true};
    std::atomic<bool> completed{false}; // set with finished, read while spinning
};

//==============================================================================
template <typename FloatType>
class GraphRenderSequence<FloatType>::ProcessOp final : public RenderOp
{
public:
    ProcessOp (ProcessorGraph::Node::Ptr n, const juce::Array<int>& slots, int numChannels,
               ProcessorGraph::Pimpl& ownerGraph, int midiSlot, bool parallelAllowed)
        : graph (ownerGraph)
        , node (std::move (n))
        , processor (*node->getProcessor())
        , channelSlotIndices (slots)
        , midiSlotIndex (midiSlot)
        , mayRunInParallel (parallelAllowed)
    {
        const auto numPointers = juce::jmax (1, numChannels);
        channelSlotIndices.resize (numPointers);

        for (auto i = slots.size(); i < numPointers; ++i)
            channelSlotIndices.set (i, 0);

        channels.resize ((size_t) numPointers);
    }

    void prepare (FloatType* const* slots, juce::MidiBuffer* midiSlots, int blockSize, double sampleRate) override
    {
        for (size_t i = 0; i < channels.size(); ++i)
            channels[i] = slots[channelSlotIndices.getUnchecked ((int) i)];

        midi = midiSlots + midiSlotIndex;
        parallel.reset();
        holdsSend = false;

        // Only nodes from outside the graph are changed by other threads under their callback
        // lock; child graphs and the graph's own IO nodes take their changes lock-free.
        auto* childGraph = dynamic_cast<ProcessorGraph*> (&processor);
        takesCallbackLock =
            childGraph == nullptr && dynamic_cast<ProcessorGraph::AudioGraphIOProcessor*> (&processor) == nullptr;

        if (childGraph != nullptr)
        {
            holdsSend = childGraph->mustRunOnAudioThread();

            if (mayRunInParallel && childGraph->joinsParallelStage())
                parallel = std::make_unique<ParallelProcessingOp> (*this, sampleRate, (int) channels.size());
        }

        if constexpr (std::is_same_v<FloatType, double>)
            if (!processor.isUsingDoublePrecision())
                conversion.setSize ((int) channels.size(), blockSize);
    }

    void process (const Context& context) override
    {
        // The play head is an atomic: stored only when it changed.
        if (processor.getPlayHead() != context.playHead)
            processor.setPlayHead (context.playHead);

        const auto hasChannels = processor.getTotalNumInputChannels() > 0 || processor.getTotalNumOutputChannels() > 0;
        juce::AudioBuffer<FloatType> block (channels.data(), hasChannels ? (int) channels.size() : 0,
                                            context.numSamples);

        std::optional<juce::ScopedLock> sl;

        if (takesCallbackLock)
            sl.emplace (processor.getCallbackLock());

        givenBlock = false;

        if (processor.isSuspended())
        {
            block.clear();
            return;
        }

        if (parallel != nullptr)
        {
            parallel->setBlock (block, midi, channels.data());
            givenBlock = true;
            return;
        }

        runProcessor (block, *midi);
    }

    /** Renders the block, timed when the operation belongs to a stage. */
    void runProcessor (juce::AudioBuffer<FloatType>& block, juce::MidiBuffer& midiBuffer)
    {
        if (planMember < 0)
        {
            render (block, midiBuffer);
            return;
        }

        const auto start = juce::Time::getHighResolutionTicks();
        render (block, midiBuffer);
        plan->noteRenderTime (planMember,
                              juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start));
    }

    void render (juce::AudioBuffer<FloatType>& block, juce::MidiBuffer& midiBuffer)
    {
        const auto bypassed = processor.getBypassParameter() == nullptr && node->isBypassed();

        if constexpr (std::is_same_v<FloatType, double>)
        {
            if (!processor.isUsingDoublePrecision())
            {
                runConverted (block, midiBuffer, bypassed);
                return;
            }
        }

        if (bypassed)
            processor.processBlockBypassed (block, midiBuffer);
        else
            processor.processBlock (block, midiBuffer);
    }

    OpInfo describe() const override
    {
        OpInfo info;
        info.nodeID = node->nodeID;
        info.channelSlots = channelSlotIndices;
        info.midiSlot = midiSlotIndex;
        info.parallel = parallel != nullptr;
        return info;
    }

    ParallelProcessingOp* getParallelOp() const noexcept { return parallel.get(); }
    juce::AudioProcessor& getProcessor() const noexcept { return processor; }

    ProcessorGraph::Pimpl& graph;
    bool holdsSend = false;
    bool givenBlock = false; // whether the parallel operation was handed this block

    // Operations of a stage note how long they take.
    ParallelStagePlan* plan = nullptr;
    int planMember = -1;

private:
    void runConverted (juce::AudioBuffer<FloatType>& block, juce::MidiBuffer& midiBuffer, bool bypassed)
    {
        const auto numChannels = block.getNumChannels();
        const auto numSamples = block.getNumSamples();
        conversion.setSize (numChannels, numSamples, false, false, true);

        for (auto c = 0; c < numChannels; ++c)
        {
            const auto* source = block.getReadPointer (c);
            auto* destination = conversion.getWritePointer (c);

            for (auto i = 0; i < numSamples; ++i)
                destination[i] = (float) source[i];
        }

        if (bypassed)
            processor.processBlockBypassed (conversion, midiBuffer);
        else
            processor.processBlock (conversion, midiBuffer);

        for (auto c = 0; c < numChannels; ++c)
        {
            const auto* source = conversion.getReadPointer (c);
            auto* destination = block.getWritePointer (c);

            for (auto i = 0; i < numSamples; ++i)
                destination[i] = (FloatType) source[i];
        }
    }

    std::unique_ptr<ParallelProcessingOp> parallel;
    bool takesCallbackLock = true;
    ProcessorGraph::Node::Ptr node;
    juce::AudioProcessor& processor;
    juce::MidiBuffer* midi = nullptr;
    juce::Array<int> channelSlotIndices;
    std::vector<FloatType*> channels;
    juce::AudioBuffer<float> conversion;
    const int midiSlotIndex;
    const bool mayRunInParallel;
};

//==============================================================================
template <typename FloatType>
GraphRenderSequence<FloatType>::GraphRenderSequence() = default;

template <typename FloatType>
GraphRenderSequence<FloatType>::~GraphRenderSequence()
{
    // Parallel operations go first: each waits for a worker still inside its run.
    renderOps.clear();
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addClearChannelOp (int index)
{
    renderOps.add (new GraphBufferOps::ClearChannelOp<FloatType> (index));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addCopyChannelOp (int from, int to)
{
    renderOps.add (new GraphBufferOps::CopyOrAddChannelOp<FloatType, false> (from, to));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addAddChannelOp (int from, int to)
{
    renderOps.add (new GraphBufferOps::CopyOrAddChannelOp<FloatType, true> (from, to));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addClearMidiBufferOp (int index)
{
    renderOps.add (new GraphBufferOps::ClearMidiOp<FloatType> (index));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addCopyMidiBufferOp (int from, int to)
{
    renderOps.add (new GraphBufferOps::CopyOrAddMidiOp<FloatType, false> (from, to));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addAddMidiBufferOp (int from, int to)
{
    renderOps.add (new GraphBufferOps::CopyOrAddMidiOp<FloatType, true> (from, to));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addProcessOp (ProcessorGraph::Node::Ptr node, const juce::Array<int>& channelSlots,
                                                   int numChannels, int midiSlot, ProcessorGraph::Pimpl& graph,
                                                   bool mayRunInParallel)
{
    renderOps.add (new ProcessOp (std::move (node), channelSlots, numChannels, graph, midiSlot, mayRunInParallel));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::prepareBuffers (int newBlockSize, double newSampleRate)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;

    renderingBuffer.setSize (numChannelSlots + 1, blockSize);
    renderingBuffer.clear();
    currentAudioOutputBuffer.setSize (numChannelSlots + 1, blockSize);
    currentAudioOutputBuffer.clear();

    currentAudioInputBuffer = nullptr;
    currentMidiInputBuffer = nullptr;
    currentMidiOutputBuffer.clear();
    currentMidiOutputBuffer.ensureSize ((size_t) reservedMidiBytes);

    midiBuffers.clear();
    midiBuffers.insertMultiple (0, juce::MidiBuffer{}, numMidiSlots);

    for (auto& buffer : midiBuffers)
        buffer.ensureSize ((size_t) reservedMidiBytes);

    midiChunk.ensureSize ((size_t) reservedMidiBytes);
    midiChunkOutput.ensureSize ((size_t) reservedMidiBytes);

    maxParallelOps = 0;
    auto currentRun = 0;
    auto numParallelOps = 0;
    processOps.assign ((size_t) renderOps.size(), nullptr);

    for (auto i = 0; i < renderOps.size(); ++i)
    {
        auto* op = renderOps.getUnchecked (i);
        op->prepare (renderingBuffer.getArrayOfWritePointers(), midiBuffers.getRawDataPointer(), blockSize, sampleRate);

        if (auto* processOp = dynamic_cast<ProcessOp*> (op))
        {
            processOps[(size_t) i] = processOp;

            if (processOp->getParallelOp() != nullptr)
            {
                maxParallelOps = juce::jmax (maxParallelOps, ++currentRun);
                ++numParallelOps;
            }
            else
            {
                currentRun = 0;
            }
        }
    }

    inFlight.clear();
    inFlight.reserve ((size_t) numParallelOps);
    findStages();
    outputsDirectly = canOutputDirectly();
}

template <typename FloatType>
bool GraphRenderSequence<FloatType>::canOutputDirectly() const
{
    // The output node may write the block itself when it is the only one that writes it and
    // every input node has read the block before, each in its turn (none held back in a stage).
    using IO = ProcessorGraph::AudioGraphIOProcessor;
    auto outputFound = false;

    for (auto* op : processOps)
    {
        const auto* io = op != nullptr ? dynamic_cast<const IO*> (&op->getProcessor()) : nullptr;

        if (io == nullptr || (io->getType() != IO::audioInputNode && io->getType() != IO::audioOutputNode))
            continue;

        if (op->planMember >= 0 || outputFound)
            return false;

        outputFound = io->getType() == IO::audioOutputNode;
    }

    return outputFound;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::finishDirectOutput (juce::AudioBuffer<FloatType>& buffer)
{
    // What the output node left unwritten is silent, as in the cleared output buffer.
    if (directOutputChannels <= 0)
        buffer.clear();
    else
        for (auto c = directOutputChannels; c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, buffer.getNumSamples());

    directOutput = nullptr;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::findStages()
{
    const auto numOps = processOps.size();
    std::vector<bool> nextIsParallel (numOps, false); // whether the next process operation is parallel
    auto next = false;

    for (auto i = numOps; i-- > 0;)
    {
        nextIsParallel[i] = next;

        if (auto* processOp = processOps[i])
            next = processOp->getParallelOp() != nullptr;
    }

    // A stage is a run of parallel operations, each with the operation before it when that one can
    // render on this thread meanwhile; other kinds of operation between them stay in the stage.
    // perform flushes a stage before the first operation that leaves it, and at the end.
    stagePlan.reset();
    flushBefore.assign (numOps + 1, false);
    auto inStage = false;

    for (size_t i = 0; i < numOps; ++i)
    {
        auto* processOp = processOps[i];
        const auto isParallel = processOp != nullptr && processOp->getParallelOp() != nullptr;
        const auto isMember = isParallel || (processOp != nullptr && nextIsParallel[i] && !processOp->holdsSend);
        const auto staysInStage = isMember || (processOp == nullptr && nextIsParallel[i]);

        if (processOp != nullptr)
        {
            processOp->plan = &stagePlan;
            processOp->planMember = isMember ? stagePlan.addMember (!inStage, isParallel && !processOp->holdsSend) : -1;
        }

        flushBefore[i] = inStage && !staysInStage;
        inStage = isMember || (inStage && staysInStage);
    }

    flushBefore[numOps] = inStage;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::perform (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                              juce::AudioPlayHead* playHead, bool stagesAlwaysUseWorkers)
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples > renderingBuffer.getNumSamples())
    {
        performChunked (buffer, midi, playHead, stagesAlwaysUseWorkers);
        return;
    }

    currentAudioInputBuffer = &buffer;
    currentMidiInputBuffer = &midi;
    currentMidiOutputBuffer.clear();

    if (outputsDirectly)
    {
        directOutput = &buffer;
        directOutputChannels = 0;
    }
    else
    {
        currentAudioOutputBuffer.setSize (juce::jmax (1, buffer.getNumChannels()), numSamples, false, false, true);
        currentAudioOutputBuffer.clear();
    }

    // The block's own buffer keeps its storage when cleared: it holds at least its events, and
    // a buffer handed in by a graph or a row holds the bytes they reserve.
    const auto blockMidiCapacity = juce::jmax (midi.data.size(), (int) reservedMidiBytes);

    const Context context{playHead, numSamples};
    ProcessOp* heldBack = nullptr;
    inFlight.clear();
    stagePlan.startBlock (stagesAlwaysUseWorkers);

    for (auto i = 0; i < renderOps.size(); ++i)
    {
        if (flushBefore[(size_t) i])
            flush (heldBack, context);

        auto* op = renderOps.getUnchecked (i);
        auto* processOp = processOps[(size_t) i];

        if (processOp == nullptr)
        {
            op->process (context);
        }
        else if (auto* parallel = processOp->getParallelOp())
        {
            processOp->process (context);

            // A suspended processor is not dispatched for this block, nor one whose stage renders
            // faster inline.
            auto* worker = processOp->givenBlock && !processOp->holdsSend
                                   && stagePlan.usesWorkers (stagePlan.getStageOf (processOp->planMember))
                               ? processOp->graph.findFreeWorker()
                               : nullptr;
            inFlight.push_back ({parallel, processOp->givenBlock, worker,
                                 worker != nullptr ? juce::Time::getHighResolutionTicks() : 0});

            if (!processOp->givenBlock)
                continue;

            if (worker != nullptr)
                worker->handOver (*parallel);
            else
                parallel->run();
        }
        else if (processOp->planMember >= 0)
        {
            // Held back to run on this thread while the parallel operations after it run
            // on the workers; one still held back runs first.
            if (heldBack != nullptr)
                heldBack->process (context);

            heldBack = processOp;
        }
        else
        {
            processOp->process (context);
        }
    }

    if (flushBefore.back())
        flush (heldBack, context);

    if (outputsDirectly)
        finishDirectOutput (buffer);
    else
        for (auto c = 0; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, currentAudioOutputBuffer, c, 0, numSamples);

    midi.clear();
    addMidiWithinCapacity (midi, currentMidiOutputBuffer, 0, numSamples, 0, blockMidiCapacity);

    currentAudioInputBuffer = nullptr;
    currentMidiInputBuffer = nullptr;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::flush (ProcessOp*& heldBack, const Context& context)
{
    if (heldBack != nullptr)
    {
        heldBack->process (context);
        heldBack = nullptr;
    }

    // A job that no worker has claimed yet is rendered here, rather than waited for: its worker
    // may not run for a while, or at all.
    for (auto& entry : inFlight)
    {
        if (entry.dispatched && entry.worker != nullptr && entry.worker->takeBack (*entry.op))
        {
            // The worker had not started by now: the hand-over took at least this long.
            stagePlan.noteHandOver (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks()
                                                                              - entry.handedOverTicks));
            entry.op->run();
            entry.worker = nullptr;
        }
    }

    for (const auto& entry : inFlight)
    {
        if (!entry.dispatched)
            continue;

        if (entry.worker != nullptr)
        {
            entry.op->waitForCompletion (context.numSamples);
            stagePlan.noteHandOver (
                juce::Time::highResolutionTicksToSeconds (entry.op->getRunStartTicks() - entry.handedOverTicks));
        }
        else
        {
            entry.op->collect();
        }
    }

    inFlight.clear();
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::performChunked (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                                     juce::AudioPlayHead* playHead, bool stagesAlwaysUseWorkers)
{
    const auto chunkSize = renderingBuffer.getNumSamples();
    const auto numSamples = buffer.getNumSamples();

    if (chunkSize <= 0)
    {
        buffer.clear();
        midi.clear();
        return;
    }

    midiChunkOutput.clear();

    for (auto start = 0; start < numSamples; start += chunkSize)
    {
        const auto length = juce::jmin (chunkSize, numSamples - start);
        juce::AudioBuffer<FloatType> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        midiChunk.clear();
        addMidiWithinCapacity (midiChunk, midi, start, length, -start, reservedMidiBytes);
        perform (chunk, midiChunk, playHead, stagesAlwaysUseWorkers);
        addMidiWithinCapacity (midiChunkOutput, midiChunk, 0, length, start, reservedMidiBytes);
    }

    const auto blockMidiCapacity = juce::jmax (midi.data.size(), (int) reservedMidiBytes);
    midi.clear();
    addMidiWithinCapacity (midi, midiChunkOutput, 0, numSamples, 0, blockMidiCapacity);
}

template <typename FloatType>
std::vector<typename GraphRenderSequence<FloatType>::OpInfo> GraphRenderSequence<FloatType>::describeOps() const
{
    std::vector<OpInfo> infos;

    for (auto* op : renderOps)
        infos.push_back (op->describe());

    return infos;
}

template class GraphRenderSequence<float>;
template class GraphRenderSequence<double>;
} // namespace Tessavon
