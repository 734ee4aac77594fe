/*
 * Answers a host's query for the gain-reduction interface with an object that turns a parameter
 * value into decibels. The interface object is created with the extensions and owned by them, so
 * its reference counting does nothing.
 */
#include "plugin/GainReductionVST3ClientExtensions.h"

#include <cmath>
#include <cstring>

namespace Tessavon::FxRack
{
Steinberg::tresult PLUGIN_API
GainReductionVST3ClientExtensions::GainReductionExtension::queryInterface (const Steinberg::TUID, void** obj)
{
    // The out pointer is cleared so a caller never reads a stale value.
    if (obj != nullptr)
        *obj = nullptr;

    return Steinberg::kNoInterface;
}

double PLUGIN_API GainReductionVST3ClientExtensions::GainReductionExtension::getGainReductionValueInDb()
{
    // A value of 0.25 gives gain 0.75, about -2.5 dB; a value of 0 gives 0 dB.
    const auto gain = 1.0 - (double) source.getValue();

    // For NaN the comparison is false, so it falls through to the floor too; a gain of 0.000001
    // would be -120 dB and is held at -100.
    if (gain > 0.0)
        return std::max (20.0 * std::log10 (gain), -100.0);

    return -100.0;
}

GainReductionVST3ClientExtensions::GainReductionVST3ClientExtensions (const juce::AudioProcessorParameter& source)
    : extension (std::make_unique<GainReductionExtension> (source))
{
}

GainReductionVST3ClientExtensions::~GainReductionVST3ClientExtensions() = default;

int32_t GainReductionVST3ClientExtensions::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    // Interface ids are compared as raw 16-byte TUIDs; any other id gets kNoInterface with obj
    // cleared.
    if (extension != nullptr
        && std::memcmp (iid, INLINE_UID_OF (Presonus::IGainReductionInfo), sizeof (Steinberg::TUID)) == 0)
    {
        *obj = static_cast<Presonus::IGainReductionInfo*> (extension.get());
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}
} // namespace Tessavon::FxRack
