/*
 * Drives the rack wrapper through FakeFront, whose fakeRack() exposes the rack's processor, gain,
 * bypass and counters, and checks what a host sees: side-chain routing, float blocks through
 * double precision, tail and latency reporting, preset-modified marks, state save and restore,
 * bypass delay, the VST3 gain-reduction extension, and steady blocks that neither allocate nor
 * lock. Each test builds its own front from FakeFront::stereoSettings; its first flag goes with a
 * side-chain bus and its second is set wherever creator presets are used. prepareToPlay precedes
 * processing, and state tests either round-trip getStateInformation and setStateInformation or
 * hand ValueTrees straight to setStateTree.
 */
#include "FakeWrapperRack.h"
#include "LockCounter.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/sidechain/SidechainInputBuffer.h"
#include "plugin/GainReductionVST3ClientExtensions.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using KestraTest::FakeFront;
using Tessavon::FxRack::Wrapper;

namespace
{
/** Counts the host notifications a processor sends. */
struct NotificationCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // Counts only changes that flag both parameter info and program, so the tail test's running
    // count moves once for each tail change the front reports.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged && details.programChanged)
            ++count;
    }

    int count = 0;
};

// A parameter in the output-meter category, added to show that moving a meter does not mark a
// preset modified.
class MeterParameter : public juce::AudioParameterFloat
{
public:
    MeterParameter()
        : juce::AudioParameterFloat (
            juce::ParameterID{"meter", 1}, "Meter", {0.0f, 1.0f}, 0.0f,
            juce::AudioParameterFloatAttributes().withCategory (juce::AudioProcessorParameter::outputMeter))
    {
    }
};

// Fills each channel with uniform noise in [-1, 1) from a seeded juce::Random, so a seed gives the
// same block on every run.
juce::AudioBuffer<float> noiseBlock (int channels, int samples, int seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}
} // namespace

// Expects the side-chain to follow the stereo main input: a stereo bus feeds host channels 2 and
// 3, a mono bus feeds channel 2 to both sides, and a disabled bus feeds silence.
TEST (Wrapper, FeedsTheSidechainBufferFromTheHostChannelsAfterTheMainInput)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    const struct
    {
        const char* name;
        bool withBus;
        juce::AudioChannelSet sidechain;
        // Host channel feeding side-chain left and right; -1 means that side must read zero.
        int left, right;
    } cases[] = {
        {"stereo", true, stereo, 2, 3},
        {"mono", true, mono, 2, 2},
        {"disabled", true, juce::AudioChannelSet::disabled(), -1, -1},
        {"no bus", false, {}, -1, -1},
    };

    for (const auto& c : cases)
    {
        FakeFront front (FakeFront::stereoSettings (c.withBus));

        if (c.withBus)
        {
            // Input bus 1 is the side-chain; every case with a bus must be allowed to change its
            // layout.
            auto layout = front.getBusesLayout();
            layout.inputBuses.set (1, c.sidechain);
            ASSERT_TRUE (front.setBusesLayout (layout)) << c.name;
        }

        front.prepareToPlay (48000.0, 64);
        EXPECT_EQ (front.getSidechainChannels(), std::make_pair (c.left, c.right)) << c.name;
        // A disabled bus still leaves a side-chain buffer; only the case without a bus has none,
        // and it stops here.
        ASSERT_EQ (front.getSidechainInput() != nullptr, c.withBus) << c.name;

        if (!c.withBus)
            continue;

        // The block spans every host input channel, main first, so side-chain samples sit at the
        // indices in the case table.
        auto block = noiseBlock (juce::jmax (front.getTotalNumInputChannels(), 2), 64, 7);
        juce::MidiBuffer midi;
        front.processBlock (block, midi);

        const auto& sidechain = front.getSidechainInput()->getBuffer();

        for (int side = 0; side < 2; ++side)
        {
            const auto hostChannel = side == 0 ? c.left : c.right;

            for (int i = 0; i < 64; ++i)
            {
                // A float widened to double is exact, so plain equality holds; a side with no host
                // channel must read 0.
                const auto expected = hostChannel < 0 ? 0.0 : (double) block.getSample (hostChannel, i);
                ASSERT_EQ (sidechain.getSample (side, i), expected) << c.name << " channel " << side;
            }
        }
    }
}

