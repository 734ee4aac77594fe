#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace QZ::Meters
{
/** The per-channel level state of a meter display and its ballistics: blocks are reduced to one
    level per channel (peak or RMS) as they arrive, and each tick turns the collected levels into
    the decibel values to draw, with an instant attack and a timed release that moves linearly in
    gain and exponentially in time. A gain-reduction meter rests at 0 dB and moves downwards.

    Holds 64 channels; further channels of a block are ignored.

    newBlock runs on the thread that pushes (the audio thread): it reads the mode and the
    reduction flag and writes the held levels with atomic stores, never waiting. Everything else
    runs on the message thread, which empties the held levels with atomic exchanges. */
class LevelState
{
public:
    static constexpr int maxChannels = 64;

    /** Any value other than peak measures RMS. */
    enum Mode
    {
        peak = 0,
        rms = 1
    };

    explicit LevelState (Mode mode);

    //==============================================================================
    /** Collects the block's level of each channel: the larger (or, in reduction mode, the
        smaller) of it and what was held since the last tick. */
    void newBlock (const juce::AudioBuffer<double>& block) noexcept;
    void newBlock (const juce::AudioBuffer<float>& block) noexcept;

    //==============================================================================
    /** Moves one channel by one tick and returns the level to show in dB; 0 dB, with nothing
        changed, when the source is gone. */
    float computeLevel (int channel, bool sourceExists);

    /** One tick over the first numChannels channels (at most 64): true when any shown value
        changed. */
    bool tick (int numChannels, bool sourceExists);

    /** The level last handed to drawing, in dB. */
    float getShownLevelDb (int channel) const noexcept;

    /** Puts every channel to rest and empties what was held. */
    void resetLevels();

    //==============================================================================
    /** Stores a new release time and resets; false, with nothing done, when it is unchanged. */
    bool setRampTimeInSeconds (double seconds);

    /** Stores the flag and resets, also when it is unchanged. */
    void setReductionMode (bool shouldMeasureReduction);

    /** False when the mode is unchanged. The levels are not reset. */
    bool setMode (Mode newMode);

    /** Shapes the release with an exponent set by the curve amount. */
    void setRampCurveEnabled (bool shouldBeEnabled);

    /** Limited to 0 ... 1; the exponent is 1 + 19 x amount. */
    void setRampCurveAmount (double amount);

    /** The displayed range in dB; resets the levels. */
    void setRange (float minimumDb, float maximumDb);

    //==============================================================================
    Mode getMode() const noexcept { return mode.load(); }
    bool isReductionMode() const noexcept { return reductionMode.load(); }
    double getRampTimeInSeconds() const noexcept { return rampTimeSeconds; }
    bool isRampCurveEnabled() const noexcept { return rampCurveEnabled.load(); }
    double getRampCurveAmount() const noexcept { return rampCurveAmount.load(); }
    double getRampExponent() const noexcept { return rampExponent; }
    int getFrameRate() const noexcept { return frameRate; }
    float getMinimumDb() const noexcept { return minDb; }
    float getMaximumDb() const noexcept { return maxDb; }

    /** The linear level a channel rests at: 1 in reduction mode, else the gain of the minimum. */
    float getRestValue() const noexcept;

private:
    template <typename Sample>
    void collect (const juce::AudioBuffer<Sample>& block) noexcept;

    float toDecibels (float level) const noexcept;
    void recomputeExponent();

    std::array<std::atomic<float>, maxChannels> heldLevels{};
    std::array<float, maxChannels> currentLevels{}, rampStarts{}, rampTargets{}, rampProgress{}, shownLevelsDb{};

    std::atomic<Mode> mode;
    std::atomic<bool> reductionMode{false};
    double rampTimeSeconds = 0.4;
    const int frameRate = 30;
    std::atomic<bool> rampCurveEnabled{false};
    std::atomic<double> rampCurveAmount{0.4};
    double rampExponent = 1.0;
    float minDb = -64.0f, maxDb = 12.0f;

    JUCE_DECLARE_NON_COPYABLE (LevelState)
};
} // namespace QZ::Meters
