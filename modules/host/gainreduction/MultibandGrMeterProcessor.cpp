/*
 * Builds per-band state from a module's band outputs: for each band the stored band info, a
 * one-channel meter and, when the rack has a design state, a source holder. setBandValue clamps
 * one band's gain, stores it atomically for keys 0 to 63, and pushes it as a one-sample block to
 * that band's meter and source. Sources are published under identifiers made from the node's uuid
 * and band key; the null uuid withdraws them, as the destructor does. Names and position keys come
 * from the node's current place in the rack.
 */
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"

#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/ModulePosition.h"

namespace Tessavon::FxRack
{
namespace
{
// Four no-break spaces (U+00A0) indent every band name.
const juce::String bandNamePrefix = juce::String::repeatedString (juce::String::charToString (0x00a0), 4);
} // namespace

MultibandGrMeterProcessor::MultibandGrMeterProcessor (FxModuleProcessor& owner, RackContext* owningRack,
                                                      const juce::Array<ChannelInfo>& bandOutputs)
    : module (owner)
    , rack (owningRack)
{
    // Gains start at 1, so getBandGain reports no reduction until a band's first value arrives.
    for (auto& gain : bandGains)
        gain.store (1.0f);

    auto* canvasState = owningRack != nullptr ? owningRack->getCanvasState() : nullptr;

    for (const auto& band : bandOutputs)
    {
        // Bands, meters and holders are all keyed by the band output's index.
        bands[band.index] = band;
        auto* meter = meters.add (new QZ::Meters::Processor());
        meter->setNumChannels (1);
        metersByBand[band.index] = meter;

        if (canvasState != nullptr)
            holdersByBand[band.index] = std::make_unique<GainReductionSourceHolder> (&owner, canvasState);
    }

    // Sources are published as soon as the node is built.
    updateCanvasSources (owner.getUuid());
}

MultibandGrMeterProcessor::~MultibandGrMeterProcessor()
{
    // Every source is withdrawn while the holders still exist to do it.
    updateCanvasSources (juce::Uuid::null());
    masterReference.clear();
    holdersByBand.clear();
    metersByBand.clear();

    for (int i = meters.size(); --i >= 0;)
        meters.remove (i);

    bands.clear();
    cancelPendingUpdate();
}

juce::String MultibandGrMeterProcessor::bandLabel (const juce::String& outputName)
{
    const juce::String prefix ("gainReduction_");

    if (!outputName.startsWith (prefix))
        return outputName;

    // Example: "gainReduction_band3" has the rest "band3" of length 5 and gives "Band 3";
    // "gainReduction_low" gives "low"; "gainReduction_band" has a rest of only 4 characters and
    // gives "band".
    const auto rest = outputName.substring (prefix.length());

    if (outputName.startsWith ("gainReduction_band") && rest.length() >= 5)
        return "Band " + rest.substring (4);

    return rest;
}

juce::Identifier MultibandGrMeterProcessor::identifierFor (const juce::Uuid& moduleId, int bandKey)
{
    // Example: band key 2 gives the uuid string followed by "_multibandgr_2".
    return moduleId.toString() + "_multibandgr_" + juce::String (bandKey);
}

void MultibandGrMeterProcessor::updateCanvasSources (const juce::Uuid& moduleId)
{
    for (auto& [key, holder] : holdersByBand)
        if (holder != nullptr)
            holder->registerPlotSource (moduleId.isNull() ? juce::Identifier() : identifierFor (moduleId, key));

    refreshSourceNames();
}

void MultibandGrMeterProcessor::refreshSourceNames()
{
    // The node's position is looked up once for all bands.
    const auto position = ModulePosition::of (module);

    for (auto& [key, holder] : holdersByBand)
    {
        if (holder == nullptr)
            continue;

        // A key without a band entry gets an empty one.
        auto& band = bands.try_emplace (key, ChannelInfo{-1, {}, -1, false}).first->second;
        holder->setSourceName (bandNamePrefix + bandLabel (band.name));
        holder->refreshSourceName();

        if (auto* source = holder->getPlotSource())
        {
            source->rowIndex = position.rowIndex;
            source->slotIndex = position.slotIndex;
            // 0 is kept for a module's main gain reduction, so band key 0 is stored as 1 and band
            // key 5 as 6.
            source->bandKey = key + 1;
        }
    }
}

void MultibandGrMeterProcessor::setBandValue (int bandKey, double gain) noexcept
{
    const auto meter = metersByBand.find (bandKey);

    if (meter == metersByBand.end())
        return;

    // Example: 1.7 gives 1, -0.2 gives 0, and NaN gives 0 because NaN > 0 is false.
    const auto clamped = gain > 0.0 ? juce::jmin (gain, 1.0) : 0.0;

    // Keys outside 0 to 63 are still metered and plotted, but not stored.
    if (juce::isPositiveAndBelow (bandKey, numStoredGains))
        bandGains[(size_t) bandKey].store ((float) clamped);

    auto value = clamped;
    // Wraps the one value as a one-channel, one-sample buffer over a stack variable, so nothing is
    // allocated on the audio thread.
    double* channel[] = {&value};
    const juce::AudioBuffer<double> block (channel, 1, 1);
    meter->second->pushBlockToListeners (block);

    if (const auto holder = holdersByBand.find (bandKey); holder != holdersByBand.end() && holder->second != nullptr)
        holder->second->pushBlock (block);
}

float MultibandGrMeterProcessor::getBandGain (int bandKey) const noexcept
{
    // Keys outside the stored range read as 1, meaning no reduction.
    return juce::isPositiveAndBelow (bandKey, numStoredGains) ? bandGains[(size_t) bandKey].load() : 1.0f;
}

QZ::Meters::Processor* MultibandGrMeterProcessor::getMeter (int bandKey) const
{
    const auto found = metersByBand.find (bandKey);
    return found != metersByBand.end() ? found->second : nullptr;
}

const GainReductionSourceHolder* MultibandGrMeterProcessor::getHolder (int bandKey) const
{
    const auto found = holdersByBand.find (bandKey);
    return found != holdersByBand.end() ? found->second.get() : nullptr;
}
} // namespace Tessavon::FxRack
