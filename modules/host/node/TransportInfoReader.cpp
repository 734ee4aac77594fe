/*
 * Copies a play head's position into a module's transport record, raising a flag bit for each
 * field the host supplied.
 */
#include "modules/host/node/TransportInfoReader.h"

namespace Tessavon::FxRack
{
namespace
{
// Traced cases: base 30 with pull-down and drop gives 5, and base 30 with neither gives 4. Base 25
// ignores both flags, and any unlisted base gives 99.
int frameRateType (int base, bool pullDown, bool drop) noexcept
{
    switch (base)
    {
        case 24:
            return pullDown ? 0 : 1;
        case 25:
            return 2;
        case 30:
            return pullDown ? (drop ? 5 : 3) : (drop ? 6 : 4);
        case 60:
            return drop ? 8 : 7;
        default:
            return 99;
    }
}
} // namespace

void TransportInfoReader::read (CppFx::TransportInfo& record, juce::AudioPlayHead* playHead)
{
    using Info = CppFx::TransportInfo;
    // The record is reset first so no field from an earlier block survives a missing value or a
    // null play head.
    record = Info{};

    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (!position.hasValue())
        return;

    // Only the presence flag is set when the host reports a position; each optional value adds its
    // own bit below only when present.
    record.flags |= Info::hasPosition;

    if (const auto v = position->getTimeInSamples())
    {
        record.flags |= Info::hasTimeInSamples;
        record.timeInSamples = *v;
    }

    if (const auto v = position->getTimeInSeconds())
    {
        record.flags |= Info::hasTimeInSeconds;
        record.timeInSeconds = *v;
    }

    if (const auto v = position->getBpm())
    {
        record.flags |= Info::hasBpm;
        record.bpm = *v;
    }

    if (const auto v = position->getTimeSignature())
    {
        record.flags |= Info::hasTimeSignature;
        record.timeSigNumerator = v->numerator;
        record.timeSigDenominator = v->denominator;
    }

    if (const auto v = position->getLoopPoints())
    {
        record.flags |= Info::hasLoopPoints;
        record.loopStartPpq = v->ppqStart;
        record.loopEndPpq = v->ppqEnd;
    }

    if (const auto v = position->getBarCount())
    {
        record.flags |= Info::hasBarCount;
        record.barCount = *v;
    }

    if (const auto v = position->getPpqPositionOfLastBarStart())
    {
        record.flags |= Info::hasLastBarStart;
        record.lastBarStartPpq = *v;
    }

    if (const auto v = position->getFrameRate())
    {
        record.flags |= Info::hasFrameRate;
        record.frameRateBase = v->getBaseRate();
        record.frameRateDrop = v->isDrop() ? 1 : 0;
        record.frameRatePulldown = v->isPullDown() ? 1 : 0;
        record.frameRateType = frameRateType (v->getBaseRate(), v->isPullDown(), v->isDrop());
        // Pull-down divides the base rate by 1.001, so base 30 gives about 29.97, while base 25
        // without pull-down stays 25.0.
        record.frameRate = v->isPullDown() ? v->getBaseRate() / 1.001 : (double) v->getBaseRate();
    }

    if (const auto v = position->getPpqPosition())
    {
        record.flags |= Info::hasPpqPosition;
        record.ppqPosition = *v;
    }

    if (const auto v = position->getEditOriginTime())
    {
        record.flags |= Info::hasOriginTime;
        record.originTime = *v;
    }

    if (const auto v = position->getHostTimeNs())
    {
        record.flags |= Info::hasHostTime;
        record.hostTimeNs = *v;
    }

    // Play, record and loop states are always written once a position exists, as 1 or 0.
    record.isPlaying = position->getIsPlaying() ? 1 : 0;
    record.isRecording = position->getIsRecording() ? 1 : 0;
    record.isLooping = position->getIsLooping() ? 1 : 0;
}
} // namespace Tessavon::FxRack
