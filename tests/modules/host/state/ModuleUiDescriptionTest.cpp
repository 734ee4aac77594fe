/*
 * Checks how a module descriptor is turned into the UI description the host draws: channel lists,
 * per-parameter elements, oversampling exponents, tooltips and identity. Real descriptors come
 * from the registry through describe, while hand-filled records probe makeElement and
 * fromDescriptor at their edges. The last test compares the description forType keeps for each
 * registered type against one built afresh. It runs two passes, so kept copies are read both when
 * first made and when reused.
 */
#include "modules/host/state/ModuleUiDescription.h"
#include "modules/dsp/ModuleRegistry.h"

#include "common/ModuleTypeVocabulary.h"

#include <gtest/gtest.h>

#include <memory>

using Tessavon::FxRack::ModuleUiDescription;
using Tessavon::FxRack::ModuleUiElementInfo;
namespace ModuleTypes = Tessavon::ModuleTypes;
namespace CppFx = Tessavon::CppFx;

namespace
{
// Fetches the registry descriptor into a heap buffer and converts it. A failed lookup is reported
// as a test failure, but conversion still runs on whatever the buffer holds.
ModuleUiDescription describe (const char* typeId)
{
    auto descriptor = std::make_unique<CppFx::ModuleDescriptor>();
    EXPECT_TRUE (CppFx::getModuleDescriptor (typeId, descriptor.get()));
    return ModuleUiDescription::fromDescriptor (*descriptor);
}

// Linear search by parameter id; returns null when no element has that id.
const ModuleUiElementInfo* findElement (const ModuleUiDescription& description, const juce::String& id)
{
    for (const auto& element : description.elements)
        if (element.parameterId == id)
            return &element;

    return nullptr;
}

// Renders each channel as index:name:group, with :band appended for band channels, joined by
// spaces, so a whole list compares as one string.
juce::String channelsText (const juce::Array<ModuleUiDescription::ChannelInfo>& channels)
{
    juce::StringArray parts;

    for (const auto& c : channels)
        parts.add (juce::String (c.index) + ":" + c.name + ":" + juce::String (c.group) + (c.isBand ? ":band" : ""));

    return parts.joinIntoString (" ");
}
} // namespace

TEST (ModuleUiDescription, ChannelsAndMergedGainReductionOutputs)
{
    struct Case
    {
        const char* typeId;
        const char* inputs;
        const char* outputs;
    };

    // Merged gain reduction outputs may reuse indices of plain outputs. The compressor's band
    // entries take indices 1 and 2 in group 0 after gainReduction at 2, while vott's three band
    // entries take 3 to 5 in group 6.
    for (const auto& c :
         {Case{ModuleTypes::gainTypeId, "0:in1:-1 1:in2:-1", "0:out1:-1 1:out2:-1"},
          Case{ModuleTypes::compressorTypeId, "0:in1:-1 1:in2:-1 2:sidechainL:-1 3:sidechainR:-1",
               "0:out1:-1 1:out2:-1 2:gainReduction:-1 1:gainReduction_left:0:band 2:gainReduction_right:0:band"},
          Case{ModuleTypes::vottTypeId, "0:in1:-1 1:in2:-1",
               "0:out1:-1 1:out2:-1 2:gainReduction:-1 3:gainReduction_low:6:band 4:gainReduction_mid:6:band "
               "5:gainReduction_high:6:band"}})
    {
        SCOPED_TRACE (c.typeId);
        const auto description = describe (c.typeId);
        // Every type listed here must report a channel layout and carry its own type id.
        EXPECT_TRUE (description.hasChannelLayout);
        EXPECT_EQ (description.typeId, c.typeId);
        EXPECT_EQ (channelsText (description.inputs), c.inputs);
        EXPECT_EQ (channelsText (description.outputs), c.outputs);
    }
}

