#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::ModuleTypes
{
inline constexpr int numModuleTypes = 15;

// Type ids of the built-in modules.
inline constexpr const char* channelEqTypeId = "vx_cppfx_channelEq";
inline constexpr const char* clipperTypeId = "vx_cppfx_clipper";
inline constexpr const char* compressorTypeId = "vx_cppfx_compressor";
inline constexpr const char* eqBandPassTypeId = "vx_cppfx_eqBandPass";
inline constexpr const char* eqHighShelfTypeId = "vx_cppfx_eqHighShelf";
inline constexpr const char* eqLowCutTypeId = "vx_cppfx_eqLowCut";
inline constexpr const char* eqLowShelfTypeId = "vx_cppfx_eqLowShelf";
inline constexpr const char* eqPeakTypeId = "vx_cppfx_eqPeak";
inline constexpr const char* filterTypeId = "vx_cppfx_filter";
inline constexpr const char* gainTypeId = "vx_cppfx_gain";
inline constexpr const char* limiterV2TypeId = "vx_cppfx_limiterV2";
inline constexpr const char* sampleDelayTypeId = "vx_cppfx_sampleDelay";
inline constexpr const char* saturatorMk2TypeId = "vx_cppfx_saturatorMk2";
inline constexpr const char* sendTypeId = "vx_cppfx_send";
inline constexpr const char* vottTypeId = "vx_cppfx_vott";

/** The prefix of every built-in module type id, and the older prefix that restores convert. */
inline constexpr const char* typeIdPrefix = "vx_cppfx_";
inline constexpr const char* legacyTypeIdPrefix = "vx_rnbofx_";

/** The four parallel lists, one position per module type. */
const juce::StringArray& moduleTypeIds();
const juce::StringArray& moduleDisplayNames();
const juce::StringArray& moduleCategories();
const juce::Array<bool>& moduleListedFlags();

/** The look-up maps from type id and from display name to position (101 slots each). */
struct ModuleIndexMaps
{
    ModuleIndexMaps();

    juce::HashMap<juce::String, int> typeIdToIndex{101};
    juce::HashMap<juce::String, int> displayNameToIndex{101};
};

const ModuleIndexMaps& moduleIndexMaps();

/** Position of a type id, or -1; keys compare exactly. */
int typeIdToIndex (const juce::String& typeId);

/** Position of a display name, or -1; keys compare exactly. */
int displayNameToIndex (const juce::String& displayName);
} // namespace Tessavon::ModuleTypes