// A float block goes to the double-precision rack and back; memcmp demands bit identity, so the
// denormal and the sign of -0.0 must survive, and the rack must see exactly one block.
TEST (Wrapper, PassesFloatBlocksThroughDoublePrecisionBitExactly)
{
    FakeFront front (FakeFront::stereoSettings());
    front.prepareToPlay (48000.0, 512);

    // The largest sample taken as it is: one beyond 1e5 counts as missing.
    auto block = noiseBlock (2, 512, 3);
    block.setSample (0, 1, 1.0e5f);
    block.setSample (1, 2, std::numeric_limits<float>::denorm_min());
    block.setSample (1, 3, -0.0f);
    const auto original = block;
    juce::MidiBuffer midi;
    front.processBlock (block, midi);

    EXPECT_EQ (front.fakeRack().processor.blocks, 1);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (block.getReadPointer (c), original.getReadPointer (c), 512 * sizeof (float)), 0);

    // A zero-length block still reaches the rack, raising its count to 2.
    juce::AudioBuffer<float> empty (2, 0);
    front.processBlock (empty, midi);
    EXPECT_EQ (front.fakeRack().processor.blocks, 2);
}

TEST (Wrapper, ReportsOnlyFiniteNonNegativeTailsThatMovedAndNothingOnceDestroying)
{
    NotificationCounter counter;
    auto front = std::make_unique<FakeFront> (FakeFront::stereoSettings());
    front->addListener (&counter);
    auto& rack = front->fakeRack().processor;

    // Each step gives the rack's tail, what the front must report and the running notification
    // count. A 0.5e-9 nudge counts as no move; NaN, -1.0 and infinity report 0.0, and infinity
    // right after -1.0 adds nothing because 0.0 is already reported.
    const struct
    {
        double rackTail, reported;
        int notifications;
    } steps[] = {
        {0.5, 0.5, 1}, {0.5 + 0.5e-9, 0.5, 1}, {std::numeric_limits<double>::quiet_NaN(), 0.0, 2},
        {2.0, 2.0, 3}, {-1.0, 0.0, 4},         {std::numeric_limits<double>::infinity(), 0.0, 4},
    };

    for (const auto& step : steps)
    {
        rack.tail = step.rackTail;
        front->updateTailLength();
        EXPECT_EQ (front->getTailLengthSeconds(), step.reported) << step.rackTail;
        EXPECT_EQ (counter.count, step.notifications) << step.rackTail;
    }

    // Off the message thread the host hears of it later, on the message thread.
    rack.tail = 1.0;
    // The update runs on another thread, so the listener count must not move until
    // handleUpdateNowIfNeeded runs the pending notification on the test's thread.
    std::thread ([&] { front->updateTailLength(); }).join();
    EXPECT_EQ (counter.count, 4);
    front->handleUpdateNowIfNeeded();
    EXPECT_EQ (counter.count, 5);

    // The rack goes while the front is destroyed; what it changes then reaches no host.
    front->fakeRack().onDestroy = [&, raw = front.get()]
    {
        // raw is captured before reset, so this runs while the front is being destroyed; neither
        // the tail update nor notifyHostOfChanges may reach the counter.
        rack.tail = 3.0;
        raw->updateTailLength();
        raw->notifyHostOfChanges();
    };
    // Destroying the front destroys the fake rack, which runs onDestroy.
    front.reset();
    EXPECT_EQ (counter.count, 5);
}

