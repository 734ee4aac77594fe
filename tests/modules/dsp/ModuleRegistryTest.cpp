/*
 * Checks the module registry: the entry table and its order, exact-id lookup, index and
 * display-name lookups, descriptors built from each module's own answers, per-module parameter
 * tables, and the guards in setModuleParameter. garbageRecord fills a record with a non-zero byte
 * pattern and isAllZero checks every byte. Used together, they show that a failing call clears its
 * output record instead of leaving it untouched. RecordingModule is a minimal processor that logs
 * each setParameter call, so the guard test can count which calls got through.
 */
#include "modules/dsp/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace ModuleRegistryTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;

namespace
{
// make_unique value-initialises the record to zeros, so overwriting it with non-zero bytes keeps a
// function from passing a zeroing check by doing nothing.
template <typename Record>
std::unique_ptr<Record> garbageRecord()
{
    auto record = std::make_unique<Record>();
    std::memset (record.get(), 0x5a, sizeof (Record));
    return record;
}

template <typename Record>
bool isAllZero (const Record& record)
{
    // Compares every byte of the record, padding included.
    const auto* bytes = reinterpret_cast<const unsigned char*> (&record);
    return std::all_of (bytes, bytes + sizeof (Record), [] (unsigned char b) { return b == 0; });
}

class RecordingModule : public CppModuleProcessor
{
public:
    // Reports the gain type id, which the guard test passes alongside this module.
    const char* getTypeId() const override { return ModuleTypes::gainTypeId; }
    const char* getName() const override { return "Recording"; }
    const char* getCategory() const override { return ""; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    // One parameter, so index 0 is its only valid index.
    int getNumParameters() const override { return 1; }
    bool getParameterInfo (int, ParameterInfo*) const override { return false; }
    void prepare (double, int) override {}
    void release() override {}
    // Only logs the index and value, so the test can see exactly which calls reached the module.
    void setParameter (int index, float value) override { calls.add ({index, value}); }
    void process (double**, int, int) override {}

    // One entry per setParameter call that got through, in call order.
    juce::Array<std::pair<int, float>> calls;
};
} // namespace

TEST (ModuleRegistry, TableListsTheFifteenTypesInVocabularyOrder)
{
    const auto* entries = getModuleEntries();
    const auto& ids = ModuleTypes::moduleTypeIds();

    // Entry i must carry the id at position i of moduleTypeIds.
    for (int i = 0; i < ModuleTypes::numModuleTypes; ++i)
        EXPECT_STREQ (entries[i].typeId, ids[i].toRawUTF8()) << i;

    // The row one past the last type is the terminator, with a null id and a null create. The
    // loops below stop on that null id.
    EXPECT_EQ (entries[ModuleTypes::numModuleTypes].typeId, nullptr);
    EXPECT_EQ (entries[ModuleTypes::numModuleTypes].create, nullptr);
}

TEST (ModuleRegistry, FindsRegisteredTypesByExactId)
{
    const auto* entries = getModuleEntries();
    // The gain entry sits at index 9 of the table.
    EXPECT_EQ (findModuleEntry ("vx_cppfx_gain"), &entries[9]);

    // Changing case, adding a trailing space, giving only the prefix, an empty string or a bare
    // name all miss, so matching is exact.
    for (const auto* id : {"vx_cppfx_Gain", "VX_CPPFX_GAIN", "vx_cppfx_gain ", "vx_cppfx_", "", "gain"})
        EXPECT_EQ (findModuleEntry (id), nullptr) << id;

    EXPECT_EQ (findModuleEntry (nullptr), nullptr);

    // Every registered row is found at its own index, and creates a module answering its id.
    for (int i = 0; entries[i].typeId != nullptr; ++i)
    {
        // A row with no create function cannot be found and is skipped.
        if (entries[i].create == nullptr)
        {
            EXPECT_EQ (findModuleEntry (entries[i].typeId), nullptr);
            continue;
        }

        EXPECT_EQ (findModuleEntry (entries[i].typeId), &entries[i]);
        // Each module that create returns is owned and deleted here.
        const std::unique_ptr<CppModuleProcessor> module (entries[i].create());
        ASSERT_NE (module, nullptr);
        EXPECT_STREQ (module->getTypeId(), entries[i].typeId);
        // The name and category must match the display-name and category lists at the same index.
        EXPECT_EQ (juce::String (module->getName()), ModuleTypes::moduleDisplayNames()[i]);
        EXPECT_EQ (juce::String (module->getCategory()), ModuleTypes::moduleCategories()[i]);
    }
}

TEST (ModuleRegistry, IndexAndNameLookUps)
{
    EXPECT_EQ (indexOfTypeId ("vx_cppfx_channelEq"), 0);
    // vott is the last of the fifteen types, at index 14.
    EXPECT_EQ (indexOfTypeId ("vx_cppfx_vott"), 14);
    EXPECT_EQ (indexOfTypeId ("vx_cppfx_ChannelEq"), -1);
    EXPECT_EQ (indexOfTypeId ("vx_cppfx_unknown"), -1);
    // The overload that takes an explicit map gives 13 for send from the registry's own index
    // maps.
    EXPECT_EQ (indexOfTypeId (ModuleTypes::moduleIndexMaps().typeIdToIndex, "vx_cppfx_send"), 13);

    EXPECT_EQ (typeIdForModuleName ("Limiter V2"), "vx_cppfx_limiterV2");
    EXPECT_EQ (typeIdForModuleName ("Sample Delay"), "vx_cppfx_sampleDelay");
    // Names must match a display name exactly, so Limiter and lowercase gain give an empty id.
    EXPECT_EQ (typeIdForModuleName ("Limiter"), "");
    EXPECT_EQ (typeIdForModuleName ("gain"), "");
    EXPECT_EQ (typeIdForModuleName (""), "");
}

TEST (ModuleRegistry, UnknownTypeGivesZeroedDescriptor)
{
    for (const auto* id : {"vx_cppfx_unknown", "", "VX_CPPFX_GAIN"})
    {
        // The record starts as garbage, so an all-zero result shows that the failed lookup cleared
        // it.
        auto descriptor = garbageRecord<ModuleDescriptor>();
        EXPECT_FALSE (getModuleDescriptor (id, descriptor.get()));
        EXPECT_TRUE (isAllZero (*descriptor)) << id;
    }

    // A null record gives false even for a known type.
    EXPECT_FALSE (getModuleDescriptor ("vx_cppfx_gain", nullptr));
}

TEST (ModuleRegistry, DescriptorCopiesTheModulesAnswers)
{
    const auto* entries = getModuleEntries();

    for (int i = 0; entries[i].typeId != nullptr; ++i)
    {
        if (entries[i].create == nullptr)
            continue;

        SCOPED_TRACE (entries[i].typeId);
        auto descriptor = garbageRecord<ModuleDescriptor>();
        ASSERT_TRUE (getModuleDescriptor (entries[i].typeId, descriptor.get()));
        const std::unique_ptr<CppModuleProcessor> module (entries[i].create());

        EXPECT_STREQ (descriptor->typeId, module->getTypeId());
        EXPECT_STREQ (descriptor->name, module->getName());
        EXPECT_STREQ (descriptor->category, module->getCategory());
        // The descriptor holds the module description cut to its first 255 characters. The
        // description itself must not be empty.
        EXPECT_EQ (juce::String (descriptor->description), module->getModuleDescription().substring (0, 255));
        EXPECT_FALSE (module->getModuleDescription().isEmpty());
        EXPECT_EQ (descriptor->numInputChannels, module->getNumInputChannels());
        EXPECT_EQ (descriptor->numOutputChannels, module->getNumOutputChannels());
        EXPECT_EQ (descriptor->reportsGainReduction, module->reportsGainReduction() ? 1 : 0);
        EXPECT_EQ (descriptor->gainReductionChannel, module->getGainReductionChannel());
        EXPECT_EQ (descriptor->hasSidechainInput, module->hasSidechainInput() ? 1 : 0);
        EXPECT_EQ (descriptor->sidechainFirstChannel, module->getSidechainFirstChannel());
        EXPECT_EQ (descriptor->sidechainSecondChannel, module->getSidechainSecondChannel());
        // At most 8 gain-reduction outputs are copied. Oversampling factors are capped at 8 as
        // well, and are counted only when oversampling is supported.
        EXPECT_EQ (descriptor->numGainReductionOutputs, juce::jmin (8, module->getNumGainReductionOutputs()));
        EXPECT_EQ (descriptor->hasGainReductionOutputs, module->getNumGainReductionOutputs() > 0 ? 1 : 0);

        for (int o = 0; o < descriptor->numGainReductionOutputs; ++o)
            EXPECT_EQ (descriptor->gainReductionOutputs[o].channel, module->getGainReductionOutputChannel (o));

        EXPECT_EQ (descriptor->supportsOversampling, module->supportsOversampling() ? 1 : 0);
        EXPECT_EQ (descriptor->numOversamplingFactors,
                   module->supportsOversampling() ? juce::jmin (8, module->getNumOversamplingFactors()) : 0);

        for (int f = 0; f < descriptor->numOversamplingFactors; ++f)
            EXPECT_EQ (descriptor->oversamplingFactors[f], module->getOversamplingFactor (f));

        EXPECT_EQ (descriptor->hasPostProcess, module->hasPostProcess() ? 1 : 0);
        // No module fills extra labels.
        EXPECT_EQ (descriptor->numExtraLabels, 0);
    }
}

TEST (ModuleRegistry, EveryRegisteredParameterTableIsConsistent)
{
    const auto* entries = getModuleEntries();
    auto info = std::make_unique<ParameterInfo>();

    for (int i = 0; entries[i].typeId != nullptr; ++i)
    {
        if (entries[i].create == nullptr)
            continue;

        SCOPED_TRACE (entries[i].typeId);
        const std::unique_ptr<CppModuleProcessor> module (entries[i].create());
        const auto count = module->getNumParameters();
        juce::StringArray ids;

        for (int p = 0; p < count; ++p)
        {
            ASSERT_TRUE (module->getParameterInfo (p, info.get()));
            SCOPED_TRACE (info->id);
            // Ids must be non-empty and unique within a module, and each range must be non-empty
            // with its default inside it. Choice and choice-group counts must fit the record's
            // fixed capacities.
            EXPECT_GT (std::strlen (info->id), 0u);
            EXPECT_FALSE (ids.contains (info->id));
            ids.add (info->id);
            EXPECT_LT (info->minimum, info->maximum);
            EXPECT_GE (info->defaultValue, info->minimum);
            EXPECT_LE (info->defaultValue, info->maximum);
            EXPECT_LE (info->numChoices, maxChoices);
            EXPECT_LE (info->numChoiceGroups, maxChoiceGroups);
        }

        // Both -1 and count are out of range. Each must fail and clear the garbage-filled record.
        for (int index : {-1, count})
        {
            std::memset (info.get(), 0x5a, sizeof (ParameterInfo));
            EXPECT_FALSE (module->getParameterInfo (index, info.get()));
            EXPECT_TRUE (isAllZero (*info));
        }
    }
}

TEST (ModuleRegistry, SetModuleParameterGuardsIndexModuleAndType)
{
    RecordingModule module;
    // Only this first call is valid. The others use a negative index, an unknown type, a null type
    // id or a null module, and none of them may reach setParameter.
    setModuleParameter ("vx_cppfx_gain", &module, 0, 1.5f);
    setModuleParameter ("vx_cppfx_gain", &module, -1, 2.0f);
    setModuleParameter ("vx_cppfx_unknown", &module, 0, 3.0f);
    setModuleParameter (nullptr, &module, 0, 4.0f);
    setModuleParameter ("vx_cppfx_gain", nullptr, 0, 5.0f);

    // Exactly one call is recorded, with index 0 and value 1.5.
    ASSERT_EQ (module.calls.size(), 1);
    EXPECT_EQ (module.calls[0].first, 0);
    EXPECT_EQ (module.calls[0].second, 1.5f);
}

TEST (ModuleRegistry, DescriptorsMatchTheRegistryTable)
{
    struct Row
    {
        const char* typeId;
        int inputs, outputs;
        std::vector<int> gainReductionChannels; // main output first; -2: channel not checked
        int sidechainFirst, sidechainSecond;
        std::vector<int> factors;
        int numParameters;
    };

    // all is the full factor list 2, 4, 8, 16; two is the single factor 2.
    const std::vector<int> all = {2, 4, 8, 16}, two = {2};
    // Each row gives inputs, outputs, gain-reduction channels, sidechain channels, oversampling
    // factors and the parameter count. For example, the compressor has 4 inputs with its sidechain
    // on channels 2 and 3, and three gain-reduction outputs, of which only the first channel, 2,
    // is checked.
    const std::vector<Row> rows{
        {"vx_cppfx_channelEq", 2, 2, {}, -1, -1, {}, 10},
        {"vx_cppfx_clipper", 2, 5, {2}, -1, -1, all, 4},
        {"vx_cppfx_compressor", 4, 3, {2, -2, -2}, 2, 3, all, 12},
        {"vx_cppfx_eqBandPass", 2, 2, {}, -1, -1, two, 3},
        {"vx_cppfx_eqHighShelf", 2, 2, {}, -1, -1, two, 8},
        {"vx_cppfx_eqLowCut", 2, 2, {}, -1, -1, two, 3},
        {"vx_cppfx_eqLowShelf", 2, 2, {}, -1, -1, two, 8},
        {"vx_cppfx_eqPeak", 2, 2, {}, -1, -1, two, 3},
        {"vx_cppfx_filter", 2, 2, {}, -1, -1, {}, 5},
        {"vx_cppfx_gain", 2, 2, {}, -1, -1, {}, 1},
        {"vx_cppfx_limiterV2", 2, 3, {2}, -1, -1, all, 8},
        {"vx_cppfx_sampleDelay", 2, 2, {}, -1, -1, {}, 1},
        {"vx_cppfx_saturatorMk2", 2, 2, {}, -1, -1, all, 21},
        {"vx_cppfx_send", 2, 4, {}, -1, -1, {}, 2},
        {"vx_cppfx_vott", 2, 6, {2, 3, 4, 5}, -1, -1, {}, 17},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typeId);
        const auto* entry = findModuleEntry (row.typeId);

        if (entry == nullptr)
            continue; // not built yet

        auto d = std::make_unique<ModuleDescriptor>();
        ASSERT_TRUE (getModuleDescriptor (row.typeId, d.get()));
        EXPECT_EQ (d->numInputChannels, row.inputs);
        EXPECT_EQ (d->numOutputChannels, row.outputs);

        const auto numOutputs = (int) row.gainReductionChannels.size();
        // Any gain-reduction channel in a row means the module reports reduction and has outputs,
        // and the output count must match exactly.
        EXPECT_EQ (d->reportsGainReduction, numOutputs > 0 ? 1 : 0);
        EXPECT_EQ (d->hasGainReductionOutputs, numOutputs > 0 ? 1 : 0);
        ASSERT_EQ (d->numGainReductionOutputs, numOutputs);

        if (numOutputs > 0)
        {
            EXPECT_EQ (d->gainReductionChannel, row.gainReductionChannels[0]);
            // The main output has kind 0 and id gainReduction. Every output after it must have a
            // non-zero kind.
            EXPECT_EQ (d->gainReductionOutputs[0].kind, 0);
            EXPECT_STREQ (d->gainReductionOutputs[0].id, "gainReduction");
        }

        for (int o = 1; o < numOutputs; ++o)
        {
            EXPECT_NE (d->gainReductionOutputs[o].kind, 0) << o;

            // An entry of -2 skips the channel check for that output.
            if (row.gainReductionChannels[(size_t) o] >= 0)
            {
                EXPECT_EQ (d->gainReductionOutputs[o].channel, row.gainReductionChannels[(size_t) o]) << o;
            }
        }

        // A sidechain counts as present only when the first sidechain channel is 0 or above.
        EXPECT_EQ (d->hasSidechainInput, row.sidechainFirst >= 0 ? 1 : 0);
        EXPECT_EQ (d->sidechainFirstChannel, row.sidechainFirst);
        EXPECT_EQ (d->sidechainSecondChannel, row.sidechainSecond);

        // An empty factor list means the module does not support oversampling.
        EXPECT_EQ (d->supportsOversampling, row.factors.empty() ? 0 : 1);
        ASSERT_EQ (d->numOversamplingFactors, (int) row.factors.size());

        for (size_t f = 0; f < row.factors.size(); ++f)
            EXPECT_EQ (d->oversamplingFactors[f], row.factors[f]);

        const std::unique_ptr<CppModuleProcessor> module (entry->create());
        // The parameter count is checked on a newly created module, since the descriptor does not
        // hold it.
        EXPECT_EQ (module->getNumParameters(), row.numParameters);
    }
}
} // namespace ModuleRegistryTests
