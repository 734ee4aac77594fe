/*
 * Implements the meter ballistics. The audio thread's collect keeps, per channel, the largest
 * level since the last tick (the smallest in reduction mode) in heldLevels. On each tick,
 * computeLevel exchanges that value out, lets the shown gain ramp toward the rest value, and jumps
 * straight to the new level when it beats the ramped one. tick stores the results in shownLevelsDb
 * and reports any change. The setters for range, release time and reduction mode put every channel
 * back to rest.
 */
#include "widgets/audio/MetersLevelState.h"

#include <cmath>

namespace QZ::Meters
{
namespace
{
/** The linear gain of a level in dB; 0 at -100 dB and below. */
float gainOf (float decibels) noexcept
{
    // Example: -6 dB gives about 0.501 and 0 dB gives 1; the default minimum of -64 dB gives about
    // 0.00063.
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}
} // namespace

LevelState::LevelState (Mode initialMode)
    : mode (initialMode)
{
    resetLevels();
}

//==============================================================================
template <typename Sample>
void LevelState::collect (const juce::AudioBuffer<Sample>& block) noexcept
{
    // Channels past 64 are skipped, so the fixed arrays are never overrun.
    const auto numChannels = juce::jmin (block.getNumChannels(), maxChannels);
    const auto numSamples = block.getNumSamples();
    const auto measurePeak = mode.load() == peak;
    const auto reduction = reductionMode.load();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Each channel is measured on its own, in peak mode as in RMS mode.
        Sample level = 0;

        // A cleared or empty block measures 0 without reading any samples.
        if (!block.hasBeenCleared() && numSamples > 0)
            level = measurePeak ? block.getMagnitude (ch, 0, numSamples) : block.getRMSLevel (ch, 0, numSamples);

        const auto newLevel = (float) level;
        auto& held = heldLevels[(size_t) ch];
        // Compared by magnitude. Example: in peak mode a held 0.3 is replaced by 0.5; in reduction
        // mode a held 0.8 is replaced by 0.6, since lower means more reduction.
        const auto replace =
            reduction ? std::abs (newLevel) < std::abs (held.load()) : std::abs (newLevel) > std::abs (held.load());

        if (replace)
            held.store (newLevel);
    }
}

void LevelState::newBlock (const juce::AudioBuffer<double>& block) noexcept
{
    collect (block);
}

void LevelState::newBlock (const juce::AudioBuffer<float>& block) noexcept
{
    collect (block);
}

//==============================================================================
float LevelState::getRestValue() const noexcept
{
    return reductionMode.load() ? 1.0f : gainOf (minDb);
}

float LevelState::toDecibels (float level) const noexcept
{
    const auto decibels = level > 0.0f ? juce::jmax (20.0f * std::log10 (level), minDb) : minDb;
    return decibels < minDb ? minDb : juce::jmin (decibels, maxDb);
}

float LevelState::computeLevel (int channel, bool sourceExists)
{
    if (!sourceExists)
        return 0.0f;

    const auto ch = (size_t) channel;
    const auto reduction = reductionMode.load();
    // Swaps the held level back to its neutral value, so a block's level is taken by one tick
    // only.
    const auto taken = heldLevels[ch].exchange (reduction ? 1.0f : 0.0f);

    const auto rest = getRestValue();
    const auto minGain = gainOf (minDb);
    const auto maxGain = gainOf (maxDb);
    // Negative values count as silence, and the input is capped at the gain of maxDb (about 3.98
    // for 12 dB).
    const auto input = taken < 0.0f ? 0.0f : juce::jmin (taken, maxGain);

    auto& current = currentLevels[ch];
    auto& start = rampStarts[ch];
    auto& target = rampTargets[ch];
    auto& progress = rampProgress[ch];

    // The target differs from the rest value only after an attack or a change of rest value; a new
    // release then starts from the current level with no progress.
    if (target != rest)
    {
        start = current;
        target = rest;
        progress = 0.0f;
    }

    auto ramped = current;

    if (start != target)
    {
        auto newProgress = 1.0f;

        if (rampTimeSeconds > 0.0 && frameRate > 0)
        {
            // Example: 0.4 s at 30 frames gives n = 12 and a step of about 0.319; the remaining
            // distance shrinks by 0.681 each tick, to 1 % after 12 ticks.
            const auto n = juce::jmax (rampTimeSeconds * frameRate, 1.0);
            const auto step = (float) (1.0 - std::pow (0.01, 1.0 / n));
            newProgress = step < 1.0f ? progress + (1.0f - progress) * step : 1.0f;

            // The progress nears 1 geometrically; once a step no longer moves it in floats, the
            // ramp is over, so that the level comes to rest exactly.
            if (newProgress <= progress)
                newProgress = 1.0f;
        }

        progress = juce::jlimit (0.0f, 1.0f, newProgress);
        // With the curve enabled, progress is raised to rampExponent (8.6 for the default amount
        // of 0.4), so the level stays near the start and falls late.
        const auto exponent = rampCurveEnabled.load() ? rampExponent : 1.0;
        const auto shaped = (float) std::pow ((double) progress, exponent);
        ramped = progress >= 1.0f ? target : start + (target - start) * shaped;
    }

    const auto decayed = ramped < 0.0f ? 0.0f : juce::jmin (ramped, maxGain);
    // The input wins ties, which restarts the ramp from the same level and so holds it.
    const auto attack = reduction ? decayed >= input : input >= decayed;
    float level;

    if (attack)
    {
        level = reduction ? input : juce::jmax (input, minGain);
        // With start, current and target all equal to the level, the next tick sees target != rest
        // and begins a fresh release from here.
        start = current = target = level;
        progress = 0.0f;
    }
    else
    {
        current = decayed;
        level = decayed;
    }

    return toDecibels (level);
}

