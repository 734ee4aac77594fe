/*
 * Lets a call through each time the summed target-to-rate ratio reaches one whole credit.
 */
#include "widgets/FpsLimiter.h"

namespace QZ
{
void FpsLimiter::rateMeasured (double callsPerSecond)
{
    if (targetFps > 0 && callsPerSecond > 0.0)
        ratio.exchange ((double) targetFps / callsPerSecond);
}

bool FpsLimiter::shouldProcessCall()
{
    if (targetFps <= 0)
        return true;

    countCall();
    const auto r = ratio.load();

    if (r <= 0.0 || r >= 1.0)
        return true;

    // With a ratio of 0.25, three calls fail and the fourth passes.
    accumulator += r;

    if (accumulator < 1.0)
        return false;

    accumulator -= 1.0;
    return true;
}
} // namespace QZ
