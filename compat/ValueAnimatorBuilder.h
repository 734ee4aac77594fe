#pragma once

// Stands in for JUCE 8's juce::ValueAnimatorBuilder (juce_animation/animation/
// juce_ValueAnimatorBuilder.h): the settings of an animation of one value from 0 to 1.

#include "compat/Animator.h"

#include <functional>

namespace compat
{
/** Describes an animation that passes its eased progress, from exactly 0 at its first update to
    exactly 1 at its last, to a value callback. A default builder lasts 300 ms, eases along
    Easings::createEase and has no callbacks. Each `with` call returns a changed copy. */
class ValueAnimatorBuilder
{
public:
    using EasingFn = std::function<float (float)>;
    using ValueChangedCallback = std::function<void (float)>;

    ValueAnimatorBuilder();

    ValueAnimatorBuilder withOnStartCallback (std::function<void()> callback) const;
    ValueAnimatorBuilder withValueChangedCallback (ValueChangedCallback callback) const;
    ValueAnimatorBuilder withOnCompleteCallback (std::function<void()> callback) const;
    ValueAnimatorBuilder withDurationMs (double durationMs) const;
    ValueAnimatorBuilder withEasing (EasingFn easing) const;

    double getDurationMs() const noexcept { return durationMs; }
    const EasingFn& getEasing() const noexcept { return easing; }
    const ValueChangedCallback& getValueChangedCallback() const noexcept { return onValueChanged; }

    /** A new, idle animator with these settings. */
    Animator build() const;

private:
    std::function<void()> onStart;
    ValueChangedCallback onValueChanged;
    std::function<void()> onComplete;
    double durationMs = 300.0;
    EasingFn easing;
};
} // namespace compat
