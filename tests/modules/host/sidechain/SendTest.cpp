/*
 * Tests extdsp_Send, which copies channels 2 and 3 of each processed block into its own prepared
 * buffer and hands that buffer to an attached SendPlotSource. They also test the rack node that
 * hosts the send. The send tests check how the shown name falls back to an identity-based text,
 * and how name and identity travel through a ValueTree state block. They check what listeners hear
 * and in which order, that damaged state clears both fields, and that feeding allocates nothing.
 * SendEvents and BlockTap turn callbacks into strings and counts, so each test can compare a whole
 * sequence at once. The node tests use GraphRack to check that the plot source is published on the
 * canvas under the send's identity.
 */
#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/node/BufferConversion.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "modules/host/sidechain/extdsp_Send.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <vector>

using Tessavon::extdsp_Send;
using Tessavon::FxRack::SendPlotSource;

namespace
{
/** Records every notification of a send in order. */
class SendEvents : public extdsp_Send::Listener
{
public:
    // Each callback appends a tagged string, so one StringArray comparison checks the whole order.
    // The "will" callbacks carry the value about to be replaced: after "S" is renamed to "T", the
    // record is "name will S".
    void sendNameChanged (const juce::String& name) override { events.add ("name " + name); }
    void sendIdChanged (const juce::Uuid& id) override { events.add ("id " + id.toString()); }
    void sendNameWillChange (const juce::String& name) override { events.add ("name will " + name); }
    void sendIdWillChange (const juce::Uuid& id) override { events.add ("id will " + id.toString()); }

    // Adding a listener replays the current id and name into it, so tests clear this right after
    // addListener.
    juce::StringArray events;
};

/** Keeps what a plot source received. */
class BlockTap : public Tessavon::Pellomir::QuenbryPlotSource::Listener
{
public:
    // Only the count and the last length are kept. That is enough to see cutting to the prepared
    // size, and to see that feeding stops once the plot source is gone.
    void receiveBlock (Tessavon::Pellomir::QuenbryPlotSource&, const juce::AudioBuffer<double>& block) override
    {
        ++blocks;
        lastLength = block.getNumSamples();
    }

    int blocks = 0;
    int lastLength = 0;
};

// Starts from an empty block because getStateInformation appends to whatever the destination
// holds, as StateRoundTripsNameAndIdentity checks.
juce::MemoryBlock stateOf (extdsp_Send& send)
{
    juce::MemoryBlock block;
    send.getStateInformation (block);
    return block;
}

// Each sample is channel * 1000 + index + 1, so channel 2, sample 5 holds 2006. For blocks under
// 1000 samples every value is distinct and nonzero, so a wrong channel, a wrong offset or a
// cleared sample fails an equality check.
juce::AudioBuffer<double> rampBlock (int numChannels, int numSamples)
{
    juce::AudioBuffer<double> block (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (ch, i, ch * 1000 + i + 1);

    return block;
}

TEST (Send, ShowsItsIdentityUntilNamed)
{
    extdsp_Send send;
    SendPlotSource plot;
    send.setPlotSource (&plot);
    const auto fallback = "Send " + send.getSourceId().toString();
    // "Send " is 5 characters and juce::Uuid::toString gives 32 hex digits, so 5 + 32 = 37.
    EXPECT_EQ (fallback.length(), 37);
    EXPECT_EQ (send.getSourceName(), fallback);
    EXPECT_EQ (plot.getName(), fallback);

    send.setSendName ("Drums");
    EXPECT_EQ (send.getSourceName(), "Drums");
    EXPECT_EQ (plot.getName(), "Drums");

    // An empty name shows the fallback again; the plot source keeps the empty name.
    send.setSendName ({});
    EXPECT_EQ (send.getSourceName(), fallback);
    EXPECT_EQ (plot.getName(), "");
    // The processor name stays "Send" whatever send name is set; only getSourceName follows the
    // send name.
    EXPECT_EQ (send.getName(), "Send");
}

TEST (Send, StateRoundTripsNameAndIdentity)
{
    extdsp_Send source;
    source.setSendName ("Bus A");
    const auto block = stateOf (source);

    // Parsing the block checks its exact layout: the type and exactly three properties in the
    // order name, sendName, uuid. The "name" property holds the processor name rather than the
    // send name.
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    ASSERT_TRUE (tree.hasType ("extdsp_Send"));
    ASSERT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "name");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "sendName");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "uuid");
    EXPECT_EQ (tree["name"].toString(), "Send");
    EXPECT_EQ (tree["uuid"].toString(), source.getSourceId().toString());

    extdsp_Send target;
    const auto before = target.getSourceId();
    SendEvents listener;
    target.addListener (&listener);
    // Clears what the registration itself replayed, so only the restore's notifications remain.
    listener.events.clear();
    target.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (target.getSourceId(), source.getSourceId());
    EXPECT_EQ (target.getSourceName(), "Bus A");
    // A restore announces the name first and the identity second, each as a "will" and then a done
    // notice. The name's "will" carries the target's previous empty name, and the identity's
    // "will" carries its previous id.
    EXPECT_EQ (listener.events, (juce::StringArray{"name will ", "name Bus A", "id will " + before.toString(),
                                                   "id " + source.getSourceId().toString()}));

    // Appended to what the destination held.
    juce::MemoryBlock appended ("xy", 2);
    source.getStateInformation (appended);
    // The two "xy" bytes stay at the front and the state follows them, so the size is the state's
    // size plus 2.
    EXPECT_EQ (appended.getSize(), block.getSize() + 2);
}

