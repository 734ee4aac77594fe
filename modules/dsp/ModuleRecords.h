#pragma once

#include <cstdint>
#include <cstring>

// Flat records that carry a module's self-description across the module boundary: only 32-bit
// numbers and zero-terminated 256-byte texts, so they can be zeroed and copied as plain bytes.
namespace Tessavon::CppFx
{
inline constexpr int recordTextSize = 256;
inline constexpr int maxChoices = 32;
inline constexpr int maxChoiceGroups = 16;
inline constexpr int maxIdsPerChoiceGroup = 16;
inline constexpr int maxGainReductionOutputs = 8;
inline constexpr int maxOversamplingFactors = 8;
inline constexpr int maxExtraLabels = 8;

using RecordText = char[recordTextSize];

/** Copies at most 255 bytes and always terminates; a null source gives an empty text. */
inline void copyRecordText (RecordText& destination, const char* source) noexcept
{
    std::memset (destination, 0, sizeof (RecordText));

    if (source != nullptr)
        std::strncpy (destination, source, recordTextSize - 1);
}

/** Fills a record with zeros. */
template <typename Record>
void zeroRecord (Record& record) noexcept
{
    std::memset (&record, 0, sizeof (Record));
}

/** Ids of the panel controls shown while one choice of a list parameter is selected. */
struct ChoiceGroup
{
    int32_t numIds;
    RecordText ids[maxIdsPerChoiceGroup];
};

/** One parameter of a module, values in the parameter's own units. */
struct ParameterInfo
{
    RecordText id;
    RecordText name;
    RecordText unit;
    float defaultValue;
    float minimum;
    float maximum;
    float step;
    int32_t uiPosition;
    RecordText widgetType;
    RecordText widgetStyle;
    int32_t numChoices;
    RecordText choices[maxChoices];
    float skewCentre;
    int32_t hasSkewCentre;
    int32_t numChoiceGroups;
    ChoiceGroup choiceGroups[maxChoiceGroups];
    int32_t latencyUnit; // 0 none, 1 milliseconds, 2 samples
    int32_t hasAuxText;
    RecordText auxText;
    int32_t hiddenInPanel;
    int32_t panelFlag;
};

/** One gain-reduction output of a module. */
struct GainReductionOutputInfo
{
    RecordText id;
    RecordText name;
    int32_t kind; // 0 main, 1 partial
    int32_t group;
    int32_t channel;
};

/** One tooltip entry of a module's description. */
struct TooltipInfo
{
    RecordText paramId;
    RecordText displayName;
    RecordText description;
};

/** Identity and layout of one module type. */
struct ModuleDescriptor
{
    RecordText typeId;
    RecordText name;
    RecordText category;
    RecordText description;
    int32_t numInputChannels;
    int32_t numOutputChannels;
    int32_t reportsGainReduction;
    int32_t gainReductionChannel;
    int32_t hasSidechainInput;
    int32_t sidechainFirstChannel;
    int32_t sidechainSecondChannel;
    int32_t hasGainReductionOutputs;
    int32_t numGainReductionOutputs;
    GainReductionOutputInfo gainReductionOutputs[maxGainReductionOutputs];
    int32_t supportsOversampling;
    int32_t numOversamplingFactors;
    int32_t oversamplingFactors[maxOversamplingFactors];
    int32_t hasPostProcess;
    int32_t numExtraLabels;
    RecordText extraLabels[maxExtraLabels];
};

/** The play-head record handed to a module with every block. */
struct TransportInfo
{
    enum Flags : uint64_t
    {
        hasPosition = 0x1,
        hasTimeInSamples = 0x2,
        hasTimeInSeconds = 0x4,
        hasBpm = 0x8,
        hasTimeSignature = 0x10,
        hasLoopPoints = 0x20,
        hasBarCount = 0x40,
        hasLastBarStart = 0x80,
        hasFrameRate = 0x100,
        hasPpqPosition = 0x200,
        hasOriginTime = 0x400,
        hasHostTime = 0x800,
        monoHint = 0x1000
    };

    uint32_t version = 1;
    uint32_t size = 144;
    uint64_t flags = 0;
    int64_t timeInSamples = 0;
    double timeInSeconds = 0.0;
    double bpm = 120.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
    double loopStartPpq = 0.0;
    double loopEndPpq = 0.0;
    int64_t barCount = 0;
    double lastBarStartPpq = 0.0;
    double ppqPosition = 0.0;
    double originTime = 0.0;
    uint64_t hostTimeNs = 0;
    int32_t frameRateType = 99;
    int32_t frameRateBase = 0;
    int32_t frameRateDrop = 0;
    int32_t frameRatePulldown = 0;
    double frameRate = 0.0;
    int32_t isPlaying = 0;
    int32_t isRecording = 0;
    int32_t isLooping = 0;
};

static_assert (sizeof (TransportInfo) == 144);
} // namespace Tessavon::CppFx
