/*
 * Tests how a row writes its state into a "RackNode" ValueTree and restores from one. The node's
 * "FxNodes" child holds the row's settings and one "FxNode" per module, and its "NonModuleParams"
 * child holds a "PARAMS" record of macro names and row-parameter macro mappings. The fixture's
 * write wraps getState in a new node, and makeNode builds input trees by hand. HostRecorder, added
 * as a listener to a row, counts the gestures and changes a restore sends. The tests cover round
 * trips, defaults, repeated writes, older type IDs, missing settings, chain replacement, and
 * writing after macros are deleted.
 */
#include "rack/fxrack/RowStateTree.h"
#include "RowTestSupport.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "rack/fxrack/NodeRemover.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"

#include <gtest/gtest.h>

using namespace Tessavon::FxRack;
using KestraTest::moduleAt;
using KestraTest::moduleParameter;
using KestraTest::TestFront;
using KestraTest::TestRack;
using KestraTest::TestRow;
namespace Types = Tessavon::ModuleTypes;

namespace
{
/** Counts what a processor's listeners hear of its parameters. */
struct HostRecorder : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Each change is stored as parameter index and value, so a test can compare the count with
        // the gestures.
        changes.push_back ({index, value});
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Only gesture begins are counted; an unbalanced end would not show here.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

    std::vector<std::pair<int, float>> changes;
    int gestures = 0;
};

class RowTreeFixture : public ::testing::Test
{
protected:
    static juce::ValueTree write (ProcessorRow& row)
    {
        juce::ValueTree node ("RackNode");
        // getState adds to the node it is given rather than replacing it, which the repeated-write
        // test relies on.
        row.getState (node);
        return node;
    }

    /** A "RackNode" whose "FxNodes" has the properties and one "FxNode" per type id. */
    static juce::ValueTree makeNode (const juce::NamedValueSet& properties, const juce::StringArray& types = {})
    {
        juce::ValueTree fxNodes ("FxNodes");

        for (const auto& property : properties)
            fxNodes.setProperty (property.name, property.value, nullptr);

        // Each type becomes one "FxNode" child whose only property is "FxNodeType", appended in
        // order.
        for (const auto& type : types)
            fxNodes.appendChild (juce::ValueTree ("FxNode").setProperty ("FxNodeType", type, nullptr), nullptr);

        juce::ValueTree node ("RackNode");
        node.appendChild (fxNodes, nullptr);
        return node;
    }

    TestFront front;
    TestRack rack{front};
};
} // namespace

