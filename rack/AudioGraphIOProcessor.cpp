/*
 * Implements the processor of a graph's boundary nodes, which move audio or MIDI between the block
 * being rendered and the graph's own input and output. attachTo takes the channel layout from the
 * graph it joins. Each processBlock loads the owning graph atomically and fetches the audio-thread
 * state from its pimpl's exchange. It then takes the render sequence of the block's sample type
 * and copies or adds data between that sequence's current buffers and the node's block. The output
 * node either writes the host buffer directly or sums into the sequence's output buffer.
 */
#include "rack/AudioGraphIOProcessor.h"

#include "rack/ProcessorGraphPimpl.h"

namespace Tessavon
{
void ProcessorGraph::AudioGraphIOProcessor::attachTo (ProcessorGraph* newGraph)
{
    graph = newGraph;

    // Detaching keeps the layout set by the last graph, because the return comes before
    // setPlayConfigDetails.
    if (newGraph == nullptr)
        return;

    switch (type)
    {
        case audioInputNode:
            // An input node has no inputs and as many outputs as the graph has inputs: a graph
            // with 2 inputs gives 0 in, 2 out.
            setPlayConfigDetails (0, newGraph->getTotalNumInputChannels(), getSampleRate(), getBlockSize());
            break;
        case audioOutputNode:
            setPlayConfigDetails (newGraph->getTotalNumOutputChannels(), 0, getSampleRate(), getBlockSize());
            break;
        case midiInputNode:
        case midiOutputNode:
            setPlayConfigDetails (0, 0, getSampleRate(), getBlockSize());
            break;
    }

    updateHostDisplay();
}

const juce::String ProcessorGraph::AudioGraphIOProcessor::getName() const
{
    switch (type)
    {
        case audioInputNode:
            return "Audio Input";
        case audioOutputNode:
            return "Audio Output";
        case midiInputNode:
            return "MIDI Input";
        case midiOutputNode:
            return "MIDI Output";
    }

    // Reached only for a type outside the four enumerators, and yields an empty name.
    return {};
}

void ProcessorGraph::AudioGraphIOProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi);
}

void ProcessorGraph::AudioGraphIOProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi);
}

template <typename FloatType>
void ProcessorGraph::AudioGraphIOProcessor::process (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi)
{
    // Loaded once per block, because a build may set graph again while blocks run.
    auto* owner = graph.load();

    if (owner == nullptr)
        return;

    auto* state = owner->pimpl->getExchange().getAudioThreadState();

    // With no state yet, the block passes through unchanged.
    if (state == nullptr)
        return;

    auto& sequence = state->getSequence<FloatType>();
    const auto numSamples = buffer.getNumSamples();

    switch (type)
    {
        case audioInputNode:
            // Only the channels both buffers have are copied: with a 2-channel input and a
            // 4-channel block, channels 2 and 3 keep what they held.
            if (auto* input = sequence.currentAudioInputBuffer)
                for (auto c = juce::jmin (input->getNumChannels(), buffer.getNumChannels()); --c >= 0;)
                    buffer.copyFrom (c, 0, *input, c, 0, numSamples);
            break;

        case audioOutputNode:
        {
            if (auto* direct = sequence.directOutput)
            {
                writeDirectly (buffer, *direct);
                // Records how many channels were written so finishDirectOutput clears the rest. A
                // cleared block records 0, and the whole host buffer is then cleared.
                sequence.directOutputChannels =
                    buffer.hasBeenCleared() ? 0 : juce::jmin (direct->getNumChannels(), buffer.getNumChannels());
                break;
            }

            auto& output = sequence.currentAudioOutputBuffer;

            // Added, not copied, into an output buffer that perform clears at the start of each
            // block.
            for (auto c = juce::jmin (output.getNumChannels(), buffer.getNumChannels()); --c >= 0;)
                output.addFrom (c, 0, buffer, c, 0, numSamples);

            break;
        }

        case midiInputNode:
            if (auto* input = sequence.currentMidiInputBuffer)
                addMidiWithinCapacity (midi, *input, 0, numSamples, 0, sequence.reservedMidiBytes);
            break;

        case midiOutputNode:
            addMidiWithinCapacity (sequence.currentMidiOutputBuffer, midi, 0, numSamples, 0,
                                   sequence.reservedMidiBytes);
            break;
    }
}

template <typename FloatType>
void ProcessorGraph::AudioGraphIOProcessor::writeDirectly (const juce::AudioBuffer<FloatType>& buffer,
                                                           juce::AudioBuffer<FloatType>& output)
{
    // Nothing is written, and the 0 channels recorded by process lead finishDirectOutput to clear
    // the buffer.
    if (buffer.hasBeenCleared())
        return;

    // The same bits as adding into a cleared output buffer, which copies the first channel it
    // takes (the last) and adds the others to zero.
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (output.getNumChannels(), buffer.getNumChannels());

    for (auto c = numChannels; --c >= 0;)
    {
        if (c == numChannels - 1)
            juce::FloatVectorOperations::copy (output.getWritePointer (c), buffer.getReadPointer (c), numSamples);
        else
            juce::FloatVectorOperations::add (output.getWritePointer (c), buffer.getReadPointer (c), (FloatType) 0,
                                              numSamples);
    }
}

void ProcessorGraph::AudioGraphIOProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = getName();
    description.descriptiveName = description.name;
    description.category = "I/O devices";
    description.pluginFormatName = "Internal";
    description.manufacturerName = "JUCE";
    description.version = "1.0";
    description.fileOrIdentifier = description.name;
    description.isInstrument = false;
    // Hashing the name gives each node type the same id in every instance.
    description.uniqueId = description.deprecatedUid = description.name.hashCode();

    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();

    if (auto* owner = graph.load())
    {
        if (type == audioOutputNode)
            description.numInputChannels = owner->getTotalNumInputChannels();

        if (type == audioInputNode)
            description.numOutputChannels = owner->getTotalNumOutputChannels();
    }
}
} // namespace Tessavon
