/*
 * Loads the built VST3 bundle through HostedPlugin as a host would and checks it from the outside:
 * its buses and identity, which layouts it accepts, its output on pink noise, its parameter list,
 * state carried to a second instance, exact agreement with an in-process HaldrinProcessor,
 * latency, tail, and how it handles truncated, random or bit-flipped state blocks and badly named
 * preset entries. Each test loads its own instance. Tests that process call prepareOffline first,
 * so that the first block already runs the full processing and is not replaced by silence.
 */
#include "HostedPlugin.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/PinkNoise.h"
#include "plugin/PluginTestSupport.h"
#include "rack/fxrack/Processor.h"
#include "support/BadlyNamedEntries.h"

#include <gtest/gtest.h>

#include <cmath>

using KestraTest::HostedPlugin;

namespace
{
// Builds one input bus and one output bus, the only shape the layout cases below ask
// checkBusesLayoutSupported about.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** What the host shows: "Bypass", then the product's macros in ascending number. */
juce::StringArray expectedParameterNames()
{
    // The hosted list must match this exactly, in order: "Bypass" first, then each name in the
    // iteration order of creatorRackHostMacros.
    juce::StringArray names{"Bypass"};

    for (const auto& [number, name] : KestraTest::creatorRackHostMacros())
        names.add (name);

    return names;
}

juce::StringArray parameterNames (juce::AudioProcessor& instance)
{
    juce::StringArray names;

    // A maximum of 255 characters keeps host names from being shortened, so they can be compared
    // in full with the expected names.
    for (auto* parameter : instance.getParameters())
        names.add (parameter->getName (255));

    return names;
}

/** Every parameter is a finite value within 0 ... 1. */
bool parametersAreSane (juce::AudioProcessor& instance)
{
    // A NaN fails the isfinite check; it would pass both range comparisons, since any comparison
    // with NaN is false.
    for (auto* parameter : instance.getParameters())
        if (const auto value = parameter->getValue(); !std::isfinite (value) || value < 0.0f || value > 1.0f)
            return false;

    return true;
}
} // namespace

TEST (HostedVst3, ShowsOneStereoInputAndOutputAndItsIdentity)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    // ASSERT rather than EXPECT, because getBus (…, 0) is dereferenced below and a missing bus
    // would be null.
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.name, "KESTRA LT");
    EXPECT_EQ (description.manufacturerName, "Brenmoor");
    EXPECT_EQ (description.version, "1.0.2");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.category, "Fx|Distortion|Dynamics|EQ|Tools");
}

TEST (HostedVst3, AcceptsMonoAndMonoToStereoButNotSurroundOrStereoToMono)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    const struct
    {
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
        const char* name;
    } cases[] = {
        {layoutOf (stereo, stereo), true, "stereo"},        {layoutOf (mono, mono), true, "mono"},
        {layoutOf (mono, stereo), true, "mono to stereo"},  {layoutOf (surround, surround), false, "5.1"},
        {layoutOf (stereo, mono), false, "stereo to mono"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (instance->checkBusesLayoutSupported (c.layout), c.supported) << c.name;
}

TEST (HostedVst3, ProcessesPinkNoiseToFiniteOutputBelowFullScale)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    // Without an offline prepare, early blocks could pass silence, which would break the peak > 0
    // check.
    HostedPlugin::prepareOffline (*instance);

    const auto left = KestraTest::pinkNoise (48000, 1);
    const auto right = KestraTest::pinkNoise (48000, 2);
    const auto output = HostedPlugin::process (*instance, left, right);

    auto peak = 0.0f;

    for (const auto sample : output)
    {
        ASSERT_TRUE (std::isfinite (sample));
        peak = std::max (peak, std::abs (sample));
    }

    EXPECT_GT (peak, 0.0f);
    EXPECT_LT (peak, 1.0f);
    instance->releaseResources();
}

TEST (HostedVst3, StateSetOnASecondInstanceGivesTheSameParametersAndOutput)
{
    auto first = HostedPlugin::load();
    auto second = HostedPlugin::load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::MemoryBlock state;
    // The state of a default first instance is handed to the second. Then the parameter names,
    // values and output of both must be exactly equal, since float vectors are compared with ==.
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (HostedPlugin::describeParameters (*second), HostedPlugin::describeParameters (*first));
    EXPECT_EQ (HostedPlugin::parameterValues (*second), HostedPlugin::parameterValues (*first));

    // Both instances are prepared the same way, so neither starts with silent blocks that the
    // other lacks.
    HostedPlugin::prepareOffline (*first);
    HostedPlugin::prepareOffline (*second);
    const auto left = KestraTest::pinkNoise (24000, 3);
    const auto right = KestraTest::pinkNoise (24000, 4);
    EXPECT_EQ (HostedPlugin::process (*second, left, right), HostedPlugin::process (*first, left, right));
}