TEST (Send, DamagedOrCraftedStateClearsNameAndIdentityAndStillTellsListeners)
{
    extdsp_Send original;
    original.setSendName ("Keep");
    const auto good = stateOf (original);

    // Each loop writes one ValueTree header as JUCE's binary format lays it out: type "n", zero
    // properties and one child. The 2000 iterations therefore nest 2000 levels deep.
    juce::MemoryBlock deep;
    {
        // Nested far beyond any real state.
        juce::MemoryOutputStream out (deep, false);

        for (int i = 0; i < 2000; ++i)
        {
            out.writeString ("n");
            out.writeCompressedInt (0);
            out.writeCompressedInt (1);
        }
    }

    // The four inputs are text that is no tree, the first half of a valid state, the deep nesting,
    // and zero bytes.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases{
        {"garbage", juce::MemoryBlock ("not a tree at all", 17)},
        {"cut", juce::MemoryBlock (good.getData(), good.getSize() / 2)},
        {"deep", deep},
        {"empty", juce::MemoryBlock()},
    };

    for (const auto& [name, block] : cases)
    {
        // Labels any failure with the case name.
        SCOPED_TRACE (name);
        extdsp_Send send;
        send.setSendName ("Named");
        const auto before = send.getSourceId();
        SendEvents listener;
        send.addListener (&listener);
        listener.events.clear();

        send.setStateInformation (block.getData(), (int) block.getSize());

        // Every bad input leaves a null identity and an empty name. Listeners still get the
        // identity's "will" with the old id, and the last notification announces the null id.
        EXPECT_TRUE (send.getSourceId().isNull());
        EXPECT_EQ (send.getSendName(), "");
        EXPECT_TRUE (listener.events.contains ("id will " + before.toString()));
        EXPECT_EQ (listener.events[listener.events.size() - 1], "id " + juce::Uuid::null().toString());
    }
}

TEST (Send, AListenerAddedTwiceIsKeptOnceAndToldTwice)
{
    extdsp_Send send;
    send.setSendName ("S");
    SendEvents listener;
    send.addListener (&listener);
    send.addListener (&listener);

    const auto told = "id " + send.getSourceId().toString();
    // Each registration replays the id before the name, the reverse of the restore order. Adding
    // the same listener twice replays twice.
    EXPECT_EQ (listener.events, (juce::StringArray{told, "name S", told, "name S"}));

    listener.events.clear();
    send.setSendName ("T");
    // The second add stored no second registration, so a later change is heard once.
    EXPECT_EQ (listener.events, (juce::StringArray{"name will S", "name T"}));

    send.removeListener (&listener);
    send.setSendName ("U");
    // After removal nothing more is recorded; the two entries are still those from the change to
    // "T".
    EXPECT_EQ (listener.events.size(), 2);
}

