/*
 * Prepares a row for playback and wires its graph as input node, each module in chain order, then
 * output node, on every audio channel and on MIDI. prepare takes its width from the front's buses,
 * prepares the graph, makes the I/O nodes on first use and connects both paths within one held
 * rebuild. Latency, tail and parallel gain are updated before the row is marked prepared.
 */
#include "rack/fxrack/RowWiring.h"

#include "rack/AudioGraphIOProcessor.h"
#include "rack/fxrack/BusChannels.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowFrontContext.h"
#include "rack/fxrack/RowRackContext.h"

namespace Tessavon::FxRack
{
void RowWiring::prepare (ProcessorRow& row, double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The row counts as unprepared for the whole call, so checks of isPrepared, such as the
    // parameter listener's, ignore it meanwhile.
    row.prepared = false;

    auto& frontProcessor = row.front.getFrontProcessor();
    const auto inputChannels = busChannels (frontProcessor, true);
    // The width is the larger of the front's input and output bus widths; a mono input into a
    // stereo output gives 2 and sets monoToStereo.
    const auto channels = juce::jmax (inputChannels, busChannels (frontProcessor, false));

    row.audioPath.prepareMixer (sampleRate, maximumExpectedSamplesPerBlock, channels);

    row.setPlayHead (nullptr);

    for (auto* node : row.ioNodes)
        node->getProcessor()->setPlayHead (nullptr);

    for (auto* node : row.chain)
        node->getProcessor()->setPlayHead (nullptr);

    row.mono = inputChannels == 1 && channels == 1;
    row.monoToStereo = inputChannels == 1 && channels == 2;

    for (const auto isInput : {true, false})
    {
        for (int i = 0; i < row.getBusCount (isInput); ++i)
        {
            auto* bus = row.getBus (isInput, i);

            // With no channels every bus is disabled, and the method returns after preparing the
            // graph, leaving the row unwired and unprepared.
            if (channels > 0)
                bus->setCurrentLayout (juce::AudioChannelSet::canonicalChannelSet (channels));
            else
                bus->enable (false);
        }
    }

    row.ProcessorGraph::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    if (channels < 1)
        return;

    // The I/O nodes and the wiring make one render sequence, built when the row announces them.
    row.holdRebuilds();

    // The four I/O nodes are made once; later prepares reuse them and their ids.
    if (row.ioNodes.isEmpty())
    {
        using IO = ProcessorGraph::AudioGraphIOProcessor;

        for (const auto type : {IO::audioInputNode, IO::audioOutputNode, IO::midiInputNode, IO::midiOutputNode})
        {
            auto node = row.addNode (std::make_unique<IO> (type), row.getNextNodeId());
            row.ioNodes.add (node);

            switch (type)
            {
                case IO::audioInputNode:
                    row.audioInputNode = node;
                    break;
                case IO::audioOutputNode:
                    row.audioOutputNode = node;
                    break;
                case IO::midiInputNode:
                    row.midiInputNode = node;
                    break;
                case IO::midiOutputNode:
                    row.midiOutputNode = node;
                    break;
            }
        }
    }

    row.enableAllBuses();
    row.audioPath.prepareDryPath (sampleRate, maximumExpectedSamplesPerBlock, channels);

    row.connectAudioPath();
    row.connectMidiPath();
    row.topologyChanged();
    row.releaseRebuilds();
    row.callConnectionsRebuiltCallbacks();

    row.updateLatency (true);
    row.updateTailLength (true);

    // The rack's bypass parameter is fetched and listened to once, on the first prepare that finds
    // one; a row without a parent never gets one.
    if (row.bypassParameter == nullptr && row.parent != nullptr)
    {
        row.bypassParameter = row.parent->getRackBypassParameter();

        if (row.bypassParameter != nullptr)
            row.bypassParameter->addListener (&row);
    }

    row.audioPath.resetParallelGain (sampleRate);
    row.updateParallelGain();
    row.audioPath.settleMixer();
    row.prepared = true;
}

void RowWiring::connectAudioPath (ProcessorRow& row)
{
    // While the row loads, or before the I/O nodes exist, the existing audio connections stay as
    // they are.
    if (row.isLoadingInHierarchy() || row.audioInputNode == nullptr || row.audioOutputNode == nullptr)
        return;

    const auto channels = row.mainBusChannels (false);

    // Only connections recorded in audioConnections are removed; connections not recorded here are
    // left alone.
    for (const auto& connection : row.audioConnections)
        row.removeConnection (connection);

    row.audioConnections.clearQuick();

    auto connect = [&row] (ProcessorRow::NodeID source, ProcessorRow::NodeID destination, int channel)
    {
        const ProcessorRow::Connection connection{{source, channel}, {destination, channel}};

        // A connection the graph refuses is not recorded, so the next rewiring does not try to
        // remove it.
        if (row.addConnection (connection))
            row.audioConnections.add (connection);
    };

    // With two modules each channel c gets input to first, first to second and second to output;
    // an empty chain joins input straight to output.
    for (int c = 0; c < channels; ++c)
    {
        auto source = row.audioInputNode->nodeID;

        for (auto* node : row.chain)
        {
            connect (source, node->nodeID, c);
            source = node->nodeID;
        }

        connect (source, row.audioOutputNode->nodeID, c);
    }
}

void RowWiring::connectMidiPath (ProcessorRow& row)
{
    for (const auto& connection : row.midiConnections)
        row.removeConnection (connection);

    // Unlike the audio path, old MIDI connections are removed before the null check, so a row
    // without MIDI nodes ends with no MIDI wiring.
    row.midiConnections.clearQuick();

    if (row.midiInputNode == nullptr || row.midiOutputNode == nullptr)
        return;

    auto connect = [&row] (ProcessorRow::NodeID source, ProcessorRow::NodeID destination)
    {
        const ProcessorRow::Connection connection{{source, ProcessorRow::midiChannelIndex},
                                                  {destination, ProcessorRow::midiChannelIndex}};

        if (row.addConnection (connection))
            row.midiConnections.add (connection);
    };

    auto source = row.midiInputNode->nodeID;

    for (auto* node : row.chain)
    {
        connect (source, node->nodeID);
        source = node->nodeID;
    }

    connect (source, row.midiOutputNode->nodeID);
}
} // namespace Tessavon::FxRack
