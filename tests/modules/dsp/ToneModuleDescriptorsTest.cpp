/*
 * Checks registry descriptors and created modules for four tone module type ids. It covers channel
 * counts, the gain-reduction output, oversampling factors, the post-process flag, how each
 * description starts, parameter and tooltip counts, and list parameters with their choices and
 * per-choice panel groups. Modules are created through findModuleEntry, so an unknown type id
 * gives an empty pointer.
 */
#include "modules/dsp/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ToneModuleDescriptorsTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;

namespace
{
std::unique_ptr<CppModuleProcessor> create (const char* typeId)
{
    const auto* entry = findModuleEntry (typeId);
    // Ownership of the created module passes to the returned unique_ptr.
    return std::unique_ptr<CppModuleProcessor> (entry != nullptr ? entry->create() : nullptr);
}

std::vector<std::string> choicesOf (const ParameterInfo& info)
{
    // Copies numChoices strings from the choice array.
    return {info.choices, info.choices + info.numChoices};
}

std::vector<std::string> groupOf (const ParameterInfo& info, int choice)
{
    // choiceGroups is indexed by choice value; each group lists the parameter ids shown for that
    // choice.
    const auto& group = info.choiceGroups[choice];
    return {group.ids, group.ids + group.numIds};
}
} // namespace

TEST (ToneModuleDescriptors, IdentityChannelsAndDescriptions)
{
    struct Case
    {
        const char* typeId;
        int inputs, outputs, gainReductionChannel, numFactors, numParameters, numTooltips;
        bool postProcess;
        const char* descriptionStart;
    };

    // gainReductionChannel -1 means no gain-reduction output, so numGainReductionOutputs must then
    // be 0. In every case here there is one more tooltip than there are parameters.
    const Case cases[] = {
        {"vx_cppfx_channelEq", 2, 2, -1, 0, 10, 11, false, "The Channel EQ module is a simplified"},
        {"vx_cppfx_clipper", 2, 5, 2, 4, 4, 5, true, "The Clipper module is a clipper"},
        {"vx_cppfx_filter", 2, 2, -1, 0, 5, 6, false, "The Filter module offers versatile"},
        {"vx_cppfx_saturatorMk2", 2, 2, -1, 4, 21, 22, false, "The Saturator Mk2 module is an advanced"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        auto descriptor = std::make_unique<ModuleDescriptor>();
        ASSERT_TRUE (getModuleDescriptor (c.typeId, descriptor.get()));
        EXPECT_STREQ (descriptor->typeId, c.typeId);
        EXPECT_EQ (descriptor->numInputChannels, c.inputs);
        EXPECT_EQ (descriptor->numOutputChannels, c.outputs);
        EXPECT_EQ (descriptor->gainReductionChannel, c.gainReductionChannel);
        EXPECT_EQ (descriptor->numGainReductionOutputs, c.gainReductionChannel >= 0 ? 1 : 0);
        EXPECT_EQ (descriptor->hasSidechainInput, 0);
        EXPECT_EQ (descriptor->sidechainFirstChannel, -1);
        EXPECT_EQ (descriptor->numOversamplingFactors, c.numFactors);
        EXPECT_EQ (descriptor->hasPostProcess, c.postProcess ? 1 : 0);
        // rfind with a start position of 0 returns 0 only when the description begins with the
        // expected text.
        EXPECT_EQ (std::string (descriptor->description).rfind (c.descriptionStart, 0), 0u) << descriptor->description;

        if (c.numFactors > 0)
        {
            // Only the first four factors are compared.
            EXPECT_EQ (std::vector<int> (descriptor->oversamplingFactors, descriptor->oversamplingFactors + 4),
                       (std::vector<int>{2, 4, 8, 16}));
        }

        auto module = create (c.typeId);
        EXPECT_EQ (module->getNumParameters(), c.numParameters);
        EXPECT_EQ (module->getNumTooltips(), c.numTooltips);

        auto info = std::make_unique<ParameterInfo>();
        // An index equal to the parameter count is one past the end. It must return false and
        // leave the id empty.
        EXPECT_FALSE (module->getParameterInfo (c.numParameters, info.get()));
        EXPECT_EQ (info->id[0], 0);
    }

    auto clipper = create ("vx_cppfx_clipper");
    GainReductionOutputInfo output{};
    // The clipper's one gain-reduction output must sit on channel 2, the same channel its
    // descriptor reports.
    ASSERT_TRUE (clipper->getGainReductionOutputInfo (0, &output));
    EXPECT_STREQ (output.id, "gainReduction");
    EXPECT_EQ (output.channel, 2);
}

TEST (ToneModuleDescriptors, ListChoicesAndTheirPanelGroups)
{
    struct Case
    {
        const char* typeId;
        int index;
        const char* id;
        std::vector<std::string> choices;
        int groupChoice;
        std::vector<std::string> group;
    };

    // A groupChoice of -1 marks a list without groups. Otherwise numChoiceGroups must equal the
    // number of choices, and only the group of the given choice is compared, for example "NONE"
    // for the filter's Notch.
    const Case cases[] = {
        {"vx_cppfx_filter", 0, "filter/slope", {"db6", "dB12"}, 1, {"filter/resonance"}},
        {"vx_cppfx_filter",
         1,
         "filter/shape",
         {"Lowpass", "Highpass", "Peak", "Notch", "Lowshelf", "Highshelf"},
         3,
         {"NONE"}},
        {"vx_cppfx_channelEq", 0, "channelEq/highpassPower", {"Off", "On"}, -1, {}},
        {"vx_cppfx_saturatorMk2",
         8,
         "saturatorMk2/saturationDSP/circuit",
         {"Warmth", "Velvet", "Iron", "Magna", "Overdrive", "Tube", "Valve", "Koren", "Omega"},
         8,
         {"saturatorMk2/saturationDSP/even"}},
        {"vx_cppfx_saturatorMk2",
         1,
         "saturatorMk2/showTab",
         {"Drive", "PreFilter", "Focus", "PostEq"},
         2,
         {"saturatorMk2/focus/focusFrequency", "saturatorMk2/focus/focusAmount", "saturatorMk2/focus/focusWidth"}},
        {"vx_cppfx_saturatorMk2", 0, "saturatorMk2/dcFilter", {"Off", "On"}, -1, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto info = std::make_unique<ParameterInfo>();
        ASSERT_TRUE (create (c.typeId)->getParameterInfo (c.index, info.get()));
        EXPECT_STREQ (info->id, c.id);
        EXPECT_EQ (choicesOf (*info), c.choices);
        EXPECT_EQ (info->numChoiceGroups, c.groupChoice < 0 ? 0 : (int) c.choices.size());

        if (c.groupChoice >= 0)
        {
            EXPECT_EQ (groupOf (*info, c.groupChoice), c.group);
        }
    }
}
} // namespace ToneModuleDescriptorsTests
