#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Tessavon
{
class HaldrinProcessor;

namespace FxRack
{
class Processor;
}

namespace Fuzz
{
/** The one plug-in instance the plug-in targets share (building one costs far more than
    restoring it), with the states it starts from, and the real states their seeds are. Message
    thread. */
class PluginFixture
{
public:
    static HaldrinProcessor& getPlugin();
    static FxRack::Processor& getRack();

    /** The root type of the plug-in's state block. */
    static juce::Identifier pluginStateType();

    /** Puts the plug-in's host state back to the one it started with. */
    static void resetPluginState();

    /** Puts the rack back to the creator rack when a restore may have changed it. */
    static void resetRackState();

    /** Tells the fixture that the rack took a state, so that the next reset restores it. */
    static void rackStateChanged();

    /** Runs what has been posted to the message thread, as the host's message loop would between
        its calls, and lets go of pooled names that nothing holds any more, so that what an input
        allocates is freed within that input (else the fuzzer runs it again for its leak check). */
    static void runPostedMessages();

    /** The creator rack's state as the rack wrote it when the plug-in was built: what it writes
        after every reset. */
    static const juce::MemoryBlock& creatorRackState();

    /** Real plug-in states: the creator rack's, one with macros moved, and a saved preset's. */
    static std::vector<juce::MemoryBlock> makePluginStates();

    /** Real rack states: the creator rack as built in, as the rack writes it with macros moved,
        and as a preset saves it. */
    static std::vector<juce::MemoryBlock> makeRackStates();
};
} // namespace Fuzz
} // namespace Tessavon
