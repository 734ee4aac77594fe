/*
 * Keeps a replacement clock in one static slot: now() calls it when one is set, and otherwise
 * reads JUCE's high-resolution millisecond counter.
 */
#include "compat/AnimationClock.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace compat
{
namespace
{
std::function<double()>& replacement()
{
    static std::function<double()> clock;
    return clock;
}
} // namespace

double AnimationClock::now()
{
    if (const auto& clock = replacement())
        return clock();

    return juce::Time::getMillisecondCounterHiRes();
}

// The slot's old function moves into previous, so nested overrides put their clocks back in
// reverse order of destruction.
AnimationClock::ScopedOverride::ScopedOverride (std::function<double()> clock)
    : previous (std::exchange (replacement(), std::move (clock)))
{
}

AnimationClock::ScopedOverride::~ScopedOverride()
{
    replacement() = std::move (previous);
}
} // namespace compat
