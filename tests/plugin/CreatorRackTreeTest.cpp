/*
 * Reads the embedded rack tree straight from its bytes and checks it against the product's fixed
 * layout: the row count, each row's connection flow, the module counts per type, the macro
 * assignments, the macro names and two assignment curves. The curve tests build a standalone gain
 * module, so stored normalised values can be turned back into decibels through that module's own
 * parameter range. If the embedded data changes, the expected counts and values here must change
 * with it.
 */
#include "PluginTestSupport.h"
#include "common/BinaryValueTreeGuard.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/MacroAssignableParameter.h"
#include "plugin/EmbeddedCreatorRack.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
juce::ValueTree embeddedRack()
{
    return Tessavon::BinaryValueTreeGuard::read (Tessavon::EmbeddedData::creatorRackTree,
                                                 Tessavon::EmbeddedData::creatorRackTreeSize);
}

/** Every "PARAM" below the node, at any depth. */
void collectParams (const juce::ValueTree& node, juce::Array<juce::ValueTree>& found)
{
    // Each child is collected before its descendants, so the result is in depth-first pre-order;
    // the starting node itself is never checked.
    for (const auto& child : node)
    {
        if (child.hasType ("PARAM"))
            found.add (child);

        collectParams (child, found);
    }
}
} // namespace

TEST (CreatorRackTree, HasTheRowsModulesAndAssignmentsOfTheProduct)
{
    const auto rack = embeddedRack();
    ASSERT_TRUE (rack.hasType ("rackProcessorSaveTree"));

    const auto fxRack = rack.getChildWithName ("FxRack");
    ASSERT_EQ (fxRack.getNumChildren(), 10);

    // One expected ConnectionFlow per row; the -1 default on the read below makes a missing
    // property fail instead of reading as 0.
    const int flows[] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    std::map<juce::String, int> types;
    int modules = 0;

    for (int row = 0; row < 10; ++row)
    {
        const auto nodes = fxRack.getChild (row).getChildWithName ("FxNodes");
        EXPECT_EQ ((int) nodes.getProperty ("ConnectionFlow", -1), flows[row]) << "row " << row;

        for (const auto& node : nodes)
        {
            ++modules;
            const auto type = node.getProperty ("FxNodeType").toString();
            ++types[type];

            // Each send module must store its "output" parameter at 1.0; a missing node gives a
            // void value, which casts to 0 and fails.
            if (type == "vx_cppfx_send")
            {
                EXPECT_EQ ((double) node.getChildWithName ("FxNodeParams")
                               .getChildWithName ("PARAMS")
                               .getChildWithProperty ("paramId", "output")
                               .getProperty ("value"),
                           1.0);
            }
        }
    }

    EXPECT_EQ (modules, 36);
    EXPECT_EQ (types["vx_cppfx_gain"], 20);
    EXPECT_EQ (types["vx_cppfx_sampleDelay"], 1);
    EXPECT_EQ (types["vx_cppfx_send"], 1);
    EXPECT_EQ (types.size(), 15u); // every module type, the other twelve among the 14 others

    juce::Array<juce::ValueTree> params;
    collectParams (fxRack, params);
    int assigned = 0;

    // Counts every parameter under FxRack that carries a macroParameter property, whatever its
    // value.
    for (const auto& param : params)
        assigned += param.hasProperty ("macroParameter") ? 1 : 0;

    EXPECT_EQ (assigned, 88);

    const auto oversampling = rack.getChildWithName ("ZibboProperties").getChildWithName ("oversampling");
    EXPECT_EQ ((int) oversampling.getProperty ("mappedToMacro"), 40);
    EXPECT_TRUE (oversampling.getChildWithName ("assignedParameterState").isValid());

    const auto creatorPresets = rack.getChildWithName ("CreatorPresetManager");
    ASSERT_EQ (creatorPresets.getNumChildren(), 1);
    EXPECT_TRUE (creatorPresets.getChild (0).hasType ("info"));

    const auto gains = rack.getChildWithName ("InOutGainManager");

    for (const auto* name : {"InputGain", "OutputGain"})
    {
        const auto gain = gains.getChildWithName (name);
        EXPECT_EQ ((double) gain.getProperty ("MacroValue"), 0.5) << name;
        // The default of true makes a missing property fail.
        EXPECT_FALSE ((bool) gain.getProperty ("AddedToPlugin", true)) << name;
    }

    EXPECT_FALSE (
        (bool) rack.getChildWithName ("ProductProperties").getProperty ("pluginFormatCategoriesChangeFlag", true));
}

