/*
 * Turns a module type's descriptors into the description the module editor builds its controls
 * from. fromDescriptor copies the identity texts and channel counts, then derives oversampling
 * exponents and named input and output channels. For a registered type it also adds one element
 * per parameter descriptor through makeElement and collects tooltips from a module created only
 * for that purpose. forType caches the result per registered type id in a static map guarded by a
 * mutex and returns copies; unregistered ids are described afresh on every call. usesCustomElement
 * answers from the feature tags and the elements.
 */
#include "modules/host/state/ModuleUiDescription.h"

#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/state/ModuleHostParameters.h"
#include "modules/host/state/ModuleTypeTable.h"
#include "modules/host/state/RecordText.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace Tessavon::FxRack
{
namespace
{
std::unique_ptr<CppModuleProcessor> createThrowAwayModule (const CppFx::ModuleEntry* entry)
{
    // The unique_ptr takes ownership of what entry->create() returns; a null entry gives a null
    // module.
    return std::unique_ptr<CppModuleProcessor> (entry != nullptr ? entry->create() : nullptr);
}

void addOversamplingExponents (ModuleUiDescription& description, const CppFx::ModuleDescriptor& descriptor)
{
    // The count is clamped to the array's fixed size, so a large or negative count cannot read
    // past oversamplingFactors.
    const auto count = juce::jlimit (0, CppFx::maxOversamplingFactors, (int) descriptor.numOversamplingFactors);

    for (int i = 0; i < count; ++i)
    {
        const auto factor = descriptor.oversamplingFactors[i];

        // Only powers of two above 1 are kept, stored as exponents: a factor of 8 gives 3, while
        // 1, 0 and 6 are skipped. A repeated factor is added once.
        if (factor > 1 && juce::isPowerOfTwo (factor))
            description.oversamplingExponents.addIfNotAlreadyThere (juce::roundToInt (std::log2 ((double) factor)));
    }
}

void addChannels (ModuleUiDescription& description, const CppFx::ModuleDescriptor& descriptor)
{
    const auto usesSidechain = descriptor.hasSidechainInput != 0;

    for (int i = 0; i < description.numInputChannels; ++i)
    {
        auto name = "in" + juce::String (i + 1);

        // With a sidechain, the two named positions are renamed; for example, with 4 inputs and
        // sidechain channels 2 and 3 the names are in1, in2, sidechainL, sidechainR.
        if (usesSidechain && i == descriptor.sidechainFirstChannel)
            name = "sidechainL";
        else if (usesSidechain && i == descriptor.sidechainSecondChannel)
            name = "sidechainR";

        // A group of -1 with isBand false marks a plain channel.
        description.inputs.add ({i, name, -1, false});
    }

    for (int i = 0; i < description.numOutputChannels; ++i)
        description.outputs.add ({i, "out" + juce::String (i + 1), -1, false});

    const auto numGainOutputs =
        juce::jlimit (0, CppFx::maxGainReductionOutputs, (int) descriptor.numGainReductionOutputs);

    for (int j = 0; j < numGainOutputs; ++j)
    {
        const auto& output = descriptor.gainReductionOutputs[j];
        auto name = readRecordText (output.id);

        if (name.isEmpty())
            name = "gainReduction";

        // When an output has a negative channel, its position j among the gain-reduction outputs
        // becomes its index.
        const ModuleUiDescription::ChannelInfo entry{output.channel < 0 ? j : (int) output.channel, name,
                                                     (int) output.group, output.kind != 0};

        // An output that names an existing channel relabels that channel instead of adding one;
        // for example, channel 1 of a stereo module turns "out2" into the gain-reduction name.
        if (output.channel >= 0)
        {
            auto* existing = std::find_if (description.outputs.begin(), description.outputs.end(),
                                           [&] (const auto& channel) { return channel.index == output.channel; });

            if (existing != description.outputs.end())
            {
                existing->name = entry.name;
                existing->group = entry.group;
                existing->isBand = entry.isBand;
                continue;
            }
        }

        description.outputs.add (entry);
    }
}

bool isToggleLikeWidget (const juce::String& widgetType)
{
    // An empty widget type counts as toggle-like.
    return widgetType == "toggle" || widgetType == "button" || widgetType.isEmpty();
}
} // namespace

ModuleUiElementInfo ModuleUiDescription::makeElement (int parameterIndex, const CppFx::ParameterInfo& info)
{
    ModuleUiElementInfo element;
    element.isValid = true;
    element.parameterIndex = parameterIndex;
    element.isAvailable = true;
    element.name = element.label = readRecordText (info.name);
    element.parameterId = readRecordText (info.id);
    element.unit = readRecordText (info.unit);

    element.minimum = info.minimum;
    // If the descriptor gives an inverted range, the maximum is raised to the minimum, so the
    // element's range never has negative width.
    element.maximum = std::max (info.minimum, info.maximum);
    element.defaultValue = info.defaultValue;
    element.interval = info.step;

    // The step count includes both ends: a range of 0 to 10 with step 2 gives 6.
    if (info.step > 0.0f)
        element.numSteps = juce::roundToInt ((info.maximum - info.minimum) / info.step + 1.0f);

    const auto numChoices = juce::jlimit (0, CppFx::maxChoices, (int) info.numChoices);

    // Empty choice texts are dropped, so there can be fewer choices than numChoices.
    for (int i = 0; i < numChoices; ++i)
        if (const auto choice = readRecordText (info.choices[i]); choice.isNotEmpty())
            element.choices.add (choice);

    const auto widgetType = readRecordText (info.widgetType);
    // A parameter is a choice if it lists choices, or if it runs 0 to 1 in steps of 1 with no aux
    // text and a toggle-like widget; the latter kind gets Off/On below.
    element.isChoice = !element.choices.isEmpty()
                       || (info.hasAuxText == 0 && info.minimum == 0.0f && info.step == 1.0f && info.maximum == 1.0f
                           && isToggleLikeWidget (widgetType));

    if (element.isChoice && element.choices.isEmpty())
        element.choices = {"Off", "On"};

    // Any widget type other than "toggle" or "list", including "button" and an empty one, gets a
    // slider.
    element.widgetKind = widgetType == "toggle" ? ModuleUiElementInfo::toggle
                         : widgetType == "list" ? ModuleUiElementInfo::list
                                                : ModuleUiElementInfo::slider;

    element.uiOrder = info.uiPosition;
    // A nonzero hiddenInPanel hides the element from both the panel and the layout, and isHidden
    // is set to the opposite of isVisible.
    element.isVisible = element.isShownInLayout = info.hiddenInPanel == 0;
    element.isHidden = !element.isVisible;
    element.isTrigger = info.panelFlag != 0;

    element.style = readRecordText (info.widgetStyle);
    element.hasStyle = element.style.isNotEmpty();

    if (info.hasSkewCentre != 0)
    {
        element.hasSkew = true;
        element.skewCentre = info.skewCentre;
    }

    const auto numGroups = juce::jlimit (0, CppFx::maxChoiceGroups, (int) info.numChoiceGroups);
    // There is one option group per choice group, and empty ids are dropped from each.
    element.hasOptionGroups = numGroups > 0;

    for (int g = 0; g < numGroups; ++g)
    {
        const auto& group = info.choiceGroups[g];
        juce::StringArray ids;

        for (int i = 0; i < juce::jlimit (0, CppFx::maxIdsPerChoiceGroup, (int) group.numIds); ++i)
            if (const auto id = readRecordText (group.ids[i]); id.isNotEmpty())
                ids.add (id);

        element.optionGroups.add (ids);
    }

    // The custom element is read only when hasAuxText is set; empty text leaves hasCustomElement
    // false.
    if (info.hasAuxText != 0)
    {
        element.customElement = readRecordText (info.auxText);
        element.hasCustomElement = element.customElement.isNotEmpty();

        if (!element.hasCustomElement)
            element.customElement.clear();
    }

    return element;
}

ModuleUiDescription ModuleUiDescription::fromDescriptor (const CppFx::ModuleDescriptor& descriptor)
{
    ModuleUiDescription description;
    description.typeId = readRecordText (descriptor.typeId);
    description.name = readRecordText (descriptor.name);
    description.category = readRecordText (descriptor.category);
    description.description = readRecordText (descriptor.description);

    // A description built from a descriptor always has a channel layout.
    description.hasChannelLayout = true;
    // Negative channel counts are clamped to zero, so the channel loops below add nothing for
    // them.
    description.numInputChannels = std::max (0, (int) descriptor.numInputChannels);
    description.numOutputChannels = std::max (0, (int) descriptor.numOutputChannels);

    description.supportsOversampling = descriptor.supportsOversampling != 0;
    addOversamplingExponents (description, descriptor);
    addChannels (description, descriptor);

    // Feature tags follow the same clamping and the same rule of dropping empty text.
    const auto numTags = juce::jlimit (0, CppFx::maxExtraLabels, (int) descriptor.numExtraLabels);

    for (int i = 0; i < numTags; ++i)
        if (const auto tag = readRecordText (descriptor.extraLabels[i]); tag.isNotEmpty())
            description.featureTags.add (tag);

    const auto* entry = CppFx::findModuleEntry (description.typeId.toRawUTF8());

    // An unregistered type id keeps its identity, channels and tags, but gets no elements and no
    // tooltips.
    if (entry == nullptr)
        return description;

    // Descriptors are read from a throw-away module that nothing else touches, so a module whose
    // answers depend on its state still describes its initial state.
    ModuleHostParameters::forEachDescriptor (description.typeId, [&] (int index, const CppFx::ParameterInfo& info)
                                             { description.elements.add (makeElement (index, info)); });

    auto tooltip = std::make_unique<CppFx::TooltipInfo>();
    const auto reader = createThrowAwayModule (entry);
    const auto numTooltips = reader != nullptr ? reader->getNumTooltips() : 0;

    for (int i = 0; i < numTooltips; ++i)
    {
        // Zeroing the record before each query keeps text from the previous tooltip out of fields
        // this call leaves unset.
        CppFx::zeroRecord (*tooltip);

        // A tooltip whose query fails is skipped; the loop does not stop.
        if (!reader->getTooltipInfo (i, tooltip.get()))
            continue;

        const auto id = readRecordText (tooltip->paramId);
        const auto text = readRecordText (tooltip->description);

        // The tooltips array compares keys ignoring case, so a later tooltip whose id differs only
        // in case replaces an earlier one.
        if (id.isNotEmpty() && text.isNotEmpty())
            description.tooltips.set (id, text);
    }

    return description;
}

ModuleUiDescription ModuleUiDescription::forType (const juce::String& typeId)
{
    // Goes through ModuleTypeTable::forType, so the descriptor used here is the shared one that is
    // read only once.
    const auto describeFresh = [&typeId] { return fromDescriptor (ModuleTypeTable::forType (typeId).getDescriptor()); };

    // Only registered types are kept, so that crafted type ids cannot grow the map.
    if (CppFx::findModuleEntry (typeId.toRawUTF8()) == nullptr)
        return describeFresh();

    // The mutex stays held while a type is first described, so each type is built once; other
    // callers wait meanwhile, even those asking for other types.
    static std::mutex lock;
    static std::map<juce::String, ModuleUiDescription> described;
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = described.find (typeId); found != described.end())
        return found->second;

    // Returns a copy of the cached description, never a reference into the map.
    return described.emplace (typeId, describeFresh()).first->second;
}

bool ModuleUiDescription::usesCustomElement (const juce::String& elementName) const
{
    // A matching feature tag is enough. Otherwise only valid, available elements count, and their
    // custom element name must match exactly.
    if (featureTags.contains (elementName))
        return true;

    return std::any_of (elements.begin(), elements.end(),
                        [&] (const auto& element)
                        { return element.isValid && element.isAvailable && element.customElement == elementName; });
}
} // namespace Tessavon::FxRack
