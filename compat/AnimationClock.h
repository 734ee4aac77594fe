#pragma once

// Part of the stand-in for JUCE 8's juce_animation module (see compat/Animator.h): the clock that
// its vertical-blank updater reads. JUCE 8 takes the time from the display's refresh; here it is
// a function that tests replace, so that animations advance in steps they choose.

#include <functional>

namespace compat
{
/** The time, in milliseconds, that animation updaters advance their animators to: JUCE's
    high-resolution millisecond counter unless a ScopedOverride is alive. Message thread only. */
class AnimationClock
{
public:
    static double now();

    /** Puts a function in place of the clock for its lifetime; overrides nest. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (std::function<double()> clock);
        ~ScopedOverride();

        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        std::function<double()> previous;
    };
};
} // namespace compat