TEST (ModuleUiDescription, ElementsFromRealDescriptors)
{
    struct Case
    {
        const char* typeId;
        const char* parameterId;
        int widgetKind;
        bool isChoice;
        int numSteps;
        const char* choices;
    };

    // A choice reports one step per choice text: Off,On gives 2 and the four tab names give 4,
    // while sliders report their own step counts.
    for (const auto& c : {
             Case{ModuleTypes::gainTypeId, "gain/gain", ModuleUiElementInfo::slider, false, 9401, ""},
             Case{ModuleTypes::compressorTypeId, "compressor/dsp_sidechaintoggle/enableSidechain",
                  ModuleUiElementInfo::toggle, true, 2, "Off,On"},
             Case{ModuleTypes::compressorTypeId, "compressor/attack", ModuleUiElementInfo::slider, false, 10001, ""},
             Case{ModuleTypes::vottTypeId, "vott/showTab", ModuleUiElementInfo::list, true, 4, "Main,Low,Mid,High"},
             Case{ModuleTypes::vottTypeId, "vott/amount", ModuleUiElementInfo::slider, false, 101, ""},
         })
    {
        SCOPED_TRACE (c.parameterId);
        const auto description = describe (c.typeId);
        const auto* element = findElement (description, c.parameterId);
        ASSERT_NE (element, nullptr);
        EXPECT_TRUE (element->isValid);
        EXPECT_TRUE (element->isAvailable);
        EXPECT_EQ (element->widgetKind, c.widgetKind);
        EXPECT_EQ (element->isChoice, c.isChoice);
        EXPECT_EQ (element->numSteps, c.numSteps);
        EXPECT_EQ (element->choices.joinIntoString (","), c.choices);
        // For real descriptors the label equals the name and isHidden is always the negation of
        // isVisible.
        EXPECT_EQ (element->label, element->name);
        EXPECT_EQ (element->isHidden, !element->isVisible);
    }

    // Elements come in parameter index order; the option groups of the tab list are per choice.
    const auto vott = describe (ModuleTypes::vottTypeId);

    // Element i must hold parameter i, so elements can be looked up directly by parameter index.
    for (int i = 0; i < vott.elements.size(); ++i)
        EXPECT_EQ (vott.elements[i].parameterIndex, i);

    const auto* tab = findElement (vott, "vott/showTab");
    ASSERT_TRUE (tab->hasOptionGroups);
    // One option group per tab choice; group 1 lists the parameters that belong to the second tab.
    ASSERT_EQ (tab->optionGroups.size(), 4);
    EXPECT_EQ (tab->optionGroups[1].joinIntoString (","),
               "vott/lowInputGain,vott/lowUpward,vott/lowDown,vott/lowOutputGain");
    EXPECT_EQ (tab->style, "buttonListVertical");

    const auto compressor = describe (ModuleTypes::compressorTypeId);
    const auto* release = findElement (compressor, "compressor/release");
    // Release carries a skew whose centre is 500.
    EXPECT_TRUE (release->hasSkew);
    EXPECT_EQ (release->skewCentre, 500.0);
}

TEST (ModuleUiDescription, OversamplingExponentsTooltipsAndIdentity)
{
    // Clipper allows oversampling exponents 1 to 4 and has a tooltip stored under an upper-case
    // key, while gain's tooltip is keyed by its parameter id.
    const auto clipper = describe (ModuleTypes::clipperTypeId);
    EXPECT_TRUE (clipper.supportsOversampling);
    EXPECT_EQ (clipper.oversamplingExponents, (juce::Array<int>{1, 2, 3, 4}));
    EXPECT_EQ (clipper.name, "Clipper");
    EXPECT_TRUE (clipper.tooltips.containsKey ("CLIPPER/MIX"));

    const auto gain = describe (ModuleTypes::gainTypeId);
    EXPECT_FALSE (gain.supportsOversampling);
    EXPECT_TRUE (gain.oversamplingExponents.isEmpty());
    EXPECT_EQ (gain.tooltips["gain/gain"], "Adjusts the overall output level of the signal.");
}

