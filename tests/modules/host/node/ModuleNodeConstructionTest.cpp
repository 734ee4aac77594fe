/*
 * Tests for building module nodes from their type ids. They check buses, parameter order,
 * gain-reduction meters and the mix parameter against each type's descriptor. They also check how
 * a version suffix is split off a display name, when a newer version of a module counts, and that
 * an unknown type still gives a working empty node. Two helpers collect parameter ids and bus
 * names from any AudioProcessor.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"
#include "modules/host/oversampling/CppOversamplingSwitcher.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/state/ModuleHostParameters.h"
#include "modules/host/state/ModuleVersion.h"

#include <gtest/gtest.h>

#include <limits>

using KestraTest::TestModuleNode;
using Tessavon::FxRack::CppFxModuleProcessor;
namespace FxRack = Tessavon::FxRack;
namespace ModuleTypes = Tessavon::ModuleTypes;

namespace
{
// Only hosted parameters carry an id, so others are skipped. The order of getParameters is kept,
// which lets tests compare order as well as content.
juce::StringArray parameterIds (const juce::AudioProcessor& processor)
{
    juce::StringArray ids;

    for (auto* parameter : processor.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            ids.add (hosted->getParameterID());

    return ids;
}

// Collects bus names and, as a side check, expects every bus to default to stereo and to be
// enabled.
juce::StringArray busNames (const juce::AudioProcessor& processor, bool isInput)
{
    juce::StringArray names;

    for (int i = 0; i < processor.getBusCount (isInput); ++i)
    {
        const auto* bus = processor.getBus (isInput, i);
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo()) << bus->getName();
        EXPECT_TRUE (bus->isEnabledByDefault()) << bus->getName();
        names.add (bus->getName());
    }

    return names;
}

// A sidechain-capable module gets a second input bus named Sidechain, and a plain one gets a
// single input.
TEST (ModuleNodeConstruction, BuildsBusesForTheSidechainModulesOnly)
{
    const TestModuleNode compressor (ModuleTypes::compressorTypeId);
    EXPECT_EQ (busNames (compressor, true), juce::StringArray ("Input", "Sidechain"));
    EXPECT_EQ (busNames (compressor, false), juce::StringArray ("Output"));

    const TestModuleNode gain (ModuleTypes::gainTypeId);
    EXPECT_EQ (busNames (gain, true), juce::StringArray ("Input"));
    EXPECT_EQ (busNames (gain, false), juce::StringArray ("Output"));
}

// Every part the descriptor asks for, and no other, for each of the fifteen types; the parameter
// list reads: gain reduction, the two oversampling parameters, the module's own, the on/off switch.
TEST (ModuleNodeConstruction, EveryTypeGetsThePartsItsDescriptorAsksFor)
{
    // For each type the expected parameter id list is built in order, then compared with the
    // node's actual list.
    for (const auto& typeId : ModuleTypes::moduleTypeIds())
    {
        SCOPED_TRACE (typeId);
        const TestModuleNode node (typeId.toRawUTF8());
        const auto& descriptor = node.getDescriptor();
        // The descriptor flag is numeric, so any nonzero value means a sidechain input.
        const bool sidechain = descriptor.hasSidechainInput != 0;

        ASSERT_NE (node.getModule(), nullptr);
        // The display name is looked up by the type's index in the vocabulary tables.
        EXPECT_EQ (node.getModuleName(), ModuleTypes::moduleDisplayNames()[ModuleTypes::typeIdToIndex (typeId)]);
        EXPECT_EQ (node.getBusCount (true), sidechain ? 2 : 1);
        EXPECT_EQ (node.getSidechainInput() != nullptr, sidechain);
        EXPECT_EQ (node.getSend() != nullptr, typeId == ModuleTypes::sendTypeId);
        EXPECT_EQ (node.getStepSequencerMeter(), nullptr);
        EXPECT_FALSE (node.hasNewerVersion());

        juce::StringArray expected;

        if (node.getGainReductionParameter() != nullptr)
            expected.add ("gainReduction");

        const bool oversampled = node.getUiDescription().supportsOversampling;
        EXPECT_EQ (node.getOversamplingSwitcher() != nullptr, oversampled);

        if (oversampled)
            expected.addArray (juce::StringArray ("oversampling", "enable_oversampling"));

        // The module's descriptors may repeat an id, carry an empty id or include the switch
        // itself. Repeats are dropped, and the switch is skipped here and appended last.
        FxRack::ModuleHostParameters::forEachDescriptor (typeId,
                                                         [&] (int, const Tessavon::CppFx::ParameterInfo& info)
                                                         {
                                                             const juce::String id (info.id);

                                                             if (id.isNotEmpty() && id != "device/enabled")
                                                                 expected.addIfNotAlreadyThere (id);
                                                         });
        expected.add ("device/enabled");

        EXPECT_EQ (parameterIds (node), expected);
        // The on/off switch is the last parameter, so its index is the list size minus one.
        EXPECT_EQ (node.getEnabledParameterIndex(), expected.size() - 1);
        // Every known module type is expected to have at least one parameter link.
        EXPECT_GT (node.getParameterLinks().size(), 0);
    }
}

// Compressor and vott carry a three-band meter beside the main reduction. limiterV2 has only the
// main reduction, and gain has neither.
TEST (ModuleNodeConstruction, MultibandModulesGetABandMeterBesideTheMainReduction)
{
    struct Case
    {
        const char* typeId;
        bool mainReduction;
        int bands;
    };

    for (const auto& c : {Case{ModuleTypes::compressorTypeId, true, 3}, Case{ModuleTypes::vottTypeId, true, 3},
                          Case{ModuleTypes::limiterV2TypeId, true, 0}, Case{ModuleTypes::gainTypeId, false, 0}})
    {
        SCOPED_TRACE (c.typeId);
        const TestModuleNode node (c.typeId);
        EXPECT_EQ (node.getGainReductionParameter() != nullptr, c.mainReduction);
        EXPECT_EQ (node.getGainReductionMeter() != nullptr, c.mainReduction);

        if (c.mainReduction)
            EXPECT_EQ (node.getGainReductionMeter()->getNumChannels(), 1);

        if (c.bands == 0)
            EXPECT_EQ (node.getMultibandGrMeter(), nullptr);
        else
            ASSERT_NE (node.getMultibandGrMeter(), nullptr);
    }
}

// A mix id is either "mix" or ends in "/mix", in any letter case. "xmix" and "mix/level" fail
// because the match must be the whole last path segment.
TEST (ModuleNodeConstruction, MixParameterIsMixOrEndsWithSlashMixInAnyCase)
{
    struct Case
    {
        const char* id;
        bool isMix;
    };

    for (const auto& c :
         {Case{"mix", true}, Case{"MIX", true}, Case{"clipper/mix", true}, Case{"a/b/Mix", true}, Case{"xmix", false},
          Case{"clipper/xmix", false}, Case{"mix/level", false}, Case{"mixer", false}, Case{"", false}})
        EXPECT_EQ (FxRack::ModuleHostParameters::isMixParameterId (c.id), c.isMix) << c.id;

    // The first match wins; a parameter that is not ranged is passed over.
    QZ::GainReductionParameter notRanged;
    // The list order matters: notRanged is skipped, "a/xmix" is no mix id, and "b/MIX" comes
    // before "mix", so it is the one returned.
    juce::AudioParameterFloat xmix ({"a/xmix", 1}, "X", 0.0f, 1.0f, 0.0f), upper ({"b/MIX", 1}, "B", 0.0f, 1.0f, 0.0f),
        plain ({"mix", 1}, "M", 0.0f, 1.0f, 0.0f);
    EXPECT_EQ (FxRack::ModuleHostParameters::findMixParameter ({&notRanged, &xmix, &upper, &plain}), &upper);
    // With no matching ranged parameter the lookup gives null.
    EXPECT_EQ (FxRack::ModuleHostParameters::findMixParameter ({&notRanged, &xmix}), nullptr);

    const TestModuleNode clipper (ModuleTypes::clipperTypeId), compressor (ModuleTypes::compressorTypeId),
        gain (ModuleTypes::gainTypeId);
    ASSERT_NE (clipper.getMixParameter(), nullptr);
    EXPECT_EQ (clipper.getMixParameter()->getParameterID(), "clipper/mix");
    EXPECT_EQ (clipper.getMixParameter(), clipper.getParameterById ("clipper/mix"));
    ASSERT_NE (compressor.getMixParameter(), nullptr);
    EXPECT_EQ (compressor.getMixParameter()->getParameterID(), "compressor/mix");
    // Gain has no mix parameter.
    EXPECT_EQ (gain.getMixParameter(), nullptr);
}

TEST (ModuleVersion, SplitsAVersionSuffixOffTheName)
{
    struct Case
    {
        const char* displayName;
        const char* name;
        int version;
    };

    const juce::String arabicThree = juce::CharPointer_UTF8 ("Limiter V\xd9\xa3");

    // Only a trailing " V" or " v" with a number of at least 1 after a preceding name is split
    // off. A zero version, a missing number, trailing letters, a sign, a bare "V2" or another word
    // such as "Mk" leave the name whole with version 1.
    for (const auto& c : {
             Case{"Limiter V2", "Limiter", 2},
             Case{"Limiter v12", "Limiter", 12},
             Case{"Multi Band V3", "Multi Band", 3},
             Case{"Saturator Mk2", "Saturator Mk2", 1},
             Case{"Limiter V0", "Limiter V0", 1},
             Case{"Limiter V00", "Limiter V00", 1},
             Case{"Limiter V", "Limiter V", 1},
             Case{"Limiter V2a", "Limiter V2a", 1},
             Case{"Limiter V-2", "Limiter V-2", 1},
             Case{"V2", "V2", 1},
             Case{"Gain", "Gain", 1},
             Case{"", "", 1},
         })
    {
        const auto parsed = FxRack::parseNameAndVersion (c.displayName);
        EXPECT_EQ (parsed.name, c.name) << c.displayName;
        EXPECT_EQ (parsed.version, c.version) << c.displayName;
    }

    // A digit outside 8-bit text is no digit.
    EXPECT_EQ (FxRack::parseNameAndVersion (arabicThree).name, arabicThree);
    EXPECT_EQ (FxRack::parseNameAndVersion (arabicThree).version, 1);
}

TEST (ModuleVersion, NewerVersionsCountOnlyWhenEnabledAndInTheSameCategory)
{
    // Parallel arrays: the entry at each index has the name and category at that index. Limiter V4
    // sits in Tools, apart from the other limiters.
    const juce::StringArray names ("Limiter", "Limiter V2", "Limiter V3", "Limiter V4", "Gain");
    const juce::StringArray categories ("Dynamics", "Dynamics", "Dynamics", "Tools", "Tools");

    struct Case
    {
        juce::Array<bool> enabled;
        int index;
        bool newer;
    };

    // Index 0 has newer enabled versions in Dynamics. With V2 and V3 disabled, only V4 remains, in
    // another category, so the answer is false. Indices -1 and 5 are out of range and give false.
    for (const auto& c : {
             Case{{true, true, true, true, true}, 0, true},
             Case{{true, true, true, true, true}, 1, true},
             Case{{true, true, true, true, true}, 2, false},  // V4 is in another category
             Case{{true, true, false, true, true}, 1, false}, // V3 is not enabled
             Case{{true, false, false, true, true}, 0, false},
             Case{{true, true, true, true, true}, 4, false},
             Case{{true, true, true, true, true}, -1, false},
             Case{{true, true, true, true, true}, 5, false},
         })
        EXPECT_EQ (FxRack::hasNewerVersion (c.index, names, categories, c.enabled), c.newer) << c.index;

    // None of the module types shipped in the vocabulary has a newer version, and an unknown id
    // also gives false.
    for (const auto& typeId : ModuleTypes::moduleTypeIds())
        EXPECT_FALSE (FxRack::hasNewerVersion (typeId)) << typeId;

    EXPECT_FALSE (FxRack::hasNewerVersion ("vx_cppfx_nothing"));
}

TEST (ModuleNodeConstruction, AnUnknownTypeGivesAnEmptyNodeThatStillRuns)
{
    // This id matches no registered module, so the node has no module, no extra parameters, no
    // links and zero latency and tail.
    TestModuleNode node ("vx_cppfx_nothing");

    EXPECT_EQ (node.getModule(), nullptr);
    EXPECT_EQ (node.getBusCount (true), 1);
    EXPECT_EQ (node.getDescriptor().numInputChannels, 0u);
    EXPECT_EQ (node.getDescriptor().hasSidechainInput, 0);
    EXPECT_TRUE (node.getUiDescription().inputs.isEmpty());
    EXPECT_TRUE (node.getUiDescription().outputs.isEmpty());
    EXPECT_TRUE (node.getUiDescription().elements.isEmpty());
    EXPECT_EQ (parameterIds (node), juce::StringArray ("device/enabled"));
    EXPECT_EQ (node.getParameterLinks().size(), 0);
    EXPECT_EQ (node.getGainReductionParameter(), nullptr);
    EXPECT_EQ (node.getMultibandGrMeter(), nullptr);
    EXPECT_EQ (node.getOversamplingSwitcher(), nullptr);
    EXPECT_EQ (node.getSidechainInput(), nullptr);
    EXPECT_EQ (node.getSend(), nullptr);
    EXPECT_EQ (node.getMixParameter(), nullptr);
    EXPECT_FALSE (node.hasNewerVersion());
    EXPECT_EQ (node.getReportedLatency(), 0);
    EXPECT_EQ (node.getReportedTailSeconds(), 0.0);

    node.prepareToPlay (48000.0, 64);
    auto block = KestraTest::makeSineBlock (2, 64, 0, 1000.0, 48000.0, 0.5);
    juce::MidiBuffer midi;
    node.processBlock (block, midi);
    // The node still prepares and processes; the output may not exceed the 0.5 amplitude of the
    // sine fed in.
    EXPECT_LE (block.getMagnitude (0, 64), 0.5);
}
} // namespace
