/*
 * Helpers for row and rack tests. moduleAt and moduleParameter look up a row's module and its
 * parameters. TestFront and StandInProcessor stand in for the plug-in front and for modules.
 * TestRow counts its blocks, the heap allocations in them and the thread that last rendered, and
 * can stall until sibling rows start. TestRack is a row whose chain holds only TestRows and wires
 * them into stages by connection flow. fillSine and largestStep make test signals and measure
 * jumps in output.
 */
#include "RowTestSupport.h"

#include <stdexcept>

#include "../../modules/dsp/AllocationCounter.h"
#include "common/RackVocabulary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace KestraTest
{
// Precondition: index must name a chain node whose processor is a CppFxModuleProcessor.
Tessavon::FxRack::CppFxModuleProcessor& moduleAt (const Tessavon::FxRack::ProcessorRow& row, int index)
{
    return *dynamic_cast<Tessavon::FxRack::CppFxModuleProcessor*> (row.getChain()[index]->getProcessor());
}

juce::RangedAudioParameter& moduleParameter (const Tessavon::FxRack::ProcessorRow& row, int index,
                                             const juce::String& id)
{
    // Compares only ranged parameters, by ID, and returns the first match; when none matches it
    // throws with the ID as the message.
    for (auto* p : moduleAt (row, index).getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            ranged != nullptr && ranged->getParameterID() == id)
            return *ranged;

    throw std::runtime_error (id.toStdString());
}

// A count of zero or less leaves that bus out; otherwise the count maps to JUCE's canonical set,
// e.g. 2 gives stereo.
juce::AudioProcessor::BusesProperties TestFront::makeBuses (int inputChannels, int outputChannels)
{
    BusesProperties buses;

    if (inputChannels > 0)
        buses = buses.withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (inputChannels), true);

    if (outputChannels > 0)
        buses = buses.withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (outputChannels), true);

    return buses;
}

TestFront::TestFront (int inputChannels, int outputChannels)
    : KestraTest::StubProcessor (makeBuses (inputChannels, outputChannels))
{
}

//==============================================================================
StandInProcessor::StandInProcessor (double tail)
    : KestraTest::StubProcessor (BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , tailSeconds (tail)
{
}

std::unique_ptr<juce::AudioProcessor> TestRow::createFxNode (const juce::String& typeId)
{
    if (typeId.startsWith ("test:"))
        return std::make_unique<StandInProcessor> (typeId.fromFirstOccurrenceOf (":", false, false).getDoubleValue());

    return ProcessorRow::createFxNode (typeId);
}

void TestRow::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // The count goes up before the hook runs, so holdUntilStarted's hook sees a count that already
    // includes the current block.
    ++renderedBlocks;

    if (beforeRendering)
        beforeRendering();

    // The counter covers only the base rendering, so the hook's own work is not added to
    // allocations, which accumulate over all blocks.
    const AllocationCounter counter;
    ProcessorRow::processBlock (buffer, midi);
    allocations += counter.getCount();
    lastThread = juce::Thread::getCurrentThread();
}