bool LevelState::tick (int numChannels, bool sourceExists)
{
    bool changed = false;

    for (int ch = 0; ch < juce::jmin (numChannels, maxChannels); ++ch)
    {
        const auto level = computeLevel (ch, sourceExists);

        // An exact float comparison, so any movement at all reports a change.
        if (level != shownLevelsDb[(size_t) ch])
        {
            shownLevelsDb[(size_t) ch] = level;
            changed = true;
        }
    }

    return changed;
}

float LevelState::getShownLevelDb (int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, maxChannels) ? shownLevelsDb[(size_t) channel] : minDb;
}

void LevelState::resetLevels()
{
    const auto reduction = reductionMode.load();
    const auto rest = getRestValue();
    // A rest gain of 0 happens only when minDb is at or below -100; the shown value then falls
    // back to the lower bound.
    const auto restDb = rest > 0.0f ? toDecibels (rest) : juce::jmin (maxDb, minDb);

    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        // Also discards whatever the audio thread collected before the reset.
        heldLevels[ch].exchange (reduction ? 1.0f : 0.0f);
        currentLevels[ch] = rampStarts[ch] = rampTargets[ch] = rest;
        rampProgress[ch] = 0.0f;
        shownLevelsDb[ch] = restDb;
    }
}

//==============================================================================
bool LevelState::setRampTimeInSeconds (double seconds)
{
    if (seconds == rampTimeSeconds)
        return false;

    rampTimeSeconds = seconds;
    resetLevels();
    return true;
}

void LevelState::setReductionMode (bool shouldMeasureReduction)
{
    reductionMode = shouldMeasureReduction;
    resetLevels();
}

bool LevelState::setMode (Mode newMode)
{
    return mode.exchange (newMode) != newMode;
}

void LevelState::setRampCurveEnabled (bool shouldBeEnabled)
{
    // Unchanged flags do nothing. Disabling keeps rampExponent, which computeLevel then ignores.
    if (rampCurveEnabled.exchange (shouldBeEnabled) == shouldBeEnabled)
        return;

    if (shouldBeEnabled)
        recomputeExponent();
}

void LevelState::setRampCurveAmount (double amount)
{
    rampCurveAmount = juce::jlimit (0.0, 1.0, amount);

    if (rampCurveEnabled.load())
        recomputeExponent();
}

void LevelState::recomputeExponent()
{
    // Example: amount 0.4 gives 8.6 and amount 1 gives 20.
    const auto exponent = juce::jmax (1.0 + 19.0 * rampCurveAmount.load(), 0.000001);

    if (exponent == rampExponent)
        return;

    rampExponent = exponent;

    // Running ramps restart from where they stand.
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        // Running ramps restart from where they stand, so a new exponent causes no jump.
        rampStarts[ch] = currentLevels[ch];
        rampProgress[ch] = 0.0f;
    }
}

void LevelState::setRange (float minimumDb, float maximumDb)
{
    minDb = minimumDb;
    maxDb = maximumDb;
    resetLevels();
}
} // namespace QZ::Meters