// A gain change marks both the creator preset manager and the rack's own (presetMarks); a meter
// change, a change made during prepareToPlay and a state restore mark neither.
TEST (Wrapper, MarksBothPresetManagersModifiedExceptWhilePreparingRestoringOrForMeters)
{
    FakeFront front (FakeFront::stereoSettings (false, true));
    // addParameter gives the front ownership of the meter, so it is not deleted here.
    auto* meter = new MeterParameter();
    front.addParameter (meter);
    auto& rack = front.fakeRack();
    auto* presets = front.getCreatorPresets();
    ASSERT_NE (presets, nullptr);

    rack.gain->setValueNotifyingHost (0.7f);
    EXPECT_TRUE (presets->isCurrentPresetModified());
    EXPECT_EQ (rack.presetMarks, 1);

    presets->setCurrentPresetWasModified (false);
    meter->setValueNotifyingHost (0.3f);
    // onPrepare moves the gain from inside prepareToPlay, which must not count as a user edit.
    rack.processor.onPrepare = [&] { rack.gain->setValueNotifyingHost (0.2f); };
    front.prepareToPlay (44100.0, 256);
    // Restoring the front's own state must not mark the preset modified either.
    front.setStateTree (front.getStateTree());
    EXPECT_FALSE (presets->isCurrentPresetModified());
    EXPECT_EQ (rack.presetMarks, 1);

    // The rack's own preset manager is left alone while the rack loads a state.
    rack.loadingState = true;
    // Only the creator manager is marked here; presetMarks stays at 1.
    rack.gain->setValueNotifyingHost (0.1f);
    EXPECT_TRUE (presets->isCurrentPresetModified());
    EXPECT_EQ (rack.presetMarks, 1);
}

// getStateInformation appends: the host's four bytes stay at the front and the state tree follows
// in JUCE's binary ValueTree form.
TEST (Wrapper, AppendsItsStateToWhatTheBlockHolds)
{
    FakeFront front (FakeFront::stereoSettings());
    juce::MemoryBlock block ("host", 4);
    front.getStateInformation (block);

    ASSERT_GT (block.getSize(), 4u);
    EXPECT_EQ (std::memcmp (block.getData(), "host", 4), 0);
    // Skipping the four host bytes must leave exactly the front's state tree.
    const auto tree =
        juce::ValueTree::readFromData (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4);
    EXPECT_TRUE (tree.isEquivalentTo (front.getStateTree()));
}