TEST (ModuleUiDescription, ElementEdgeCases)
{
    // One record is reused: element zeroes it, lets fill set only the fields under test, and
    // builds the element at index 3.
    auto info = std::make_unique<CppFx::ParameterInfo>();
    auto element = [&] (auto&& fill)
    {
        CppFx::zeroRecord (*info);
        fill (*info);
        return ModuleUiDescription::makeElement (3, *info);
    };

    // A 0 to 1 range with step 1 becomes an Off/On choice for the toggle widget type. The same
    // range with slider stays a continuous slider with no choices.
    const auto toggle = element (
        [] (CppFx::ParameterInfo& p)
        {
            p.maximum = 1.0f;
            p.step = 1.0f;
            CppFx::copyRecordText (p.widgetType, "toggle");
        });
    EXPECT_TRUE (toggle.isChoice);
    EXPECT_EQ (toggle.choices, (juce::StringArray{"Off", "On"}));
    EXPECT_EQ (toggle.widgetKind, ModuleUiElementInfo::toggle);

    const auto slider = element (
        [] (CppFx::ParameterInfo& p)
        {
            p.maximum = 1.0f;
            p.step = 1.0f;
            CppFx::copyRecordText (p.widgetType, "slider");
        });
    EXPECT_FALSE (slider.isChoice);
    EXPECT_TRUE (slider.choices.isEmpty());

    // A button is still a choice but draws as a slider. panelFlag makes it a trigger, and
    // hiddenInPanel both hides it and drops it from the layout.
    const auto button = element (
        [] (CppFx::ParameterInfo& p)
        {
            p.maximum = 1.0f;
            p.step = 1.0f;
            CppFx::copyRecordText (p.widgetType, "button");
            p.panelFlag = 1;
            p.hiddenInPanel = 1;
        });
    EXPECT_TRUE (button.isChoice);
    EXPECT_EQ (button.widgetKind, ModuleUiElementInfo::slider);
    EXPECT_TRUE (button.isTrigger);
    EXPECT_TRUE (button.isHidden);
    EXPECT_FALSE (button.isShownInLayout);

    // Minimum 5 and maximum 2 give a maximum of 5, the larger bound. The name's non-ASCII byte
    // comes out as the UTF-8 sequence below, and auxText becomes the custom element because
    // hasAuxText is set.
    const auto inverted = element (
        [] (CppFx::ParameterInfo& p)
        {
            p.minimum = 5.0f;
            p.maximum = 2.0f;
            CppFx::copyRecordText (p.name, "Caf\xe9");
            p.hasAuxText = 1;
            CppFx::copyRecordText (p.auxText, "circular_step_sequencer");
        });
    EXPECT_EQ (inverted.maximum, 5.0);
    EXPECT_EQ (inverted.name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    EXPECT_TRUE (inverted.hasCustomElement);
    EXPECT_EQ (inverted.customElement, "circular_step_sequencer");
    EXPECT_EQ (inverted.parameterIndex, 3);
}

TEST (ModuleUiDescription, OversamplingFactorsAndUnknownTypes)
{
    // A hand-made descriptor for an unknown id, with a negative input count and a factor list that
    // holds a repeat, a zero, a one and a three.
    auto descriptor = std::make_unique<CppFx::ModuleDescriptor>();
    CppFx::zeroRecord (*descriptor);
    CppFx::copyRecordText (descriptor->typeId, "vx_cppfx_unknown");
    descriptor->numInputChannels = -2;
    descriptor->numOversamplingFactors = 5;

    // The init-statement form of range-for keeps i scoped to the loop while filling the first five
    // slots.
    for (int i = 0; const auto factor : {2, 1, 3, 0, 2})
        descriptor->oversamplingFactors[i++] = factor;

    const auto description = ModuleUiDescription::fromDescriptor (*descriptor);
    // From factors 2, 1, 3, 0, 2 only exponent 1 remains, and only once. The negative input count
    // reads as 0, and a layout is still flagged present although there are no elements.
    EXPECT_EQ (description.oversamplingExponents, (juce::Array<int>{1}));
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_TRUE (description.elements.isEmpty());
    EXPECT_TRUE (description.hasChannelLayout);
}

// The description kept for each registered type is the one its own fresh descriptor gives, in any
// order of asking; an unknown type is described afresh.
TEST (ModuleUiDescription, DescriptionsKeptPerTypeMatchEachTypesOwn)
{
    // Unavailable elements are tagged, so a difference in availability also fails the comparison.
    const auto parameterIds = [] (const ModuleUiDescription& description)
    {
        juce::StringArray ids;

        for (const auto& element : description.elements)
            ids.add (element.parameterId + (element.isAvailable ? "" : " unavailable"));

        return ids;
    };

    // The first pass may create the kept descriptions and the second must get identical answers
    // from them.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The entry table ends at a null typeId; entries without a create function are skipped.
        for (const auto* entry = CppFx::getModuleEntries(); entry->typeId != nullptr; ++entry)
        {
            if (entry->create == nullptr)
                continue;

            const auto kept = ModuleUiDescription::forType (entry->typeId);
            const auto own = describe (entry->typeId);
            EXPECT_EQ (kept.typeId, own.typeId) << entry->typeId;
            EXPECT_EQ (kept.name, own.name) << entry->typeId;
            EXPECT_EQ (parameterIds (kept), parameterIds (own)) << entry->typeId;
            EXPECT_EQ (kept.tooltips, own.tooltips) << entry->typeId;
            EXPECT_EQ (channelsText (kept.outputs), channelsText (own.outputs)) << entry->typeId;
        }
    }

    // An unknown id yields a description with an empty typeId and no elements.
    EXPECT_TRUE (ModuleUiDescription::forType ("vx_cppfx_none").typeId.isEmpty());
    EXPECT_TRUE (ModuleUiDescription::forType ("vx_cppfx_none").elements.isEmpty());
}
