#pragma once

#include "rack/GraphRenderSequence.h"
#include "rack/PrepareSettings.h"

namespace Tessavon
{
/** One build of a graph: the settings it was built for and the sequence in both precisions,
    fully prepared. */
class RenderSequence
{
public:
    RenderSequence (const PrepareSettings& settings, juce::uint64 requestVersion,
                    const juce::ReferenceCountedArray<ProcessorGraph::Node>& nodes,
                    const ProcessorGraph::ConnectionTable& connections, ProcessorGraph::Pimpl& graph);

    template <typename FloatType>
    GraphRenderSequence<FloatType>& getSequence() noexcept
    {
        if constexpr (std::is_same_v<FloatType, float>)
            return floatSequence;
        else
            return doubleSequence;
    }

    const PrepareSettings settings;
    const juce::uint64 requestVersion; // the graph's request count when the settings were taken
    GraphRenderSequence<float> floatSequence;
    GraphRenderSequence<double> doubleSequence;

    JUCE_DECLARE_NON_COPYABLE (RenderSequence)
};
} // namespace Tessavon