TEST (Wrapper, RestoresParametersUuidPresetSelectionAndSavedUiValues)
{
    FakeFront first (FakeFront::stereoSettings (false, true));
    const auto presetFile = first.getCreatorPresets()->getRootFolder().getChildFile ("Warm.kestraltpreset");
    // The creator preset root folder may not exist yet, so it is created before the preset file is
    // written inside it.
    ASSERT_TRUE (presetFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (presetFile.replaceWithText ("x"));
    first.getCreatorPresets()->setCurrentPresetFile (presetFile);
    first.fakeRack().gain->setValueNotifyingHost (0.25f);
    first.fakeRack().bypass->setValueNotifyingHost (1.0f);
    // Cleared after the gain and bypass changes, so the restored modified flag shows the saved
    // flag rather than those edits.
    first.getCreatorPresets()->setCurrentPresetWasModified (false);
    first.getSavedUiComponents()
        .add (std::make_unique<Tessavon::FxRack::SavedStateUiComponent> ("Zoom"))
        ->setValue (2.5f);

    juce::MemoryBlock block;
    first.getStateInformation (block);

    FakeFront second (FakeFront::stereoSettings (false, true));
    second.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (second.getInstanceUuid(), first.getInstanceUuid());
    EXPECT_EQ (second.fakeRack().gain->get(), 0.25f);
    EXPECT_TRUE (second.fakeRack().bypass->get());
    EXPECT_EQ (second.getCreatorPresets()->getCurrentPresetFile(), presetFile);
    EXPECT_FALSE (second.getCreatorPresets()->isCurrentPresetModified());
    ASSERT_EQ (second.getSavedUiComponents().size(), 1);
    EXPECT_EQ (second.getSavedUiComponents()[0]->getName(), "Zoom");
    EXPECT_EQ (second.getSavedUiComponents()[0]->readValue(), 2.5f);
    // Beyond the single checks, the whole restored tree, uuid included, must match the first
    // front's.
    EXPECT_TRUE (second.getStateTree().isEquivalentTo (first.getStateTree()));
    presetFile.deleteFile();
}

TEST (Wrapper, MatchesStoredParametersByIndexAndIdThenIdThenName)
{
    // Builds a PARAM entry, leaving out each property passed as a void var, so a case can omit its
    // value.
    const auto param = [] (juce::var index, juce::var id, juce::var name, juce::var value)
    {
        juce::ValueTree entry ("PARAM");

        for (const auto& [key, v] : {std::pair{"index", index}, {"paramId", id}, {"name", name}, {"value", value}})
            if (!v.isVoid())
                entry.setProperty (key, v, nullptr);

        return entry;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // The cases place gain at index 1 with id gain and name Gain, starting at 0.5, which stays
    // when nothing matches or the value is NaN. A missing value sets 0.0, 1.7 clamps to 1.0, and
    // each applied entry opens one gesture, so duplicates give two with the later value winning.
    const struct
    {
        const char* name;
        std::vector<juce::ValueTree> entries;
        float gain;
        int gestures;
    } cases[] = {
        {"index and id", {param (1, "gain", "Gain", 0.25)}, 0.25f, 1},
        {"id at another index", {param (0, "gain", "Other", 0.75)}, 0.75f, 1},
        {"name when the id is unknown", {param (7, "old", "Gain", 0.125)}, 0.125f, 1},
        {"nothing matches", {param (9, "old", "Old", 0.9)}, 0.5f, 0},
        {"duplicates in order", {param (1, "gain", "Gain", 0.1), param (1, "gain", "Gain", 0.3)}, 0.3f, 2},
        {"no value", {param (1, "gain", "Gain", {})}, 0.0f, 1},
        {"not a number", {param (1, "gain", "Gain", nan)}, 0.5f, 0},
        {"above the range", {param (1, "gain", "Gain", 1.7)}, 1.0f, 1},
    };

    for (const auto& c : cases)
    {
        FakeFront front (FakeFront::stereoSettings());
        // Counts gesture starts only, one per stored entry applied to gain.
        struct GestureCounter : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int, float) override {}
            void parameterGestureChanged (int, bool starting) override { count += starting ? 1 : 0; }
            int count = 0;
        } gestures;
        front.fakeRack().gain->addListener (&gestures);

        // The tree holds only PARAMS, so parameters alone are restored.
        juce::ValueTree tree ("ZibboParamTree");
        juce::ValueTree params ("PARAMS");
        tree.appendChild (params, nullptr);

        for (const auto& entry : c.entries)
            params.appendChild (entry.createCopy(), nullptr);

        front.setStateTree (tree);
        EXPECT_EQ (front.fakeRack().gain->get(), c.gain) << c.name;
        EXPECT_EQ (gestures.count, c.gestures) << c.name;
        // No case stores bypass, so it must stay off.
        EXPECT_FALSE (front.fakeRack().bypass->get()) << c.name;
        // gestures is declared after front and dies first, so it is detached before the front's
        // gain outlives it.
        front.fakeRack().gain->removeListener (&gestures);
    }
}

