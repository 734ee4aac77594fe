#include "PluginTestSupport.h"
#include "plugin/CreatorPresetConfig.h"
#include "plugin/HaldrinProcessor.h"
#include "presets/Presets.h"
#include "rack/fxrack/Processor.h"

#include <gtest/gtest.h>

#include <limits>

namespace HaldrinRestoredRangesTest
{
using Tessavon::HaldrinProcessor;

juce::ValueTree creatorRackTree()
{
    const auto& block = Tessavon::getEmbeddedRackTreeBlock();
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

juce::ValueTree row (const juce::ValueTree& rack, int index)
{
    return rack.getChildWithName ("FxRack").getChild (index).getChildWithName ("FxNodes");
}

/** The "PARAM" of that id in module j of row i. */
juce::ValueTree moduleParameter (const juce::ValueTree& rack, int rowIndex, int moduleIndex, const juce::String& id)
{
    return row (rack, rowIndex)
        .getChild (moduleIndex)
        .getChildWithName ("FxNodeParams")
        .getChildWithName ("PARAMS")
        .getChildWithProperty ("paramId", id);
}

juce::ValueTree child (const juce::ValueTree& rack, const char* parent, const char* name)
{
    return rack.getChildWithName (parent).getChildWithName (name);
}

/** A value of a rack state: the node that holds it and its property. */
struct Place
{
    const char* what;
    juce::ValueTree (*node) (const juce::ValueTree&);
    const char* property;
};

// One value of the creator rack's state at a time, in its rows, modules, macros and gain stages,
// is set to an extreme or a value that is not finite. The restored rack still turns a sine into
// finite output no louder than the rack's loudest setting of any one value within its range gives
// (the output stage's +12 dB over the input).
TEST (HaldrinRestoredRanges, ExtremeValuesInARackStateStillGiveFiniteOutputWithinTheRacksLevels)
{
    const std::vector<juce::var> values{(int) std::numeric_limits<int>::min(), 1.0e30,
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};

    const Place places[] = {
        {"last row's mix", [] (const auto& r) { return row (r, 9); }, "NodeMix"},
        {"parallel row's mix", [] (const auto& r) { return row (r, 2); }, "NodeMix"},
        {"module gain", [] (const auto& r) { return moduleParameter (r, 9, 3, "gain/gain"); }, "value"},
        {"assigned range", [] (const auto& r) { return moduleParameter (r, 0, 0, "gain/gain"); },
         "macroParameterFullRangeEnd"},
        {"curve slope", [] (const auto& r) { return moduleParameter (r, 0, 0, "gain/gain"); },
         "macroParameterCurveSlope"},
        {"macro value", [] (const auto& r) { return child (r, "MacroSettings", "MacroParameter_01"); }, "value"},
        {"macro range", [] (const auto& r) { return child (r, "MacroSettings", "MacroParameter_01"); }, "max"},
        {"output gain", [] (const auto& r) { return child (r, "InOutGainManager", "OutputGain"); }, "MacroValue"},
        {"output gain range", [] (const auto& r) { return child (r, "InOutGainManager", "OutputGain"); }, "min"},
        {"oversampling", [] (const auto& r) { return child (r, "ZibboProperties", "oversampling"); }, "oversampling"},
    };

    constexpr auto inputPeak = 0.5f;
    const auto bound = (double) inputPeak * juce::Decibels::decibelsToGain (12.0);

    for (const auto& place : places)
    {
        for (const auto& value : values)
        {
            SCOPED_TRACE (juce::String (place.what) + " " + value.toString());
            auto tree = creatorRackTree();
            auto node = place.node (tree);
            ASSERT_TRUE (node.hasProperty (place.property));
            node.setProperty (place.property, value, nullptr);

            HaldrinProcessor processor;
            processor.getFxRack()->getPresets().setStateFromPresetTree (tree);
            const auto level = KestraTest::play (processor, KestraTest::sine (997.0, inputPeak), 4800);

            EXPECT_TRUE (level.finite);
            EXPECT_LE (level.peak, bound);
        }
    }
}
} // namespace HaldrinRestoredRangesTest
