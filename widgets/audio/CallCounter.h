#pragma once

#include <cstdint>
#include <functional>

namespace QZ
{
/** Measures how often a recurring callback runs: calls are counted in windows of just over one
    second and the rate is reported in calls per second when a window closes.

    Used on its owner's thread (the message thread); nothing here is shared with other threads. */
class CallCounter
{
public:
    /** A millisecond clock; the default reads juce::Time::getMillisecondCounterHiRes. */
    using Clock = double (*)();

    explicit CallCounter (Clock clockToUse = nullptr) noexcept;
    virtual ~CallCounter() = default;

    /** Counts one occurrence of the measured event; closes the window when more than 1000 ms
        have passed since it opened. */
    void countCall();

    /** Calls counted in the current window, including the current one. */
    std::uint64_t getCallCount() const noexcept { return callCount; }

    /** Called with the measured rate after rateMeasured, when set. */
    std::function<void (double)> onRateMeasured;

protected:
    /** Called with the measured rate at the end of each window. */
    virtual void rateMeasured (double callsPerSecond) {}

private:
    Clock clock;
    std::uint64_t callCount = 0;
    double windowStart = 0.0; // 0 while no window is open
};
} // namespace QZ