// Two refused blocks: the valid state cut by three bytes, and a well-formed tree under a root
// other than the ZibboParamTree the other tests restore. Neither may change uuid or gain, yet
// latency and tail set on the rack just before must reach the front, and isRestoring must be false
// afterwards.
TEST (Wrapper, ARefusedStateChangesNothingButStillSyncsLatencyAndTail)
{
    FakeFront front (FakeFront::stereoSettings());
    const auto uuid = front.getInstanceUuid();
    auto& rack = front.fakeRack();

    juce::MemoryBlock valid;
    front.getStateInformation (valid);
    auto truncated = valid;
    truncated.setSize (valid.getSize() - 3);
    juce::ValueTree otherRoot ("rackProcessorSaveTree");
    juce::ValueTree otherParams ("PARAMS");
    otherParams.appendChild (juce::ValueTree ("PARAM", {{"paramId", "gain"}, {"value", 0.9}}), nullptr);
    otherRoot.appendChild (otherParams, nullptr);
    juce::MemoryBlock other;
    {
        juce::MemoryOutputStream stream (other, false);
        otherRoot.writeToStream (stream);
    }

    int latency = 10;

    for (const auto* block : {&truncated, &other})
    {
        // Latency becomes 11, then 12, and the tail copies it in seconds, so a value left from the
        // previous pass fails the check.
        rack.processor.setLatencySamples (++latency);
        rack.processor.tail = latency;
        front.setStateInformation (block->getData(), (int) block->getSize());

        EXPECT_EQ (front.getInstanceUuid(), uuid);
        EXPECT_EQ (rack.gain->get(), 0.5f);
        EXPECT_EQ (front.getLatencySamples(), latency);
        EXPECT_EQ (front.getTailLengthSeconds(), (double) latency);
        EXPECT_FALSE (front.isRestoring());
    }

    // A null, empty block is refused as well.
    front.setStateInformation (nullptr, 0);
    EXPECT_EQ (rack.gain->get(), 0.5f);
}

TEST (Wrapper, IgnoresAStoredPresetPathOutsideThePresetFolder)
{
    FakeFront front (FakeFront::stereoSettings (false, true));
    auto* presets = front.getCreatorPresets();
    const auto outside =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Elsewhere.kestraltpreset");
    ASSERT_TRUE (outside.replaceWithText ("x"));
    const auto before = presets->getCurrentPresetFile();

    // Three refused paths: a file in the temp folder, a relative path and the preset root folder
    // itself; each leaves the current preset and its modified flag as they were.
    for (const auto& path : {outside.getFullPathName(), juce::String ("relative/Warm.kestraltpreset"),
                             presets->getRootFolder().getFullPathName()})
    {
        juce::ValueTree tree ("ZibboParamTree");
        tree.appendChild (juce::ValueTree ("ZibboProperties", {{"currentlySelectedPreset", path},
                                                               {"currentlySelectedPresetModified", true}}),
                          nullptr);
        front.setStateTree (tree);
        EXPECT_EQ (presets->getCurrentPresetFile(), before) << path;
        EXPECT_FALSE (presets->isCurrentPresetModified()) << path;
    }

    outside.deleteFile();
}

// With 37 samples of latency, bypassed output sample i must equal input i - 37 and the first 37
// must be zero; output 100, in the second 64-sample block, carries input 63 from the first, so the
// delay must hold across block boundaries.
TEST (Wrapper, DelaysTheInputByTheReportedLatencyWhileBypassed)
{
    FakeFront front (FakeFront::stereoSettings());
    front.fakeRack().processor.setLatencySamples (37);
    front.prepareToPlay (48000.0, 64);
    ASSERT_EQ (front.getLatencySamples(), 37);

    const auto input = noiseBlock (2, 256, 11);
    juce::AudioBuffer<double> output (2, 256);
    juce::MidiBuffer midi;

    for (int start = 0; start < 256; start += 64)
    {
        // The double overload of processBlockBypassed is driven here; the float input widens
        // exactly.
        juce::AudioBuffer<double> block (2, 64);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                block.setSample (c, i, input.getSample (c, start + i));

        front.processBlockBypassed (block, midi);

        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, block, c, 0, 64);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (output.getSample (c, i), i < 37 ? 0.0 : (double) input.getSample (c, i - 37)) << i;

    // Without latency a bypassed block passes unchanged.
    FakeFront direct (FakeFront::stereoSettings());
    direct.prepareToPlay (48000.0, 64);
    auto block = noiseBlock (2, 64, 5);
    const auto original = block;
    direct.processBlockBypassed (block, midi);
    EXPECT_EQ (std::memcmp (block.getReadPointer (1), original.getReadPointer (1), 64 * sizeof (float)), 0);
}