TEST (Send, CopiesChannelsTwoAndThreeOfTheModuleBlock)
{
    extdsp_Send send;
    // Sizes the send's buffer for 64 samples.
    send.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;

    auto four = rampBlock (4, 64);
    const auto original = four;
    send.processBlock (four, midi);
    // Send channel 0 takes block channel 2 and send channel 1 takes block channel 3, at the same
    // sample index.
    EXPECT_EQ (send.getBuffer().getSample (0, 5), original.getSample (2, 5));
    EXPECT_EQ (send.getBuffer().getSample (1, 63), original.getSample (3, 63));

    // The block is not changed.
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ (four.getSample (ch, 7), original.getSample (ch, 7));

    // Missing send channels leave the send silent.
    auto two = rampBlock (2, 64);
    send.processBlock (two, midi);
    // getMagnitude (0, 64) covers all channels. Neither send channel has a source in a two-channel
    // block, so both are zero.
    EXPECT_EQ (send.getBuffer().getMagnitude (0, 64), 0.0);

    auto three = rampBlock (3, 64);
    send.processBlock (three, midi);
    EXPECT_EQ (send.getBuffer().getSample (0, 9), three.getSample (2, 9));
    // With three channels, send channel 0 is filled from channel 2 and send channel 1 is left
    // silent.
    EXPECT_EQ (send.getBuffer().getMagnitude (1, 0, 64), 0.0);
}

TEST (Send, ABlockLongerThanPreparedIsCutToThePreparedSize)
{
    extdsp_Send send;
    SendPlotSource plot;
    BlockTap tap;
    plot.addListener (&tap);
    send.setPlotSource (&plot);
    send.prepareToPlay (48000.0, 32);
    // The storage address is kept to prove later that the long block caused no reallocation.
    const auto* storage = send.getBuffer().getReadPointer (0);

    juce::MidiBuffer midi;
    auto longBlock = rampBlock (4, 100);
    send.processBlock (longBlock, midi);

    ASSERT_EQ (send.getBuffer().getNumSamples(), 32);
    // Same storage address, so the buffer was not resized for the 100-sample block.
    EXPECT_EQ (send.getBuffer().getReadPointer (0), storage);
    EXPECT_EQ (send.getBuffer().getSample (0, 31), longBlock.getSample (2, 31));
    EXPECT_EQ (tap.lastLength, 32);

    auto shortBlock = rampBlock (4, 10);
    send.processBlock (shortBlock, midi);
    EXPECT_EQ (tap.lastLength, 10);
    // A shorter block reaches the listener at its own length of 10. The plot source's block size
    // stays at the prepared 32.
    EXPECT_EQ (plot.getBlockSize(), 32);
}

TEST (Send, FloatBlocksGoThroughTheSharedConversion)
{
    extdsp_Send send;
    send.prepareToPlay (48000.0, 16);
    juce::AudioBuffer<float> block (4, 16);

    for (int i = 0; i < 16; ++i)
        block.setSample (2, i, 0.25f * (float) i);

    const auto original = block;
    juce::MidiBuffer midi;
    send.processBlock (block, midi);

    // 0.25 * 3 = 0.75 is exact in float and double, so an exact comparison is sound after
    // conversion.
    EXPECT_EQ (send.getBuffer().getSample (0, 3), 0.75);
    EXPECT_EQ (block.getSample (2, 5), original.getSample (2, 5));

    // Channels without storage are skipped.
    juce::AudioBuffer<double> wide (2, 8);
    float* pointers[] = {block.getWritePointer (0), nullptr};
    // Builds a buffer over external pointers whose second channel has no storage.
    const juce::AudioBuffer<float> holed (pointers, 2, 8);
    Tessavon::convertFloatToDoubleBuffer (holed, wide);
    EXPECT_EQ (wide.getNumSamples(), 8);
    // The target keeps its 8 samples and counts as written, even though source channel 1 has no
    // storage.
    EXPECT_FALSE (wide.hasBeenCleared());
}

