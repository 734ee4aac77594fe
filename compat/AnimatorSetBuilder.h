#pragma once

// Stands in for JUCE 8's juce::AnimatorSetBuilder (juce_animation/animation/
// juce_AnimatorSetBuilder.h): several animators combined into one.

#include "compat/Animator.h"

#include <vector>

namespace compat
{
/** Combines animators into one that runs them in stages: the animators of a stage start together
    and the next stage starts once all of them have finished. A default builder holds no
    animation. */
class AnimatorSetBuilder
{
public:
    AnimatorSetBuilder() = default;

    /** A set that starts with the animator. */
    explicit AnimatorSetBuilder (Animator first);

    /** Runs the animator together with the last stage. */
    AnimatorSetBuilder& togetherWith (Animator animator);

    /** Runs the animator after the last stage has finished. */
    AnimatorSetBuilder& followedBy (Animator animator);

    bool isEmpty() const noexcept { return stages.empty(); }

    /** A new, idle animator of the whole set. Starting it restarts its members. */
    Animator build() const;

private:
    std::vector<std::vector<Animator>> stages;
};
} // namespace compat