// Until the rack has an aggregate parameter there is no extension and no controller interface;
// once gain is the aggregate, two threads asking at once must get one non-null object, and later
// calls return it again.
TEST (Wrapper, HandsOutOneGainReductionReportOnceTheRackHasItsAggregate)
{
    FakeFront front (FakeFront::stereoSettings());
    EXPECT_EQ (front.getVST3ClientExtensions(), nullptr);

    const char anyId[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    void* obj = &front;
    // obj starts non-null, so the check shows the call writes null on refusal.
    EXPECT_EQ (front.queryIEditController (anyId, &obj), Steinberg::kNoInterface);
    EXPECT_EQ (obj, nullptr);

    front.fakeRack().aggregate = front.fakeRack().gain;
    juce::VST3ClientExtensions* seen[2] = {};
    std::thread other ([&] { seen[0] = front.getVST3ClientExtensions(); });
    seen[1] = front.getVST3ClientExtensions();
    other.join();

    ASSERT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (front.getVST3ClientExtensions(), seen[0]);
}

TEST (Wrapper, ProcessesSteadyBlocksWithoutAllocating)
{
    FakeFront front (FakeFront::stereoSettings());
    front.prepareToPlay (48000.0, 512);
    auto block = noiseBlock (2, 512, 1);
    juce::MidiBuffer midi;
    // One block first, so preparation done on the first block stays outside the count.
    front.processBlock (block, midi);

    KestraTest::AllocationCounter counter;

    for (int i = 0; i < 8; ++i)
    {
        front.processBlock (block, midi);
        // Parameter changes between blocks must not allocate on the next block either.
        front.fakeRack().gain->setValueNotifyingHost (i / 8.0f);
    }

    EXPECT_EQ (counter.getCount(), 0);
}

// The front's own work in a steady block (conversion, side-chain feed, bypass delay) takes no
// mutex, with a side-chain bus or without one.
TEST (Wrapper, TakesNoLockInSteadyBlocks)
{
    const struct
    {
        const char* name;
        bool withBus, bypassed;
    } cases[] = {
        {"no side-chain bus", false, false},
        {"no side-chain bus, bypassed", false, true},
        {"side-chain bus", true, false},
    };

    {
        // Checks the counter itself: one JUCE ScopedLock must register, so a later zero means no
        // lock was taken rather than none seen.
        KestraTest::LockCounter probe;
        juce::CriticalSection section;
        const juce::ScopedLock lock (section);
        ASSERT_EQ (probe.getLocks(), 1) << "the counter sees JUCE's locks";
    }

    for (const auto& c : cases)
    {
        FakeFront front (FakeFront::stereoSettings (c.withBus));
        front.prepareToPlay (48000.0, 512);
        ASSERT_EQ (front.getSidechainInput() != nullptr, c.withBus) << c.name;
        // With a side-chain bus the block also spans the side-chain channels.
        auto block = noiseBlock (front.getTotalNumInputChannels(), 512, 3);
        juce::MidiBuffer midi;

        const auto process = [&]
        {
            if (c.bypassed)
                front.processBlockBypassed (block, midi);
            else
                front.processBlock (block, midi);
        };

        // A first unmeasured block, as in the allocation test, before counting starts.
        process();
        KestraTest::LockCounter counter;

        for (int i = 0; i < 8; ++i)
            process();

        EXPECT_EQ (counter.getLocks(), 0) << c.name;
        EXPECT_EQ (counter.getTries(), 0) << c.name;
    }
}