void TestRow::holdUntilStarted (std::vector<TestRow*> others)
{
    beforeRendering = [this, others]
    {
        // Example: on its third block this row reads 3 and waits until every other row has also
        // reached 3, which means they have entered their third block.
        const auto block = renderedBlocks.load();

        // Polls up to 2000 times at 500 µs, about 1 s, then renders anyway.
        for (int i = 0; i < 2000; ++i)
        {
            if (std::all_of (others.begin(), others.end(),
                             [block] (const TestRow* row) { return row->renderedBlocks.load() >= block; }))
                return;

            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    };
}

//==============================================================================
TestRack::TestRack (TestFront& frontToUse)
    : ProcessorRow (frontToUse, nullptr)
    , front (frontToUse)
{
    setRebuildSynchronously (false);
    presets = std::make_unique<ZibPresetMenu::Presets> (*this, "Tessavon", "Quenbry", ZibPresetMenu::Config{}, "");
    manager = std::make_unique<Tessavon::FxRack::ParameterManager> (front, *this);
}

TestRack::~TestRack()
{
    // Rows are removed from last to first and destroyed while the parameter manager and presets
    // they reach through this rack still exist. The manager is then released before the presets,
    // the reverse of their creation.
    for (auto i = getNumRows(); --i >= 0;)
        removeFxNode (getChain()[i], false);

    destroyRemovedNodes();
    manager.reset();
    presets.reset();
}

TestRow& TestRack::addRow()
{
    // A fresh UUID is used as the type ID, but createFxNode ignores it and always returns a
    // TestRow; the row is appended at the end.
    const auto node = insertFxNode (juce::Uuid().toDashedString(), getNumRows());
    return *dynamic_cast<TestRow*> (node->getProcessor());
}

TestRow& TestRack::getRow (int index) const
{
    return *dynamic_cast<TestRow*> (getChain()[index]->getProcessor());
}

juce::Array<Tessavon::FxRack::RackRowContext*> TestRack::getRows() const
{
    juce::Array<Tessavon::FxRack::RackRowContext*> rows;

    for (int i = 0; i < getNumRows(); ++i)
        rows.add (&getRow (i));

    return rows;
}

// Restores a state holding only an fxNodes child that carries the flow.
void TestRack::setFlow (Tessavon::FxRack::ProcessorRow& row, int flow)
{
    juce::ValueTree rowNode (Tessavon::RackIds::rackNode);
    juce::ValueTree fxNodes (Tessavon::RackIds::fxNodes);
    fxNodes.setProperty (Tessavon::RackIds::connectionFlow, flow, nullptr);
    rowNode.appendChild (fxNodes, nullptr);
    row.setStateInformation (rowNode);
}

std::unique_ptr<juce::AudioProcessor> TestRack::createFxNode (const juce::String&)
{
    return std::make_unique<TestRow> (front, this);
}

template <typename Connect>
void TestRack::wireStages (NodeID input, NodeID output, Connect&& connect)
{
    // Example with flows 0, 1, 0 for rows A, B and C. A opens stage {A} and gets in→A. B joins,
    // giving stage {A,B} and in→B. C closes that stage, making {A,B} the new sources, and gets A→C
    // and B→C. After the loop, C→out. A first row with flow 1 still opens a stage, because no
    // stage is open yet.
    std::vector<NodeID> sources{input}, stage;

    for (auto* node : getChain())
    {
        const auto* row = dynamic_cast<Tessavon::FxRack::ProcessorRow*> (node->getProcessor());

        if (row->getConnectionFlow() == 1 && !stage.empty())
        {
            stage.push_back (node->nodeID);
        }
        else
        {
            if (!stage.empty())
                sources = stage;

            stage = {node->nodeID};
        }

        for (const auto source : sources)
            connect (source, node->nodeID);
    }

    // With no rows, the stage stays empty and the input is wired straight to the output.
    for (const auto source : stage.empty() ? sources : stage)
        connect (source, output);
}

void TestRack::connectAudioPath()
{
    if (audioInputNode == nullptr || audioOutputNode == nullptr)
        return;

    // Only connections that addConnection accepted are recorded, so each rewiring removes exactly
    // what the previous one added.
    for (const auto& connection : audioConnections)
        removeConnection (connection);

    audioConnections.clearQuick();
    const auto channels = getTotalNumOutputChannels();

    wireStages (audioInputNode->nodeID, audioOutputNode->nodeID,
                [&] (NodeID source, NodeID destination)
                {
                    // Channel c of the source feeds channel c of the destination, for each of the
                    // rack's output channels.
                    for (int c = 0; c < channels; ++c)
                        if (const Connection connection{{source, c}, {destination, c}}; addConnection (connection))
                            audioConnections.add (connection);
                });
}

void TestRack::connectMidiPath()
{
    for (const auto& connection : midiConnections)
        removeConnection (connection);

    midiConnections.clearQuick();

    if (midiInputNode == nullptr || midiOutputNode == nullptr)
        return;

    wireStages (midiInputNode->nodeID, midiOutputNode->nodeID,
                [&] (NodeID source, NodeID destination)
                {
                    // MIDI takes one connection per source on the graph's MIDI channel index.
                    if (const Connection connection{{source, midiChannelIndex}, {destination, midiChannelIndex}};
                        addConnection (connection))
                        midiConnections.add (connection);
                });
}

//==============================================================================
void fillSine (juce::AudioBuffer<double>& buffer, double frequency, double sampleRate, int offset)
{
    // Every channel gets the same phase. Sample i uses offset + i, so an offset of 128 continues
    // the wave after a 128-sample buffer.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i,
                              std::sin (juce::MathConstants<double>::twoPi * frequency * (offset + i) / sampleRate));
}

double largestStep (const std::vector<double>& samples)
{
    auto largest = 0.0;

    // Starts at the second sample, so empty or one-sample input returns 0.
    for (size_t i = 1; i < samples.size(); ++i)
        largest = juce::jmax (largest, std::abs (samples[i] - samples[i - 1]));

    return largest;
}
} // namespace KestraTest