TEST_F (RowTreeFixture, ARowWrittenAndRestoredWritesTheSameTreeAgain)
{
    auto& original = rack.addRow();
    original.insertFxNode (Types::gainTypeId, 0);
    original.insertFxNode (Types::compressorTypeId, 1);
    original.insertFxNode (Types::sampleDelayTypeId, 2);

    // A new assignment pushes the macro's value into its target, so values are set after it.
    const auto& macros = rack.manager->getMacros();
    macros[2]->addAssignedParameter (&moduleParameter (original, 1, "compressor/threshold"), &moduleAt (original, 1));
    macros[7]->addAssignedParameter (original.getMixParameter(), &original);
    macros[7]->setName (juce::StringArray ("Blend"));

    moduleParameter (original, 0, "gain/gain").setValueNotifyingHost (0.8f);
    moduleParameter (original, 1, "compressor/ratio").setValueNotifyingHost (0.3f);
    original.getEnabledParameter()->setValueNotifyingHost (0.0f);
    original.getMixParameter()->setValueNotifyingHost (0.4f);
    original.getMixParameter()->setProcessingAtZeroMixDisabled (true);

    // Name and flow come with a restore only.
    auto first = write (original);
    // Both properties are added to the written tree so the restore below can take them.
    first.getChildWithName ("FxNodes")
        .setProperty ("NodeName", "Lead", nullptr)
        .setProperty ("ConnectionFlow", 2, nullptr);

    // The rack's restore makes the assignments; here the row's before and the module's after.
    auto& copy = rack.addRow();
    macros[7]->addAssignedParameter (copy.getMixParameter(), &copy);
    copy.setStateInformation (first);
    // The module's assignment can only be made after the restore, since the compressor in the copy
    // is created by setStateInformation.
    macros[2]->addAssignedParameter (&moduleParameter (copy, 1, "compressor/threshold"), &moduleAt (copy, 1));

    EXPECT_EQ (copy.getName(), "Lead");
    EXPECT_EQ (copy.getConnectionFlow(), 2);
    EXPECT_EQ (copy.getEnabledParameter()->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (copy.getMixParameter()->getValue(), 0.4f);
    EXPECT_NEAR (moduleParameter (copy, 0, "gain/gain").getValue(), 0.8f, 1.0e-4f);
    EXPECT_EQ (copy.getChainTypeIds(),
               juce::StringArray (Types::gainTypeId, Types::compressorTypeId, Types::sampleDelayTypeId));

    const auto second = write (copy);
    // Equivalence with the edited tree shows that the name, the flow, the settings, the modules
    // and both assignments all come back.
    EXPECT_TRUE (second.isEquivalentTo (first)) << first.toXmlString() << "\n" << second.toXmlString();

    // The mix's entry is the first child of "PARAMS"; its macro reference uses a two-digit index,
    // "MacroParameter_07", while the name key uses the plain index, "macroName_7".
    const auto mixParam = second.getChildWithName ("NonModuleParams").getChildWithName ("PARAMS").getChild (0);
    EXPECT_EQ (mixParam["paramId"].toString(), "rowMix");
    EXPECT_EQ (mixParam["macroParameter"].toString(), "MacroParameter_07");
    EXPECT_TRUE (mixParam.hasProperty ("macroParameterListMap"));
    EXPECT_EQ (second.getChildWithName ("NonModuleParams").getChildWithName ("PARAMS")["macroName_7"].toString(),
               "Blend");
}

TEST_F (RowTreeFixture, AnEmptyRowWritesItsSettingsAndTheMacroNames)
{
    auto& row = rack.addRow();
    const auto node = write (row);
    const auto fxNodes = node.getChildWithName ("FxNodes");

    // A new row writes flow 0, enabled 1, mix 1 and the zero-mix flag set, and leaves out the
    // name. Its "PARAMS" holds one name per macro, 64 in all, with zero-based keys and one-based,
    // two-digit default names.
    EXPECT_EQ (fxNodes.getNumChildren(), 0);
    EXPECT_EQ ((int) fxNodes["ConnectionFlow"], 0);
    EXPECT_EQ ((double) fxNodes["NodeEnabled"], 1.0);
    EXPECT_EQ ((double) fxNodes["NodeMix"], 1.0);
    EXPECT_TRUE ((bool) fxNodes["ProcessingAtZeroMixDisabled"]);
    EXPECT_FALSE (fxNodes.hasProperty ("NodeName"));

    const auto parameters = node.getChildWithName ("NonModuleParams").getChildWithName ("PARAMS");
    EXPECT_EQ (parameters.getNumProperties(), 64);
    EXPECT_EQ (parameters["macroName_0"].toString(), "Macro 01");
    EXPECT_EQ (parameters["macroName_63"].toString(), "Macro 64");
    EXPECT_EQ (parameters.getNumChildren(), 0);
}

TEST_F (RowTreeFixture, WritingTwiceReusesTheRowsNodesAndAppendsTheModules)
{
    auto& row = rack.addRow();
    row.insertFxNode (Types::gainTypeId, 0);
    auto node = write (row);
    // The second getState reuses the existing "FxNodes" and "NonModuleParams" children but appends
    // the gain's "FxNode" again, giving two. An invalid tree is left invalid.
    row.getState (node);

    EXPECT_EQ (node.getNumChildren(), 2);
    EXPECT_EQ (node.getChildWithName ("FxNodes").getNumChildren(), 2);
    EXPECT_EQ (node.getChildWithName ("NonModuleParams").getNumChildren(), 1);

    juce::ValueTree invalid;
    row.getState (invalid);
    EXPECT_FALSE (invalid.isValid());
}

TEST_F (RowTreeFixture, AProcessorWhoseStateIsNoTreeGetsOnlyTheMappingState)
{
    auto& row = rack.addRow();
    row.insertFxNode ("test:", 0);
    // The registry gives "test:" no name, so the type is written empty, and its "FxNodeParams"
    // holds only the 64-property "PARAMS" mapping record.
    const auto fxNode = write (row).getChildWithName ("FxNodes").getChild (0);

    EXPECT_EQ (fxNode["FxNodeType"].toString(), "") << "the registry knows no such name";
    const auto parameters = fxNode.getChildWithName ("FxNodeParams");
    EXPECT_EQ (parameters.getNumProperties(), 0);
    EXPECT_EQ (parameters.getNumChildren(), 1);
    EXPECT_EQ (parameters.getChild (0).getType().toString(), "PARAMS");
    EXPECT_EQ (parameters.getChild (0).getNumProperties(), 64);
}

TEST_F (RowTreeFixture, MissingSettingsAreSetQuietlyAndPresentOnesWithOneGesture)
{
    struct Case
    {
        juce::NamedValueSet properties;
        float enabled, mix;
        int gestures;
        bool zeroMixFlag;
    };

    // Every row starts with enabled 0 and mix 0.5, so each case changes a value. Absent settings
    // fall back to 1, 1 and a cleared flag with no gesture, and each present value gets one
    // gesture: "NodeEnabled" 2.5 counts as on, giving 1.
    const Case cases[] = {
        {{}, 1.0f, 1.0f, 0, false},
        {{{"NodeEnabled", 0.0}}, 0.0f, 1.0f, 1, false},
        {{{"NodeEnabled", 2.5}, {"NodeMix", 0.25}}, 1.0f, 0.25f, 2, false},
        {{{"NodeMix", 0.0}, {"ProcessingAtZeroMixDisabled", true}}, 1.0f, 0.0f, 1, true},
    };

    for (const auto& c : cases)
    {
        auto& row = rack.addRow();
        row.getEnabledParameter()->setValue (0.0f);
        row.getMixParameter()->setValue (0.5f);
        HostRecorder recorder;
        row.addListener (&recorder);

        row.setStateInformation (makeNode (c.properties));
        EXPECT_EQ (row.getEnabledParameter()->getValue(), c.enabled);
        EXPECT_FLOAT_EQ (row.getMixParameter()->getValue(), c.mix);
        EXPECT_EQ (recorder.gestures, c.gestures);
        EXPECT_EQ ((int) recorder.changes.size(), c.gestures);
        EXPECT_EQ (row.getMixParameter()->isProcessingAtZeroMixDisabled(), c.zeroMixFlag);
        row.removeListener (&recorder);
    }
}

TEST_F (RowTreeFixture, TypeIdsOfTheOlderFormAreConvertedAndUnknownOnesSkipped)
{
    // Older IDs that map to a current type are converted, and any other ID is returned unchanged.
    EXPECT_EQ (RowStateTree::convertTypeId ("vx_rnbofx_compressor"), Types::compressorTypeId);
    EXPECT_EQ (RowStateTree::convertTypeId ("vx_rnbofx_reverb"), "vx_rnbofx_reverb");
    EXPECT_EQ (RowStateTree::convertTypeId ("vx_cppfx_gain"), Types::gainTypeId);

    auto& row = rack.addRow();
    // Of the five nodes, the unmapped reverb IDs and the blank " " are skipped, so only the
    // compressor and the gain are built, at indices 0 and 1.
    auto node = makeNode ({}, {"vx_rnbofx_compressor", "vx_rnbofx_reverb", " ", "vx_cppfx_reverb", "vx_cppfx_gain"});
    auto fxNodes = node.getChildWithName ("FxNodes");

    // The gain's state: its own "PARAMS" record, read by index and id.
    auto gainState = write (
                         [&]() -> ProcessorRow&
                         {
                             auto& source = rack.addRow();
                             source.insertFxNode (Types::gainTypeId, 0);
                             moduleParameter (source, 0, "gain/gain").setValueNotifyingHost (0.25f);
                             return source;
                         }())
                         .getChildWithName ("FxNodes")
                         .getChild (0)
                         .getChildWithName ("FxNodeParams");
    fxNodes.getChild (1).appendChild (gainState.createCopy(), nullptr); // under the unknown type: unused
    fxNodes.getChild (4).appendChild (gainState.createCopy(), nullptr);

    row.setStateInformation (node);
    EXPECT_EQ (row.getChainTypeIds(), juce::StringArray (Types::compressorTypeId, Types::gainTypeId));
    // The gain at chain index 1 took its value from the state under the fifth "FxNode".
    EXPECT_NEAR (moduleParameter (row, 1, "gain/gain").getValue(), 0.25f, 1.0e-4f);
}

TEST_F (RowTreeFixture, ANodeWithoutModulesKeepsTheChainButResetsTheSettings)
{
    auto& row = rack.addRow();
    row.setStateInformation (makeNode ({{"ConnectionFlow", 1}, {"NodeName", "Keys"}}, {Types::gainTypeId}));
    row.getEnabledParameter()->setValue (0.0f);
    row.getMixParameter()->setValue (0.3f);
    row.getMixParameter()->setProcessingAtZeroMixDisabled (true);
    HostRecorder recorder;
    row.addListener (&recorder);

    // A bare "RackNode" with no "FxNodes" keeps the chain and the flow but resets enabled, mix,
    // the flag and the stored name without telling listeners, and the row ends out of its loading
    // state.
    row.setStateInformation (juce::ValueTree ("RackNode"));

    EXPECT_EQ (row.getChainTypeIds(), juce::StringArray (Types::gainTypeId));
    EXPECT_EQ (row.getConnectionFlow(), 1);
    EXPECT_EQ (row.getEnabledParameter()->getValue(), 1.0f);
    EXPECT_EQ (row.getMixParameter()->getValue(), 1.0f);
    EXPECT_FALSE (row.getMixParameter()->isProcessingAtZeroMixDisabled());
    EXPECT_EQ (row.getStoredName(), "");
    EXPECT_TRUE (recorder.changes.empty());
    EXPECT_FALSE (row.isLoadingState());
    row.removeListener (&recorder);
}

TEST_F (RowTreeFixture, ARestoreReplacesTheChainAndWiresItOnce)
{
    auto& row = rack.addRow();
    rack.prepareToPlay (48000.0, 64);
    row.insertFxNode (Types::clipperTypeId, 0);
    const auto oldNode = row.getChain()[0];

    row.setStateInformation (makeNode ({}, {Types::gainTypeId, Types::eqPeakTypeId}));

    EXPECT_EQ (row.getChainTypeIds(), juce::StringArray (Types::gainTypeId, Types::eqPeakTypeId));
    // The restore removes the old clipper node, and the test expects exactly six audio connections
    // for the new two-module chain.
    EXPECT_EQ (row.getNodeForId (oldNode->nodeID), nullptr);
    EXPECT_EQ (row.getAudioConnections().size(), 6);
}

TEST_F (RowTreeFixture, WalksOverTheMacrosUseTheListAsItStands)
{
    auto& kept = rack.addRow();
    auto& dropped = rack.addRow();
    auto* manager = rack.manager.get();

    // As the first restore does: only the used macros survive.
    const auto survivors = juce::Array<Tessavon::MacroParameter*> ({manager->getMacros()[3], manager->getMacros()[40]});
    survivors[0]->addAssignedParameter (dropped.getMixParameter(), &dropped);
    survivors[1]->addAssignedParameter (kept.getEnabledParameter(), &kept);

    // The list is copied before deleting, since deleteMacro changes the manager's list during the
    // walk.
    for (auto* macro : juce::Array<Tessavon::MacroParameter*> (manager->getMacros()))
        if (!survivors.contains (macro))
            manager->deleteMacro (macro);

    const auto parameters = write (kept).getChildWithName ("NonModuleParams").getChildWithName ("PARAMS");
    // With only macros 3 and 40 left, "PARAMS" names just those two, and the kept row's enabled
    // mapping refers to "MacroParameter_40".
    EXPECT_EQ (parameters.getNumProperties(), 2);
    EXPECT_TRUE (parameters.hasProperty ("macroName_3"));
    EXPECT_TRUE (parameters.hasProperty ("macroName_40"));
    EXPECT_EQ (parameters.getChild (0)["macroParameter"].toString(), "MacroParameter_40");

    // Chain index 1 is the dropped row, the second one added; the remover's queue must be emptied
    // before the render sequences are dropped.
    rack.removeFxNode (rack.getChain()[1], true);
    rack.getNodeRemover().removeQueuedNodes();
    rack.dropRenderSequences(); // the row is destroyed here, its assignment dropped
    // The dropped row's mix assignment leaves macro 3 empty, while macro 40 keeps the kept row's
    // one assignment.
    EXPECT_EQ (survivors[0]->getAssignments().size(), 0u);
    EXPECT_EQ (survivors[1]->getAssignments().size(), 1u);
}
