#pragma once

// Stands in for JUCE 8's juce::AnimatorUpdater (juce_animation/animation/juce_AnimatorUpdater.h).

#include "compat/Animator.h"

#include <vector>

namespace compat
{
/** Advances the animators registered with it. It holds them weakly: an animator whose last
    handle is gone is dropped at the next update, and registering never keeps one alive.
    Message thread only. */
class AnimatorUpdater
{
public:
    AnimatorUpdater() = default;
    virtual ~AnimatorUpdater() = default;

    /** Registers the animator once; registering it again changes nothing. */
    void addAnimator (const Animator& animator);
    void removeAnimator (const Animator& animator);

    /** Advances every registered animator to the animation clock's time. */
    void update();
    void update (double timestampMs);

private:
    std::vector<Animator::Weak> animators;

    AnimatorUpdater (const AnimatorUpdater&) = delete;
    AnimatorUpdater& operator= (const AnimatorUpdater&) = delete;
};
} // namespace compat
