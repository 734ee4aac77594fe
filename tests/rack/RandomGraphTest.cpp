/*
 * Builds 40 seeded random acyclic graphs of mixing nodes and renders one block of each through
 * ProcessorGraph, in float and in double precision. Each result is compared with a direct
 * double-precision evaluation of the same graph. makeRandomGraph draws sources only from the graph
 * input or from earlier nodes, so creation order is a valid rendering order. renderReference walks
 * that order, summing connected signals, while renderGraph gives ProcessorGraph the same nodes
 * under shuffled ids with the same connections. Each output sample must lie within a relative
 * tolerance of the reference.
 */
#include "GraphTestProcessors.h"
#include "rack/AudioGraphIOProcessor.h"

#include <gtest/gtest.h>

#include <map>

using KestraTest::ScriptedProcessor;
using Tessavon::ProcessorGraph;
using IO = ProcessorGraph::AudioGraphIOProcessor;

namespace
{
// The single block size used by every render: the buffers, the reference and prepareToPlay all
// share it.
constexpr auto numGraphChannels = 2;
constexpr auto blockSize = 96;

/** A node that mixes its inputs into each output with its own weights, plus an offset. */
struct MixNode
{
    int numIns = 0, numOuts = 0;
    std::vector<std::vector<double>> weights; // [output][input]
    std::vector<double> offsets;

    std::vector<std::vector<double>> apply (const std::vector<std::vector<double>>& inputs) const
    {
        std::vector<std::vector<double>> outputs ((size_t) numOuts, std::vector<double> (blockSize));

        for (size_t o = 0; o < outputs.size(); ++o)
            for (auto n = 0; n < blockSize; ++n)
            {
                // The offset is scaled by 1 to 5 according to the sample index, so even a node
                // with no inputs gives a varying signal; at n = 7 it adds 3 times the offset.
                auto value = offsets[o] * (1 + n % 5);
                // Mixes only as many inputs as are passed; both callers pass exactly numIns
                // channels.
                for (size_t i = 0; i < inputs.size(); ++i)
                    value += weights[o][i] * inputs[i][(size_t) n];
                outputs[o][(size_t) n] = value;
            }

        return outputs;
    }
};

struct RandomGraph
{
    std::vector<MixNode> mixNodes;           // in rendering order
    std::vector<ProcessorGraph::NodeID> ids; // shuffled, so id order is not rendering order
    std::vector<ProcessorGraph::Connection> connections;
};

/** Endpoints are indexed -1 for the graph input, 0.. for the mix nodes. */
RandomGraph makeRandomGraph (juce::Random& random)
{
    RandomGraph g;
    // Between 3 and 8 nodes, since nextInt (6) returns 0 to 5.
    const auto numNodes = 3 + random.nextInt (6);

    for (auto i = 0; i < numNodes; ++i)
        g.ids.push_back ((ProcessorGraph::NodeID) (10 + i));

    // A Fisher-Yates shuffle of ids starting at 10, so no node id collides with the endpoint ids 1
    // and 2.
    for (auto i = numNodes; --i > 0;)
        std::swap (g.ids[(size_t) i], g.ids[(size_t) random.nextInt (i + 1)]);

    // These ids must match the ones renderGraph gives its input and output nodes and the literals
    // renderReference reads.
    const ProcessorGraph::NodeID inputId = 1, outputId = 2;

    auto pickSource = [&] (int beforeNode) -> ProcessorGraph::NodeAndChannel
    {
        // endpoint runs from -1 to beforeNode - 1, so a source is either the graph input or an
        // earlier node, and the graph stays acyclic; with beforeNode 0 it is always -1, the input.
        const auto endpoint = random.nextInt (beforeNode + 1) - 1;

        if (endpoint < 0)
            return {inputId, random.nextInt (numGraphChannels)};

        // Every node has at least one output, so nextInt never receives zero here.
        return {g.ids[(size_t) endpoint], random.nextInt (g.mixNodes[(size_t) endpoint].numOuts)};
    };

    for (auto i = 0; i < numNodes; ++i)
    {
        MixNode mix;
        // A node may have no inputs, in which case it outputs only its scaled offsets.
        mix.numIns = random.nextInt (4);
        mix.numOuts = 1 + random.nextInt (3);

        for (auto o = 0; o < mix.numOuts; ++o)
        {
            mix.offsets.push_back (random.nextDouble() - 0.5);
            mix.weights.emplace_back();
            for (auto in = 0; in < mix.numIns; ++in)
                mix.weights.back().push_back (random.nextDouble() - 0.5);
        }

        // Each input gets 0 to 2 connections, which may repeat the same source.
        for (auto in = 0; in < mix.numIns; ++in)
            for (auto s = random.nextInt (3); --s >= 0;)
                g.connections.push_back ({pickSource (i), {g.ids[(size_t) i], in}});

        g.mixNodes.push_back (mix);
    }

    // Each output channel gets 1 or 2 sources, drawn from the input or from any node.
    for (auto c = 0; c < numGraphChannels; ++c)
        for (auto s = 1 + random.nextInt (2); --s >= 0;)
            g.connections.push_back ({pickSource (numNodes), {outputId, c}});

    return g;
}

/** Evaluates the graph directly, node by node, in double precision. */
std::vector<std::vector<double>> renderReference (const RandomGraph& g, const std::vector<std::vector<double>>& input)
{
    // Keyed by node and channel; seeded with the graph input under id 1.
    std::map<ProcessorGraph::NodeAndChannel, std::vector<double>> signals;

    for (auto c = 0; c < numGraphChannels; ++c)
        signals[{1, c}] = input[(size_t) c];

    auto sumInto = [&] (ProcessorGraph::NodeAndChannel destination)
    {
        std::vector<double> sum (blockSize, 0.0);
        // A source connected twice to the same destination is added only once, and the rendered
        // graph must agree because the test compares against it. A destination with no connections
        // sums to silence.
        std::set<ProcessorGraph::NodeAndChannel> seen;

        for (const auto& c : g.connections)
            if (c.destination == destination && seen.insert (c.source).second)
                for (auto n = 0; n < blockSize; ++n)
                    sum[(size_t) n] += signals.at (c.source)[(size_t) n];

        return sum;
    };

    // mixNodes are in creation order, which pickSource makes a valid rendering order, so every
    // source is already in signals when it is read.
    for (size_t i = 0; i < g.mixNodes.size(); ++i)
    {
        std::vector<std::vector<double>> inputs;
        for (auto in = 0; in < g.mixNodes[i].numIns; ++in)
            inputs.push_back (sumInto ({g.ids[i], in}));

        const auto outputs = g.mixNodes[i].apply (inputs);
        for (size_t o = 0; o < outputs.size(); ++o)
            signals[{g.ids[i], (int) o}] = outputs[o];
    }

    std::vector<std::vector<double>> result;
    for (auto c = 0; c < numGraphChannels; ++c)
        result.push_back (sumInto ({2, c}));

    return result;
}

template <typename FloatType>
std::vector<std::vector<double>> renderGraph (const RandomGraph& g, const std::vector<std::vector<double>>& input)
{
    ProcessorGraph graph;
    graph.enableAllBuses();
    graph.addNode (std::make_unique<IO> (IO::audioInputNode), 1);
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode), 2);

    for (size_t i = 0; i < g.mixNodes.size(); ++i)
    {
        // Captured by value, so the processor does not depend on g.
        const auto mix = g.mixNodes[i];
        graph.addNode (std::make_unique<ScriptedProcessor> (
                           mix.numIns, mix.numOuts,
                           [mix] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
                           {
                               std::vector<std::vector<double>> inputs;
                               // The node's first numIns channels hold its summed inputs; its
                               // outputs are then written over channels from 0 upward.
                               for (auto in = 0; in < mix.numIns; ++in)
                                   inputs.emplace_back (buffer.getReadPointer (in),
                                                        buffer.getReadPointer (in) + blockSize);

                               const auto outputs = mix.apply (inputs);
                               for (size_t o = 0; o < outputs.size(); ++o)
                                   std::copy (outputs[o].begin(), outputs[o].end(), buffer.getWritePointer ((int) o));
                           }),
                       g.ids[i]);
    }

    for (const auto& c : g.connections)
        graph.addConnection (c);

    // Only the double variant switches precision, and it does so before prepareToPlay.
    if constexpr (std::is_same_v<FloatType, double>)
        graph.setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    graph.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<FloatType> buffer (numGraphChannels, blockSize);
    for (auto c = 0; c < numGraphChannels; ++c)
        for (auto n = 0; n < blockSize; ++n)
            buffer.setSample (c, n, (FloatType) input[(size_t) c][(size_t) n]);

    juce::MidiBuffer midi;
    // One block renders the whole 96-sample signal, and the output replaces the input in the same
    // buffer.
    graph.processBlock (buffer, midi);

    std::vector<std::vector<double>> result;
    for (auto c = 0; c < numGraphChannels; ++c)
        result.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);

    return result;
}