TEST (HostedVst3, ListsBypassThenTheMacrosUnchangedByPrepareProcessingAndRestore)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (parameterNames (*instance), expectedParameterNames());
    // Captured before prepare, processing and a state round trip, so any renamed or reordered
    // parameter after them shows up as a difference.
    const auto described = HostedPlugin::describeParameters (*instance);

    HostedPlugin::prepareOffline (*instance);
    const auto noise = KestraTest::pinkNoise (4800, 5);
    HostedPlugin::process (*instance, noise, noise);
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    instance->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (HostedPlugin::describeParameters (*instance), described);
}

TEST (HostedVst3, PlaysBitForBitWhatTheRackPlaysInProcess)
{
    auto hosted = HostedPlugin::load();
    ASSERT_NE (hosted, nullptr);
    HostedPlugin::prepareOffline (*hosted);

    // The in-process processor is prepared exactly as the hosted one, so the two output vectors
    // can be compared sample for sample with no tolerance.
    Tessavon::HaldrinProcessor local;
    HostedPlugin::prepareOffline (local);

    const auto left = KestraTest::pinkNoise (24000, 6);
    const auto right = KestraTest::pinkNoise (24000, 7);
    EXPECT_EQ (HostedPlugin::process (*hosted, left, right), HostedPlugin::process (local, left, right));
}

TEST (HostedVst3, BypassPassesTheInputDelayedByTheReportedLatency)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugin::prepareOffline (*instance);
    // Runs the message loop until the host holds the reported latency, so the delay checked below
    // is the one the plug-in reports.
    const auto latency = HostedPlugin::waitForLatency (*instance);
    ASSERT_GT (latency, 0);

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    const auto total = 48000;
    const auto input = KestraTest::pinkNoise (total, 8);
    // The output holds the left channel and then the right. The loop below checks only the left
    // half, from sample 24000 on. For example, with a latency of 168, output[24000] is compared
    // with input[23832].
    const auto output = HostedPlugin::process (*instance, input, input);

    // Once the crossfade has settled, the output is the input moved by the latency.
    for (int i = total / 2; i < total; ++i)
        ASSERT_NEAR (output[(size_t) i], input[(size_t) (i - latency)], 1.0e-6f) << i;
}

TEST (HostedVst3, ReportsTheLatencyOfTheImpulsesOnset)
{
    for (const auto rate : {48000.0, 44100.0})
    {
        auto instance = HostedPlugin::load (rate);
        ASSERT_NE (instance, nullptr);
        HostedPlugin::prepareOffline (*instance, rate);
        // Waits for the host to take the reported latency, so that getLatencySamples below gives
        // the current value.
        HostedPlugin::waitForLatency (*instance);

        std::vector<float> impulse (8192, 0.0f);
        impulse[0] = 0.5f;
        const auto output = HostedPlugin::process (*instance, impulse, impulse);
        // Searches only the left channel, the first 8192 samples. If nothing exceeds -120 dBFS,
        // onset is the end of that range and the distance is 8192, which fails the comparison
        // below.
        const auto onset = std::find_if (output.begin(), output.begin() + (long) impulse.size(),
                                         [] (float sample) { return std::abs (sample) > 1.0e-6f; });

        EXPECT_EQ (instance->getLatencySamples(), rate == 48000.0 ? 168 : 154) << rate;
        EXPECT_EQ ((int) std::distance (output.begin(), onset), instance->getLatencySamples()) << rate;
    }
}

// The tail the host is told is how long the output goes on once the input stops: within 10 % of
// the time the default state's output takes to fall below -120 dBFS after pink noise.
TEST (HostedVst3, ReportsTheTimeItsOutputTakesToFallBelow120dBFSAsItsTail)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugin::prepareOffline (*instance);

    // One second of noise followed by two seconds of zeros. The tail is measured in the silent
    // part only.
    auto input = KestraTest::pinkNoise (48000, 10, 0.14f); // about -12 dBFS RMS
    const auto end = (int) input.size();
    input.resize (input.size() + 2 * 48000, 0.0f);
    const auto output = HostedPlugin::process (*instance, input, input);
    const auto total = (int) input.size();
    auto last = end;

    // last ends as the final silent-part index where either channel is above 1e-6 (-120 dBFS). If
    // none is, last stays at end, measured is 0 and the GT check fails.
    for (int i = end; i < total; ++i)
        if (juce::jmax (std::abs (output[(size_t) i]), std::abs (output[(size_t) (total + i)])) > 1.0e-6f)
            last = i;

    // For example, last = end + 24000 gives 0.5 s, so the reported tail must lie between 0.45 and
    // 0.55 s.
    const auto measured = (last - end) / 48000.0;
    EXPECT_GT (measured, 0.1);
    EXPECT_NEAR (instance->getTailLengthSeconds(), measured, 0.1 * measured);
}

