/*
 * Implements the builder as immutable settings: each with-call copies the builder and changes one
 * field, and build wraps the current settings in a private animation that the returned Animator
 * shares. The animation calls the start callback when started, reports eased progress on each
 * advance, and calls the completion callback when finished. Any callback left empty is skipped.
 */
#include "compat/ValueAnimatorBuilder.h"

#include "compat/Easings.h"

#include <algorithm>

namespace compat
{
namespace
{
class ValueAnimation : public Animator::Impl
{
public:
    ValueAnimation (std::function<void()> onStartToUse, ValueAnimatorBuilder::ValueChangedCallback onValueChangedToUse,
                    std::function<void()> onCompleteToUse, double durationMsToUse,
                    ValueAnimatorBuilder::EasingFn easingToUse)
        : onStart (std::move (onStartToUse))
        , onValueChanged (std::move (onValueChangedToUse))
        , onComplete (std::move (onCompleteToUse))
        , durationMs (durationMsToUse)
        , easing (std::move (easingToUse))
    {
    }

    double getDurationMs() const override { return durationMs; }

private:
    void started (double) override
    {
        if (onStart)
            onStart();
    }

    // Progress is elapsed time over duration, with elapsed clamped at 0 so a timestamp before the
    // start gives 0. For example, a duration of 300 and an elapsed time of 150 give 0.5, which is
    // passed through the easing. At or past the duration the value is exactly 1, unaffected by the
    // easing, and true ends the animation. A zero duration reaches the end on the first advance
    // without dividing.
    bool advance (double timestampMs, double startMs) override
    {
        const auto elapsed = std::max (0.0, timestampMs - startMs);
        const auto reachedEnd = elapsed >= durationMs;
        const auto progress = reachedEnd ? 1.0f : (float) (elapsed / durationMs);

        if (onValueChanged)
            onValueChanged (reachedEnd ? 1.0f : (easing ? easing (progress) : progress));

        return reachedEnd;
    }

    void finished() override
    {
        if (onComplete)
            onComplete();
    }

    std::function<void()> onStart;
    ValueAnimatorBuilder::ValueChangedCallback onValueChanged;
    std::function<void()> onComplete;
    double durationMs;
    ValueAnimatorBuilder::EasingFn easing;
};
} // namespace

ValueAnimatorBuilder::ValueAnimatorBuilder()
    : easing (Easings::createEase())
{
}

ValueAnimatorBuilder ValueAnimatorBuilder::withOnStartCallback (std::function<void()> callback) const
{
    auto copy = *this;
    copy.onStart = std::move (callback);
    return copy;
}

ValueAnimatorBuilder ValueAnimatorBuilder::withValueChangedCallback (ValueChangedCallback callback) const
{
    auto copy = *this;
    copy.onValueChanged = std::move (callback);
    return copy;
}

ValueAnimatorBuilder ValueAnimatorBuilder::withOnCompleteCallback (std::function<void()> callback) const
{
    auto copy = *this;
    copy.onComplete = std::move (callback);
    return copy;
}

ValueAnimatorBuilder ValueAnimatorBuilder::withDurationMs (double newDurationMs) const
{
    auto copy = *this;
    // Negative durations become 0, so the animation ends on its first advance.
    copy.durationMs = std::max (0.0, newDurationMs);
    return copy;
}

ValueAnimatorBuilder ValueAnimatorBuilder::withEasing (EasingFn newEasing) const
{
    auto copy = *this;
    copy.easing = std::move (newEasing);
    return copy;
}

Animator ValueAnimatorBuilder::build() const
{
    // The callbacks and easing are copied into a fresh animation, so later builder changes leave
    // built animators alone.
    return Animator (std::make_shared<ValueAnimation> (onStart, onValueChanged, onComplete, durationMs, easing));
}
} // namespace compat