TEST (Send, ADeletedPlotSourceDetaches)
{
    extdsp_Send send;
    send.prepareToPlay (48000.0, 16);
    auto plot = std::make_unique<SendPlotSource>();
    BlockTap tap;
    plot->addListener (&tap);
    send.setPlotSource (plot.get());

    juce::MidiBuffer midi;
    auto block = rampBlock (4, 16);
    send.processBlock (block, midi);
    EXPECT_EQ (tap.blocks, 1);

    // Destroying the plot source clears the send's pointer to it, so neither the next processBlock
    // nor prepareToPlay reaches the tap.
    plot.reset();
    EXPECT_EQ (send.getPlotSource(), nullptr);
    send.processBlock (block, midi);
    send.prepareToPlay (48000.0, 16);
    EXPECT_EQ (tap.blocks, 1);
}

TEST (Send, FeedsWithoutAllocating)
{
    extdsp_Send send;
    SendPlotSource plot;
    BlockTap tap;
    plot.addListener (&tap);
    send.setPlotSource (&plot);
    send.prepareToPlay (48000.0, 256);
    auto block = rampBlock (4, 256);
    juce::MidiBuffer midi;

    // Created after all setup, so only the eight processBlock calls and their forwarding to the
    // plot source are counted.
    const KestraTest::AllocationCounter counter;

    for (int i = 0; i < 8; ++i)
        send.processBlock (block, midi);

    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_EQ (tap.blocks, 8);
}

TEST (SendNode, PublishesItsPlotSourceUnderTheSendIdentity)
{
    KestraTest::GraphRack rack (true);
    auto& row = rack.addRow ("Row 1");
    auto& node = row.add (Tessavon::ModuleTypes::sendTypeId);
    auto* send = node.getSend();
    ASSERT_NE (send, nullptr);

    auto& canvas = *rack.canvas;
    // The canvas keys objects by a juce::Identifier built from the send's uuid text.
    const juce::Identifier id (send->getSourceId().toString());
    auto* plot = canvas.findObject<SendPlotSource> (id);
    ASSERT_NE (plot, nullptr);
    EXPECT_EQ (send->getPlotSource(), plot);
    // A stereo node gives its plot source two channels.
    EXPECT_EQ (plot->getNumChannels(), 2);

    // Registering the same identity again publishes nothing new.
    node.registerSendPlotSource (send->getSourceId());
    EXPECT_EQ (canvas.findObject<SendPlotSource> (id), plot);
    EXPECT_EQ (canvas.getObjectIds<SendPlotSource>().size(), 1);

    // A new identity moves the publication.
    extdsp_Send other;
    const auto otherState = stateOf (other);
    send->setStateInformation (otherState.getData(), (int) otherState.getSize());
    EXPECT_EQ (canvas.findObject<SendPlotSource> (id), nullptr);
    // Restoring another send's state changes the identity, which removes the old key and adds the
    // new one.
    EXPECT_NE (canvas.findObject<SendPlotSource> (juce::Identifier (other.getSourceId().toString())), nullptr);

    // A mono node gives its send's plot source one channel.
    Tessavon::FxRack::FxModuleProcessor::ModuleHostCallbacks mono;
    mono.isMono = [] { return true; };
    // The mono node shares the rack's canvas, so its send's plot source is published there too.
    // That is the one object left after the first node is removed.
    mono.getCanvasState = [&] { return rack.canvas.get(); };
    KestraTest::TestModuleNode monoNode (Tessavon::ModuleTypes::sendTypeId, mono);
    monoNode.prepareToPlay (48000.0, 64);
    EXPECT_EQ (monoNode.getSend()->getPlotSource()->getNumChannels(), 1);

    // Removing the node withdraws its source, and only its own.
    row.remove (node);
    EXPECT_EQ (canvas.findObject<SendPlotSource> (juce::Identifier (other.getSourceId().toString())), nullptr);
    EXPECT_EQ (canvas.getObjectIds<SendPlotSource>().size(), 1);
}

TEST (SendNode, OnlyTheSendModuleHasASend)
{
    for (const auto& typeId : Tessavon::ModuleTypes::moduleTypeIds())
    {
        KestraTest::TestModuleNode node (typeId.toRawUTF8());
        // The streamed typeId names the type that failed.
        EXPECT_EQ (node.getSend() != nullptr, typeId == Tessavon::ModuleTypes::sendTypeId) << typeId;
    }
}
} // namespace
