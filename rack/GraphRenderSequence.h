#pragma once

#include "rack/ParallelStagePlan.h"
#include "rack/ProcessorGraph.h"

#include <vector>

namespace Tessavon
{
class BackgroundAudioThread;

/** Adds the events of source in [start, start + length) (to its end when length is negative),
    moved by offset, as long as destination's bytes stay within capacityBytes, the storage it is
    known to hold. The rendering thread never grows a MIDI buffer: events that do not fit are
    dropped. */
void addMidiWithinCapacity (juce::MidiBuffer& destination, const juce::MidiBuffer& source, int start, int length,
                            int offset, int capacityBytes);

/** A prepared list of render operations over shared channel and MIDI slots, built off the
    audio thread and performed once per block. */
template <typename FloatType>
class GraphRenderSequence
{
public:
    struct Context
    {
        juce::AudioPlayHead* playHead = nullptr;
        int numSamples = 0;
    };

    /** What an operation is, for inspection. */
    struct OpInfo
    {
        enum class Kind
        {
            clearChannel,
            copyChannel,
            addChannel,
            clearMidi,
            copyMidi,
            addMidi,
            process
        };

        Kind kind = Kind::process;
        int from = -1, to = -1;            // slot indices; a clear names its slot in `to`
        ProcessorGraph::NodeID nodeID = 0; // process only
        juce::Array<int> channelSlots;     // process only
        int midiSlot = -1;                 // process only
        bool parallel = false;             // process only
    };

    class RenderOp
    {
    public:
        virtual ~RenderOp() = default;
        virtual void prepare (FloatType* const* slots, juce::MidiBuffer* midiSlots, int blockSize, double sampleRate) {}
        virtual void process (const Context& context) = 0;
        virtual OpInfo describe() const = 0;
    };

    class ProcessOp;
    class ParallelProcessingOp;

    GraphRenderSequence();
    ~GraphRenderSequence();

    void addClearChannelOp (int index);
    void addCopyChannelOp (int from, int to);
    void addAddChannelOp (int from, int to);
    void addClearMidiBufferOp (int index);
    void addCopyMidiBufferOp (int from, int to);
    void addAddMidiBufferOp (int from, int to);
    /** A node that joins a parallel stage runs on a worker only when mayRunInParallel is set. */
    void addProcessOp (ProcessorGraph::Node::Ptr node, const juce::Array<int>& channelSlots, int numChannels,
                       int midiSlot, ProcessorGraph::Pimpl& graph, bool mayRunInParallel = true);

    /** Sizes the slots and binds every operation to them; once, before the sequence is used. */
    void prepareBuffers (int newBlockSize, double newSampleRate);

    /** Renders one block in place; blocks longer than the prepared size go in chunks. With
        stagesAlwaysUseWorkers, every stage hands its jobs to the workers. */
    void perform (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead,
                  bool stagesAlwaysUseWorkers);

    std::vector<OpInfo> describeOps() const;

    /** Bytes reserved for each MIDI buffer of the sequence when it is prepared. */
    static constexpr int reservedMidiBytes = 2048;

    int maxParallelOps = 0;
    double sampleRate = 0.0;
    int blockSize = 0;
    int numChannelSlots = 1;
    int numMidiSlots = 1;

    juce::AudioBuffer<FloatType> renderingBuffer, currentAudioOutputBuffer;
    const juce::AudioBuffer<FloatType>* currentAudioInputBuffer = nullptr;
    const juce::MidiBuffer* currentMidiInputBuffer = nullptr;
    juce::MidiBuffer currentMidiOutputBuffer;

    /** The block being rendered, while the output node writes it in place of the output buffer;
        the node notes how many channels it wrote. */
    juce::AudioBuffer<FloatType>* directOutput = nullptr;
    int directOutputChannels = 0;

private:
    struct InFlight
    {
        ParallelProcessingOp* op = nullptr;
        bool dispatched = false;
        BackgroundAudioThread* worker = nullptr; // the worker it was handed to, if any
        juce::int64 handedOverTicks = 0;
    };

    void performChunked (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead,
                         bool stagesAlwaysUseWorkers);
    void flush (ProcessOp*& heldBack, const Context& context);
    void findStages();
    bool canOutputDirectly() const;
    void finishDirectOutput (juce::AudioBuffer<FloatType>& buffer);

    juce::Array<juce::MidiBuffer> midiBuffers;
    juce::MidiBuffer midiChunk, midiChunkOutput;
    juce::OwnedArray<RenderOp> renderOps;
    std::vector<ProcessOp*> processOps; // parallel to renderOps; null for other kinds
    std::vector<bool> flushBefore;      // parallel to renderOps, and one more for the block's end
    std::vector<InFlight> inFlight;
    ParallelStagePlan stagePlan;
    bool outputsDirectly = false;

    JUCE_DECLARE_NON_COPYABLE (GraphRenderSequence)
};
} // namespace Tessavon
