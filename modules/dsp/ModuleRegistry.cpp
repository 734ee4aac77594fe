/*
 * Looks up module types in a constant table of type ids and create functions that ends in a row
 * with a null id, and turns a module's own answers into a flat ModuleDescriptor.
 * getModuleDescriptor finds the row, creates a throw-away module, copies its texts and numbers
 * into the zeroed record with every count clamped to the record's capacity, and deletes the module
 * on return. setModuleParameter forwards a value only for a registered type id, and the index
 * helpers read the maps and lists kept by ModuleTypes.
 */
#include "modules/dsp/ModuleRegistry.h"

#include <cstring>
#include <memory>

namespace Tessavon::CppFx
{
// clang-format off
// Each module's create function, defined beside its Processor class.
namespace ChannelEq { CppModuleProcessor* create(); }
namespace Clipper { CppModuleProcessor* create(); }
namespace Compressor { CppModuleProcessor* create(); }
namespace EqBandPass { CppModuleProcessor* create(); }
namespace EqHighShelf { CppModuleProcessor* create(); }
namespace EqLowCut { CppModuleProcessor* create(); }
namespace EqLowShelf { CppModuleProcessor* create(); }
namespace EqPeak { CppModuleProcessor* create(); }
namespace Filter { CppModuleProcessor* create(); }
namespace Gain { CppModuleProcessor* create(); }
namespace LimiterV2 { CppModuleProcessor* create(); }
namespace SampleDelay { CppModuleProcessor* create(); }
namespace SaturatorMk2 { CppModuleProcessor* create(); }
namespace Send { CppModuleProcessor* create(); }
namespace Vott { CppModuleProcessor* create(); }

namespace
{
// One row per module type, in registry order. A module registers by putting its create
// function in place of the nullptr on its own row.
constexpr ModuleEntry moduleEntries[] = {
    // 0 Channel Eq
    { ModuleTypes::channelEqTypeId, &ChannelEq::create },
    // 1 Clipper
    { ModuleTypes::clipperTypeId, &Clipper::create },
    // 2 Compressor
    { ModuleTypes::compressorTypeId, &Compressor::create },
    // 3 Eq Band Pass
    { ModuleTypes::eqBandPassTypeId, &EqBandPass::create },
    // 4 Eq High Shelf
    { ModuleTypes::eqHighShelfTypeId, &EqHighShelf::create },
    // 5 Eq Low Cut
    { ModuleTypes::eqLowCutTypeId, &EqLowCut::create },
    // 6 Eq Low Shelf
    { ModuleTypes::eqLowShelfTypeId, &EqLowShelf::create },
    // 7 Eq Peak
    { ModuleTypes::eqPeakTypeId, &EqPeak::create },
    // 8 Filter
    { ModuleTypes::filterTypeId, &Filter::create },
    // 9 Gain
    { ModuleTypes::gainTypeId, &Gain::create },
    // 10 Limiter V2
    { ModuleTypes::limiterV2TypeId, &LimiterV2::create },
    // 11 Sample Delay
    { ModuleTypes::sampleDelayTypeId, &SampleDelay::create },
    // 12 Saturator Mk2
    { ModuleTypes::saturatorMk2TypeId, &SaturatorMk2::create },
    // 13 Send
    { ModuleTypes::sendTypeId, &Send::create },
    // 14 Vott
    { ModuleTypes::vottTypeId, &Vott::create },
    // end
    { nullptr, nullptr },
};
// clang-format on

static_assert (std::size (moduleEntries) == ModuleTypes::numModuleTypes + 1);

template <int size>
int clampedCount (int count) noexcept
{
    // Keeps a module's count within the record's fixed array: with size 8, a count of 12 gives 8
    // and a count of -1 gives 0.
    return juce::jlimit (0, size, count);
}
} // namespace

const ModuleEntry* getModuleEntries() noexcept
{
    return moduleEntries;
}

const ModuleEntry* findModuleEntry (const char* typeId) noexcept
{
    if (typeId == nullptr)
        return nullptr;

    // A linear scan with strcmp up to the null-id row; the first row with an equal id decides, and
    // a matching row with no create function gives null rather than a further search.
    for (const auto* entry = moduleEntries; entry->typeId != nullptr; ++entry)
        if (std::strcmp (entry->typeId, typeId) == 0)
            return entry->create != nullptr ? entry : nullptr;

    return nullptr;
}

bool getModuleDescriptor (const juce::String& typeId, ModuleDescriptor* out)
{
    if (out == nullptr)
        return false;

    // Zeroing before the lookup means every false return below leaves the record all zeros.
    zeroRecord (*out);
    const auto* entry = findModuleEntry (typeId.toRawUTF8());

    if (entry == nullptr)
        return false;

    // The module exists only to answer the queries below; the unique_ptr deletes it on every
    // return path.
    const std::unique_ptr<CppModuleProcessor> module (entry->create());

    if (module == nullptr)
        return false;

    zeroRecord (*out);
    copyRecordText (out->typeId, module->getTypeId());
    copyRecordText (out->name, module->getName());
    copyRecordText (out->category, module->getCategory());
    copyRecordText (out->description, module->getModuleDescription().toRawUTF8());

    out->numInputChannels = module->getNumInputChannels();
    out->numOutputChannels = module->getNumOutputChannels();
    out->reportsGainReduction = module->reportsGainReduction() ? 1 : 0;
    out->gainReductionChannel = module->getGainReductionChannel();
    out->hasSidechainInput = module->hasSidechainInput() ? 1 : 0;
    out->sidechainFirstChannel = module->getSidechainFirstChannel();
    out->sidechainSecondChannel = module->getSidechainSecondChannel();

    const auto numOutputs = module->getNumGainReductionOutputs();
    out->numGainReductionOutputs = clampedCount<maxGainReductionOutputs> (numOutputs);
    // The flag comes from the unclamped count, so a module reporting 12 outputs gets the flag with
    // a count of 8, and a negative count gives neither.
    out->hasGainReductionOutputs = numOutputs > 0 ? 1 : 0;

    for (int i = 0; i < out->numGainReductionOutputs; ++i)
    {
        GainReductionOutputInfo info;
        zeroRecord (info);

        // A row the module does not fill stays zero but is still counted; the channel comes from
        // its own query and replaces whatever the info row held.
        if (module->getGainReductionOutputInfo (i, &info))
        {
            info.channel = module->getGainReductionOutputChannel (i);
            out->gainReductionOutputs[i] = info;
        }
    }

    out->supportsOversampling = module->supportsOversampling() ? 1 : 0;
    out->hasPostProcess = module->hasPostProcess() ? 1 : 0;

    out->numExtraLabels = clampedCount<maxExtraLabels> (module->getNumExtraLabels());

    for (int i = 0; i < out->numExtraLabels; ++i)
        copyRecordText (out->extraLabels[i], module->getExtraLabel (i));

    // Unless oversampling is supported, the factor count and list keep their zeros and the module
    // is never asked for them.
    if (out->supportsOversampling != 0)
    {
        out->numOversamplingFactors = clampedCount<maxOversamplingFactors> (module->getNumOversamplingFactors());

        for (int i = 0; i < out->numOversamplingFactors; ++i)
            out->oversamplingFactors[i] = module->getOversamplingFactor (i);
    }

    return true;
}

void setModuleParameter (const char* typeId, CppModuleProcessor* module, int index, float value)
{
    // The type id is only looked up in the registry; the module itself is not compared with it. A
    // null or unknown id, a negative index or a null module drops the value.
    if (index >= 0 && module != nullptr && findModuleEntry (typeId) != nullptr)
        module->setParameter (index, value);
}

int indexOfTypeId (const juce::HashMap<juce::String, int>& typeIdToIndex, const juce::String& typeId)
{
    // The contains test comes first because the HashMap's operator[] gives a default-constructed
    // int, 0, for an absent key, which would read as the first registry index.
    return typeIdToIndex.contains (typeId) ? typeIdToIndex[typeId] : -1;
}

int indexOfTypeId (const juce::String& typeId)
{
    return indexOfTypeId (ModuleTypes::moduleIndexMaps().typeIdToIndex, typeId);
}

juce::String typeIdForModuleName (const juce::String& displayName)
{
    const auto index = ModuleTypes::displayNameToIndex (displayName);
    const auto& typeIds = ModuleTypes::moduleTypeIds();
    // The index from the display-name lookup is checked against the id list, so an unknown name
    // (below 0) or an index past the list gives an empty string.
    return (index >= 0 && index < typeIds.size()) ? typeIds[index] : juce::String();
}
} // namespace Tessavon::CppFx
