#include "common/BinaryValueTreeGuard.h"
#include "common/ModuleTypeVocabulary.h"
#include "common/XmlPresetGuard.h"
#include "modules/host/node/CppFxModuleProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace ReadersBench
{
// The slowest inputs the readers accept: blocks and documents at the caps of the binary and
// XML checks, and a node state of as many parameter records as the caps allow. Each must read
// in well under a second.

namespace
{
using Tessavon::BinaryValueTreeGuard;

/** A root with numNodes children of propertiesPerNode properties, names cycling through distinct. */
juce::MemoryBlock binaryTree (int numNodes, int propertiesPerNode, int distinct)
{
    juce::MemoryOutputStream stream;
    stream.writeString ("root");
    stream.writeCompressedInt (0);
    stream.writeCompressedInt (numNodes);

    for (int n = 0, counter = 0; n < numNodes; ++n)
    {
        stream.writeString ("node");
        stream.writeCompressedInt (propertiesPerNode);

        for (int p = 0; p < propertiesPerNode; ++p)
        {
            stream.writeString ("p" + juce::String (counter++ % distinct));
            stream.writeCompressedInt (0);
        }

        stream.writeCompressedInt (0);
    }

    return stream.getMemoryBlock();
}

void readBinary (benchmark::State& state, int numNodes, int propertiesPerNode, int distinct)
{
    const auto block = binaryTree (numNodes, propertiesPerNode, distinct);

    for (auto _ : state)
    {
        const auto tree = BinaryValueTreeGuard::read (block);
        benchmark::DoNotOptimize (tree.getNumChildren());
    }

    state.counters["MB"] = (double) block.getSize() / 1.0e6;
}

// Full nodes of different names; one property per node (nodes cost most); names cycling through the cap.
BENCHMARK_CAPTURE (readBinary, fullNodes,
                   BinaryValueTreeGuard::maxElements / BinaryValueTreeGuard::maxPropertiesPerNode - 1,
                   BinaryValueTreeGuard::maxPropertiesPerNode, BinaryValueTreeGuard::maxDistinctNames - 2)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readBinary, smallNodes, BinaryValueTreeGuard::maxElements / 2 - 1, 1,
                   BinaryValueTreeGuard::maxDistinctNames - 2)
    ->Unit (benchmark::kMillisecond);

void readXml (benchmark::State& state, int numElements, int attributesPerElement)
{
    std::string text = "<r>";

    for (int e = 0, counter = 0; e < numElements; ++e)
    {
        text += "<a";

        for (int a = 0; a < attributesPerElement; ++a)
            text += " n" + std::to_string (counter++ % (Tessavon::XmlPresetGuard::maxDistinctNames - 2)) + "=\"\"";

        text += "/>";
    }

    text += "</r>";

    for (auto _ : state)
    {
        const auto tree = Tessavon::XmlPresetGuard::readTree (text.data(), text.size());
        benchmark::DoNotOptimize (tree.getNumChildren());
    }

    state.counters["MB"] = (double) text.size() / 1.0e6;
}

BENCHMARK_CAPTURE (readXml, fullElements, Tessavon::XmlPresetGuard::maxElements / 1025 - 1, 1024)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readXml, emptyElements, Tessavon::XmlPresetGuard::maxElements - 2, 0)
    ->Unit (benchmark::kMillisecond);

// A compressor node restored from a state of as many parameter records as the caps allow.
void restoreNodeState (benchmark::State& state)
{
    juce::ValueTree params ("PARAMS");

    for (int i = 0; i < BinaryValueTreeGuard::maxElements / 5; ++i)
        params.appendChild (
            juce::ValueTree ("PARAM", {{"paramId", "x" + juce::String (i % 1000)}, {"name", "n"}, {"value", 0.5}}),
            nullptr);

    juce::MemoryOutputStream block;
    juce::ValueTree ("ZibboParamTree", {{"uuid", juce::Uuid().toString()}}, {params}).writeToStream (block);
    Tessavon::FxRack::CppFxModuleProcessor node (Tessavon::ModuleTypes::compressorTypeId, nullptr, nullptr, {});

    for (auto _ : state)
        node.setStateInformation (block.getData(), (int) block.getDataSize());

    state.counters["MB"] = (double) block.getDataSize() / 1.0e6;
}

BENCHMARK (restoreNodeState)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace ReadersBench