template <typename FloatType>
void expectSameAsReference (double tolerance)
{
    // Seeds 1 to 40 make each failure reproducible from the seed in its message.
    for (auto seed = 1; seed <= 40; ++seed)
    {
        juce::Random random (seed);
        const auto g = makeRandomGraph (random);

        std::vector<std::vector<double>> input (numGraphChannels, std::vector<double> (blockSize));
        for (auto& channel : input)
            for (auto& sample : channel)
                sample = random.nextDouble() * 2.0 - 1.0;

        const auto expected = renderReference (g, input);
        const auto actual = renderGraph<FloatType> (g, input);

        for (auto c = 0; c < numGraphChannels; ++c)
            for (auto n = 0; n < blockSize; ++n)
            {
                const auto e = expected[(size_t) c][(size_t) n];
                // The tolerance grows with the size of the reference value: for e = 2 in float it
                // is 1e-4 * 3 = 3e-4.
                ASSERT_NEAR (actual[(size_t) c][(size_t) n], e, tolerance * (1.0 + std::abs (e)))
                    << "seed " << seed << " channel " << c << " sample " << n;
            }
    }
}
} // namespace

TEST (RandomGraph, RendersLikeTheReferenceInSinglePrecision)
{
    expectSameAsReference<float> (1.0e-4);
}

TEST (RandomGraph, RendersLikeTheReferenceInDoublePrecision)
{
    expectSameAsReference<double> (1.0e-12);
}
