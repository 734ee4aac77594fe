/*
 * Holds the module types as four index-aligned tables (type ids, display names, categories, listed
 * flags), plus two hash maps built once from the first two that turn an id or display name back
 * into its position, or -1 when unknown.
 */
#include "common/ModuleTypeVocabulary.h"

namespace Tessavon::ModuleTypes
{
const juce::StringArray& moduleTypeIds()
{
    // This order fixes every index: entry i of each table describes the same module, e.g.
    // gainTypeId is 9, display name "Gain", category "Utility".
    static const juce::StringArray ids{channelEqTypeId,    clipperTypeId,  compressorTypeId, eqBandPassTypeId,
                                       eqHighShelfTypeId,  eqLowCutTypeId, eqLowShelfTypeId, eqPeakTypeId,
                                       filterTypeId,       gainTypeId,     limiterV2TypeId,  sampleDelayTypeId,
                                       saturatorMk2TypeId, sendTypeId,     vottTypeId};
    return ids;
}

const juce::StringArray& moduleDisplayNames()
{
    static const juce::StringArray names{"Channel Eq", "Clipper",      "Compressor",    "Eq Band Pass", "Eq High Shelf",
                                         "Eq Low Cut", "Eq Low Shelf", "Eq Peak",       "Filter",       "Gain",
                                         "Limiter V2", "Sample Delay", "Saturator Mk2", "Send",         "Vott"};
    return names;
}

const juce::StringArray& moduleCategories()
{
    // Matched by text against the colour rows; findCategoryColours gives row 0 for a name with no
    // exact match, so a misspelt category gets row 0's colours.
    static const juce::StringArray categories{"Filters & EQ",
                                              "Saturation & Crunch",
                                              "Dynamics",
                                              "EQ Kit",
                                              "EQ Kit",
                                              "EQ Kit",
                                              "EQ Kit",
                                              "EQ Kit",
                                              "Filters & EQ",
                                              "Utility",
                                              "Dynamics",
                                              "System",
                                              "Saturation & Crunch",
                                              "Routing",
                                              "Dynamics"};
    return categories;
}

const juce::Array<bool>& moduleListedFlags()
{
    // Filled once with numModuleTypes true values, so every module counts as listed.
    static const juce::Array<bool> flags = []
    {
        juce::Array<bool> all;
        all.insertMultiple (0, true, numModuleTypes);
        return all;
    }();
    return flags;
}

ModuleIndexMaps::ModuleIndexMaps()
{
    const auto& ids = moduleTypeIds();
    const auto& names = moduleDisplayNames();

    // A key that occurs twice keeps the later position.
    for (int i = 0; i < ids.size(); ++i)
    {
        typeIdToIndex.set (ids[i], i);
        displayNameToIndex.set (names[i], i);
    }
}

const ModuleIndexMaps& moduleIndexMaps()
{
    // A function-local static, built on the first call; C++ makes that first construction
    // thread-safe.
    static const ModuleIndexMaps maps;
    return maps;
}

namespace
{
int lookUp (const juce::HashMap<juce::String, int>& map, const juce::String& key)
{
    // Exact, case-sensitive match: "gain" gives -1 where "Gain" gives 9.
    return map.contains (key) ? map[key] : -1;
}
} // namespace

int typeIdToIndex (const juce::String& typeId)
{
    return lookUp (moduleIndexMaps().typeIdToIndex, typeId);
}

int displayNameToIndex (const juce::String& displayName)
{
    return lookUp (moduleIndexMaps().displayNameToIndex, displayName);
}
} // namespace Tessavon::ModuleTypes
