/*
 * Holds weak handles to registered animators. update() advances those still alive to one time
 * stamp, taken from the animation clock or from the caller, and then drops every handle whose
 * animation is gone.
 */
#include "compat/AnimatorUpdater.h"

#include "compat/AnimationClock.h"

#include <algorithm>

namespace compat
{
void AnimatorUpdater::addAnimator (const Animator& animator)
{
    // Matching compares the shared animation, so a copy of a registered handle counts as
    // registered, and expired entries never match.
    const auto registered = std::any_of (animators.begin(), animators.end(),
                                         [&] (const Animator::Weak& weak) { return weak.lock() == animator; });
    if (!registered)
        animators.push_back (animator.makeWeak());
}

void AnimatorUpdater::removeAnimator (const Animator& animator)
{
    animators.erase (std::remove_if (animators.begin(), animators.end(),
                                     [&] (const Animator::Weak& weak) { return weak.lock() == animator; }),
                     animators.end());
}

void AnimatorUpdater::update()
{
    update (AnimationClock::now());
}

void AnimatorUpdater::update (double timestampMs)
{
    // Callbacks may register or remove animators, so the registered ones are taken first.
    const auto current = animators;
    for (const auto& weak : current)
        if (const auto animator = weak.lock())
            animator->update (timestampMs);

    // Pruning runs after all updates and covers handles added by callbacks, which expire when an
    // animation's last handle was dropped during this pass.
    animators.erase (std::remove_if (animators.begin(), animators.end(),
                                     [] (const Animator::Weak& weak) { return !weak.lock().has_value(); }),
                     animators.end());
}
} // namespace compat
