#pragma once

namespace Tessavon::CppFx::LimiterV2
{
/** A linear ramp of a gain factor over 10 ms that starts at 0, so that whatever it scales fades
    in after every prepare. A new target (compared exactly) restarts the ramp from where it is. */
class GainRamp
{
public:
    /** Takes the sample rate and puts the value and target back to 0. */
    void prepare (double sampleRate) noexcept;

    void setTarget (double newTarget) noexcept;

    /** Ends the ramp at the value, which becomes the target. */
    void settleAt (double value) noexcept;

    /** Moves one step; the last step lands on the target. */
    void advance() noexcept;

    bool isRamping() const noexcept { return remaining > 0; }
    double getCurrentValue() const noexcept { return current; }
    double getTargetValue() const noexcept { return target; }

private:
    double rate = 44100.0, current = 0.0, target = 0.0, step = 0.0;
    int remaining = 0;
};
} // namespace Tessavon::CppFx::LimiterV2