TEST (HostedVst3, RefusesTruncatedAndRandomStateBlocksChangingNothing)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    // Parameter 5 is saved at 0.75 and then moved to 0.25. Any block the plug-in took would then
    // show up in before-versus-after values.
    instance->getParameters()[5]->setValueNotifyingHost (0.75f);
    const auto valid = HostedPlugin::getPluginState (*instance);
    ASSERT_GT (valid.getSize(), 100u);
    instance->getParameters()[5]->setValueNotifyingHost (0.25f);
    const auto before = HostedPlugin::parameterValues (*instance);

    // Every strict prefix of the valid block, the empty one included, must leave all values at
    // their 0.25-state.
    for (size_t length = 0; length < valid.getSize(); ++length)
    {
        HostedPlugin::setPluginState (*instance, valid.getData(), length);
        ASSERT_EQ (HostedPlugin::parameterValues (*instance), before) << "length " << length;
    }

    juce::Random random (21);

    for (int round = 0; round < 200; ++round)
    {
        // Sizes run from 1 to 4095, because the range's end is exclusive. Every byte is random.
        juce::MemoryBlock junk ((size_t) random.nextInt ({1, 4096}));

        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) random.nextInt (256);

        HostedPlugin::setPluginState (*instance, junk.getData(), junk.getSize());
        ASSERT_EQ (HostedPlugin::parameterValues (*instance), before) << "round " << round;
    }

    // The whole block is taken.
    HostedPlugin::setPluginState (*instance, valid.getData(), valid.getSize());
    // Restoring the complete block brings back the value saved before the truncated and random
    // attempts.
    EXPECT_EQ (instance->getParameters()[5]->getValue(), 0.75f);
}

TEST (HostedVst3, SurvivesBitFlippedStateBlocksWithSaneParameters)
{
    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    const auto valid = HostedPlugin::getPluginState (*instance);
    juce::Random random (22);

    for (int round = 0; round < 300; ++round)
    {
        auto flipped = valid;

        // Runs 1 to 4 times. Each pass XORs one bit chosen over the whole block. The same bit can
        // be chosen twice and so flip back, which is why only sanity is required here, not
        // unchanged values.
        for (int flips = 1 + random.nextInt (4); --flips >= 0;)
        {
            const auto bit = random.nextInt ((int) flipped.getSize() * 8);
            flipped[(size_t) bit / 8] = (char) (flipped[(size_t) bit / 8] ^ (1 << (bit % 8)));
        }

        HostedPlugin::setPluginState (*instance, flipped.getData(), flipped.getSize());
        ASSERT_TRUE (parametersAreSane (*instance)) << "round " << round;
    }

    // Still a working instance.
    HostedPlugin::prepareOffline (*instance);
    // After 300 mangled restores, a prepare and render must still give only finite samples.
    const auto noise = KestraTest::pinkNoise (4800, 9);

    for (const auto sample : HostedPlugin::process (*instance, noise, noise))
        ASSERT_TRUE (std::isfinite (sample));
}

// Entries whose names are not UTF-8 in the user's preset folders (the front's and the rack's):
// every instance lists them when it is made, and is still made and plays.
TEST (HostedVst3, IsCreatedWithBadlyNamedEntriesInItsPresetFolders)
{
    std::vector<std::pair<juce::File, juce::String>> folders;
    {
        // The folders are read from an in-process processor that is destroyed at the end of this
        // scope, before the hosted instance is loaded.
        const auto processor = Tessavon::HaldrinProcessor::createOnMessageThread();
        const auto* creatorPresets = processor->getCreatorPresets();
        ASSERT_NE (creatorPresets, nullptr);
        folders.emplace_back (creatorPresets->getRootFolder(), creatorPresets->getPresetExtension());
        const auto& rackPresets = processor->getFxRack()->getPresets();
        folders.emplace_back (rackPresets.getRootFolder(), rackPresets.getPresetExtension());
    }

    // Held here so each set of entries lives until the test ends, across the load and the render
    // below.
    std::vector<std::unique_ptr<KestraTest::BadlyNamedEntries>> badNames;

    for (const auto& [folder, extension] : folders)
    {
        ASSERT_TRUE (folder.isDirectory());
        badNames.push_back (std::make_unique<KestraTest::BadlyNamedEntries> (folder, extension));
        // An empty name list would mean the folder held no bad entries, and the test would prove
        // nothing.
        ASSERT_FALSE (badNames.back()->getNames().empty());
    }

    auto instance = HostedPlugin::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugin::prepareOffline (*instance);
    const auto noise = KestraTest::pinkNoise (9600, 5);
    auto peak = 0.0f;

    for (const auto sample : HostedPlugin::process (*instance, noise, noise))
    {
        ASSERT_TRUE (std::isfinite (sample));
        peak = std::max (peak, std::abs (sample));
    }

    // A nonzero peak shows that the instance made with those entries present still plays, not just
    // that it loads.
    EXPECT_GT (peak, 0.0f);
    instance->releaseResources();
}
