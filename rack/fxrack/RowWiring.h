#pragma once

namespace Tessavon::FxRack
{
class ProcessorRow;

/** A row's graph wiring: the buses and the four input/output nodes made when it is prepared,
    and the audio and MIDI paths through its chain in series. */
class RowWiring
{
public:
    /** Sizes the buses from the front's main buses, prepares the graph and the row's audio path,
        makes the input/output nodes once, wires the row and reports its latency and tail. */
    static void prepare (ProcessorRow& row, double sampleRate, int maximumExpectedSamplesPerBlock);

    /** Audio input → modules in series → audio output, channel by channel; nothing while loading. */
    static void connectAudioPath (ProcessorRow& row);

    /** MIDI input → modules in series → MIDI output. */
    static void connectMidiPath (ProcessorRow& row);
};
} // namespace Tessavon::FxRack
