/*
 * Places a gain module node between the input and output of a processing graph running in double
 * precision. It checks that the gain applies there and that switching the node off returns the
 * input unchanged.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "rack/AudioGraphIOProcessor.h"
#include "rack/ProcessorGraph.h"

#include <gtest/gtest.h>

#include <cmath>

using KestraTest::TestModuleNode;
using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

// A module node is an ordinary node of the processing graph: prepared by it and rendered in
// double precision, with its switch working inside the graph.
TEST (ModuleNodeInGraph, RendersInDoublePrecisionAndSwitchesOff)
{
    ProcessorGraph graph;
    graph.enableAllBuses();
    graph.setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    auto node = std::make_unique<TestModuleNode> (Tessavon::ModuleTypes::gainTypeId);
    // Module parameter 0 is set to -6, and the first block expects exactly a -6 dB gain.
    node->setModuleParameter (0, -6.0f);
    auto* gain = node.get();

    const auto input = graph.addNode (std::make_unique<IO> (IO::audioInputNode))->nodeID;
    const auto output = graph.addNode (std::make_unique<IO> (IO::audioOutputNode))->nodeID;
    const auto nodeId = graph.addNode (std::move (node))->nodeID;

    for (int c = 0; c < 2; ++c)
    {
        ASSERT_TRUE (graph.addConnection ({{input, c}, {nodeId, c}}));
        ASSERT_TRUE (graph.addConnection ({{nodeId, c}, {output, c}}));
    }

    graph.topologyChanged();
    graph.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<double> buffer (2, 256);
    juce::MidiBuffer midi;
    auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5, 256);

        graph.processBlock (buffer, midi);
        return buffer.getSample (1, 255);
    };

    // 0.5 * 10^(-6/20) is about 0.2506, checked to within 1e-12 on the last sample of channel 1.
    EXPECT_NEAR (run(), 0.5 * std::pow (10.0, -6.0 / 20.0), 1e-12);

    gain->setEnabled (false);

    // Twelve blocks of 256 samples are run before the exact input is expected back, so the
    // switch-off has that long to finish.
    for (int i = 0; i < 12; ++i)
        run();

    EXPECT_DOUBLE_EQ (run(), 0.5);
}
