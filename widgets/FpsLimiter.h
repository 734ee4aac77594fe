#pragma once

#include "widgets/audio/CallCounter.h"

#include <atomic>

namespace QZ
{
/** Thins a fast recurring callback down to a target frame rate: once the call rate has been
    measured, only the fraction target / rate of the calls passes.

    Used on its owner's thread; the ratio is atomic so that other threads may read it. */
class FpsLimiter : public CallCounter
{
public:
    using CallCounter::CallCounter;

    /** True when the caller should do its work for this call. With a target of 0 or less every
        call passes and nothing is counted. */
    bool shouldProcessCall();

    /** Target / last measured rate; 0 until the first window has closed. */
    double getRatio() const noexcept { return ratio.load(); }

    /** Frames per second to let through; 0 or less switches limiting off. */
    int targetFps = 0;

protected:
    void rateMeasured (double callsPerSecond) override;

private:
    std::atomic<double> ratio{0.0};
    double accumulator = 0.0; // credit carried from call to call, never reset
};
} // namespace QZ
