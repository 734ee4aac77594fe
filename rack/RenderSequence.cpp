/*
 * Builds the graph in both precisions from the same nodes and connections, then sizes their
 * buffers. It copies the settings and request version so the audio thread can tell whether this
 * build is current.
 */
#include "rack/RenderSequence.h"

#include "rack/SequenceBuilder.h"

namespace Tessavon
{
RenderSequence::RenderSequence (const PrepareSettings& playSettings, juce::uint64 version,
                                const juce::ReferenceCountedArray<ProcessorGraph::Node>& nodes,
                                const ProcessorGraph::ConnectionTable& connections, ProcessorGraph::Pimpl& graph)
    : settings (playSettings)
    , requestVersion (version)
{
    const SequenceBuilder<float> floatBuilder (nodes, connections, floatSequence, graph);
    const SequenceBuilder<double> doubleBuilder (nodes, connections, doubleSequence, graph);

    floatSequence.prepareBuffers (settings.blockSize, settings.sampleRate);
    doubleSequence.prepareBuffers (settings.blockSize, settings.sampleRate);
}
} // namespace Tessavon