TEST (CreatorRackTree, NamesTheUsedMacrosAndAssignsNoneOfTheDestroyedOnes)
{
    // Builds a map from macro number to expected name out of the shared list of used host macros;
    // the size check catches duplicate numbers, which the map would merge.
    const std::map<int, const char*> used (KestraTest::creatorRackHostMacros().begin(),
                                           KestraTest::creatorRackHostMacros().end());
    ASSERT_EQ (used.size(), 51u);

    const auto rack = embeddedRack();
    const auto settings = rack.getChildWithName ("MacroSettings");
    juce::Array<juce::ValueTree> params;
    collectParams (rack.getChildWithName ("FxRack"), params);
    std::map<int, int> records;

    // getTrailingIntValue takes the digits at the end, so "MacroParameter_07" counts toward macro
    // 7.
    for (const auto& param : params)
        if (param.hasProperty ("macroParameter"))
            ++records[param.getProperty ("macroParameter").toString().getTrailingIntValue()];

    // The oversampling assignment lives outside FxRack, so collectParams misses it; the comparison
    // adds 1 to macro 40 only when the assignment is mapped there.
    records[40] +=
        (int) rack.getChildWithName ("ZibboProperties").getChildWithName ("oversampling").getProperty ("mappedToMacro")
        == 40;

    for (int number = 0; number < 64; ++number)
    {
        // Pads to two digits, so 7 gives "MacroParameter_07".
        const auto id = "MacroParameter_" + juce::String (number).paddedLeft ('0', 2);
        const auto macro = settings.getChildWithName (id);
        ASSERT_TRUE (macro.isValid()) << id;

        if (const auto entry = used.find (number); entry != used.end())
        {
            EXPECT_EQ (macro.getProperty ("name").toString(), entry->second) << id;
            EXPECT_GT (records[number], 0) << id;
        }
        else
        {
            // Unused macros keep the default name, numbered from one: MacroParameter_05 must be
            // named "Macro 06" and must have nothing assigned to it.
            EXPECT_EQ (macro.getProperty ("name").toString(), "Macro " + juce::String (number + 1).paddedLeft ('0', 2))
                << id;
            EXPECT_EQ (records[number], 0) << id;
        }
    }
}

TEST (CreatorRackTree, BlendReachesItsCheckPointsOnTheSqueezeLevel)
{
    // m24, row 2 slot 4: the squeeze path's level, driven by Blend (0 ... 100 %) along a curve.
    const auto stored = embeddedRack()
                            .getChildWithName ("FxRack")
                            .getChild (2)
                            .getChildWithName ("FxNodes")
                            .getChild (4)
                            .getChildWithName ("FxNodeParams")
                            .getChildWithName ("PARAMS")
                            .getChildWithProperty ("paramId", "gain/gain");
    ASSERT_EQ (stored.getProperty ("macroParameter").toString(), "MacroParameter_21");

    // A standalone gain module supplies the same parameter range that the stored node was saved
    // against, so normalised values can be read back as decibels.
    Tessavon::FxRack::CppFxModuleProcessor node ("vx_cppfx_gain", nullptr, nullptr,
                                                 Tessavon::FxRack::FxModuleProcessor::ModuleHostCallbacks{});
    juce::RangedAudioParameter* gain = nullptr;

    for (auto* parameter : node.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == "gain/gain")
            gain = ranged;

    ASSERT_NE (gain, nullptr);
    const auto decibels = [gain] { return gain->convertFrom0to1 (gain->getValue()); };

    // The stored value is the mapping of Blend's initial 25 %.
    gain->setValueNotifyingHost ((float) (double) stored.getProperty ("value"));
    // The check allows 0.1 dB either way.
    EXPECT_NEAR (decibels(), -15.4, 0.1);

    Tessavon::MacroAssignableParameter assignment (nullptr, gain, &node);
    // Restoring from the stored node makes applyMacroValue below drive the gain through the stored
    // curve; the checkpoints (-70, -15.4, -6 and 0 dB at 0, 25, 50 and 100 %) do not lie on a
    // straight line.
    assignment.restoreFromTree (stored);
    const juce::NormalisableRange<float> blend (0.0f, 100.0f, 1.0f);

    for (const auto& [percent, expected] : {std::pair{0.0f, -70.0}, {25.0f, -15.4}, {50.0f, -6.0}, {100.0f, 0.0}})
    {
        // The macro value is normalised against Blend's 0 to 100 range, so 25 % becomes 0.25
        // before the mapping.
        assignment.applyMacroValue (blend, blend.convertTo0to1 (percent));
        EXPECT_NEAR (decibels(), expected, 0.1) << percent << " %";
    }
}

TEST (CreatorRackTree, QualityPicksOffTo8xThroughTheOversamplingAssignment)
{
    const auto state = embeddedRack()
                           .getChildWithName ("ZibboProperties")
                           .getChildWithName ("oversampling")
                           .getChildWithName ("assignedParameterState");
    // The oversampling assignment's list map must have four entries, evenly spaced at 0, 0.25, 0.5
    // and 0.75.
    const auto* map = state.getProperty ("macroParameterListMap").getArray();
    ASSERT_NE (map, nullptr);
    ASSERT_EQ (map->size(), 4);

    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR ((double) (*map)[i], i * 0.25, 1.0e-6) << i;
}
