#include "widgets/audio/CallCounter.h"

#include <juce_core/juce_core.h>

namespace QZ
{
CallCounter::CallCounter (Clock clockToUse) noexcept
    : clock (clockToUse != nullptr ? clockToUse : &juce::Time::getMillisecondCounterHiRes)
{
}

void CallCounter::countCall()
{
    const auto now = clock();
    ++callCount;

    if (windowStart == 0.0)
        windowStart = now;

    const auto elapsed = now - windowStart;

    if (elapsed <= 1000.0)
        return;

    const auto rate = (double) callCount / (elapsed / 1000.0);
    rateMeasured (rate);

    if (onRateMeasured != nullptr)
        onRateMeasured (rate);

    // The measuring call only opens the next window; it is not counted in it.
    callCount = 0;
    windowStart = now;
}
} // namespace QZ
