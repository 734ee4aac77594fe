/*
 * Drives the compat animation classes with explicit timestamps. It checks a value animator's
 * values and completion callbacks over its duration, the default easing curve, a set that runs its
 * stages in sequence, an updater that keeps animators without owning them, and a vertical-blank
 * updater that reads a replaceable clock. Each test records values through callbacks and compares
 * the exact sequence delivered.
 */
#include "compat/AnimationClock.h"
#include "compat/AnimatorSetBuilder.h"
#include "compat/Easings.h"
#include "compat/VBlankAnimatorUpdater.h"
#include "compat/ValueAnimatorBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using compat::Animator;
using compat::ValueAnimatorBuilder;

/** An animator that records every value it is given. */
struct Recorded
{
    // The callbacks capture this, so a Recorded must stay where it was built; copying or moving it
    // would leave the callbacks writing to the old object.
    explicit Recorded (ValueAnimatorBuilder builder = {})
        : animator (builder.withValueChangedCallback ([this] (float v) { values.push_back (v); })
                        .withOnCompleteCallback ([this] { ++completions; })
                        .build())
    {
    }

    std::vector<float> values;
    int completions = 0;
    // Declared last, so it is destroyed before the vectors its callbacks write to.
    Animator animator;
};
} // namespace

TEST (Animator, RunsFromExactlyZeroToExactlyOneOverItsDuration)
{
    Recorded r;
    EXPECT_EQ (r.animator.getDurationMs(), 300.0) << "the default builder";
    EXPECT_TRUE (r.animator.isComplete()) << "an idle animator is complete";
    EXPECT_EQ (r.animator.update (0.0), Animator::Status::idle);
    EXPECT_TRUE (r.values.empty());

    r.animator.start();
    EXPECT_FALSE (r.animator.isComplete());
    // Times are absolute: the update at 1000 fixes the start and gives 0. At 1150, 150 of the
    // default 300 ms have passed; at 1300 the duration is reached and the value is exactly 1.
    EXPECT_EQ (r.animator.update (1000.0), Animator::Status::inProgress) << "the first update is the start";
    EXPECT_EQ (r.animator.update (1150.0), Animator::Status::inProgress);
    EXPECT_EQ (r.animator.update (1299.0), Animator::Status::inProgress);
    EXPECT_EQ (r.animator.update (1300.0), Animator::Status::finished);
    // An update after finishing records nothing, which is why there are four values and one
    // completion.
    EXPECT_EQ (r.animator.update (1400.0), Animator::Status::finished);

    ASSERT_EQ (r.values.size(), 4u);
    EXPECT_EQ (r.values.front(), 0.0f);
    EXPECT_GT (r.values[1], 0.5f) << "the default easing is past half way at half the time";
    EXPECT_LT (r.values[2], 1.0f);
    EXPECT_EQ (r.values.back(), 1.0f);
    EXPECT_EQ (r.completions, 1);
    EXPECT_TRUE (r.animator.isComplete());

    r.animator.start();
    r.animator.update (2000.0);
    // A restart counts time from its own first update, here 2000, so the first value is 0 again.
    EXPECT_EQ (r.values.back(), 0.0f) << "starting again restarts from the beginning";
}

TEST (Animator, ZeroDurationEndsAtItsFirstUpdate)
{
    Recorded r (ValueAnimatorBuilder().withDurationMs (0.0));
    r.animator.start();
    // With no duration, the first update goes straight to the end: the only value is 1, with no 0
    // before it.
    EXPECT_EQ (r.animator.update (5.0), Animator::Status::finished);
    EXPECT_EQ (r.values, std::vector<float> ({1.0f}));
}

TEST (Easings, DefaultCurveIsMonotoneFromZeroToOne)
{
    const auto ease = compat::Easings::createEase();
    EXPECT_EQ (ease (0.0f), 0.0f);
    EXPECT_EQ (ease (1.0f), 1.0f);
    EXPECT_NEAR (ease (0.5f), 0.8024, 1.0e-3) << "the cubic Bezier (0.25, 0.1, 0.25, 1) at half time";

    auto previous = 0.0f;
    // Stepping t from 0.001 to 1 in 1000 steps, each eased value must be at least the one before
    // it.
    for (int i = 1; i <= 1000; ++i)
    {
        const auto value = ease ((float) i / 1000.0f);
        ASSERT_GE (value, previous) << i;
        previous = value;
    }

    // Control points on the diagonal give the identity curve, so 0.3 maps to 0.3.
    const auto linear = compat::Easings::createCubicBezier (0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR (linear (0.3f), 0.3f, 1.0e-5f);
}

TEST (AnimatorSet, RunsItsStagesOneAfterTheOther)
{
    Recorded first (ValueAnimatorBuilder().withDurationMs (100.0));
    Recorded second (ValueAnimatorBuilder().withDurationMs (50.0));
    Recorded beside (ValueAnimatorBuilder().withDurationMs (20.0));

    EXPECT_TRUE (compat::AnimatorSetBuilder().isEmpty());

    compat::AnimatorSetBuilder builder (first.animator);
    // first and beside form one stage lasting the longer of 100 and 20 ms, followed by second's 50
    // ms, for 150 in all.
    builder.togetherWith (beside.animator).followedBy (second.animator);
    const auto set = builder.build();
    EXPECT_EQ (set.getDurationMs(), 150.0);

    set.start();
    set.update (0.0);
    set.update (60.0);
    // At 60 ms the 20 ms animator beside its partner has finished, but second has not begun
    // because the stage lasts until 100.
    EXPECT_EQ (beside.completions, 1);
    EXPECT_TRUE (second.values.empty()) << "the second stage waits for the whole first stage";

    EXPECT_EQ (set.update (100.0), Animator::Status::inProgress);
    EXPECT_EQ (second.values, std::vector<float> ({0.0f})) << "and starts at the time the first one ended";
    EXPECT_EQ (set.update (150.0), Animator::Status::finished);
    EXPECT_EQ (first.completions, 1);
    EXPECT_EQ (second.completions, 1);
}

TEST (AnimatorUpdater, HoldsItsAnimatorsWeakly)
{
    compat::AnimatorUpdater updater;
    auto token = std::make_shared<int> (0);
    {
        // The callback holds a copy of token, so token's use count shows whether the animator
        // still exists.
        auto animator = ValueAnimatorBuilder().withValueChangedCallback ([token] (float) { ++*token; }).build();
        updater.addAnimator (animator);
        updater.addAnimator (animator);
        animator.start();
        updater.update (0.0);
        // Adding the same animator twice registers it once, so one update gives one call.
        EXPECT_EQ (*token, 1) << "registered once";
    }
    EXPECT_EQ (token.use_count(), 1) << "the updater does not keep the animator alive";
    // The animator is gone by now, and this update must skip it without calling anything.
    updater.update (10.0);

    // An idle registered animator stays registered and runs once it is started.
    Recorded pending;
    updater.addAnimator (pending.animator);
    updater.update (20.0);
    EXPECT_TRUE (pending.values.empty());
    pending.animator.start();
    updater.update (30.0);
    // Started at 30, the default 300 ms runs out at 330, so there are exactly two values, 0 and 1.
    updater.update (330.0);
    EXPECT_EQ (pending.values, std::vector<float> ({0.0f, 1.0f}));

    Recorded removed;
    updater.addAnimator (removed.animator);
    updater.removeAnimator (removed.animator);
    removed.animator.start();
    updater.update (400.0);
    // Once removed, a started animator gets no updates.
    EXPECT_TRUE (removed.values.empty());
}

TEST (AnimatorUpdater, VBlankUpdaterReadsTheReplaceableClock)
{
    double now = 500.0;
    // The override replaces the clock with a read of now for the rest of this scope; update() with
    // no argument takes its time from it.
    const compat::AnimationClock::ScopedOverride clock ([&now] { return now; });
    EXPECT_EQ (compat::AnimationClock::now(), 500.0);

    juce::Component component;
    compat::VBlankAnimatorUpdater updater (&component);
    Recorded r (ValueAnimatorBuilder().withDurationMs (200.0));
    updater.addAnimator (r.animator);
    r.animator.start();

    updater.update();
    now = 700.0;
    // The updates read 500 and then 700, which covers the full 200 ms, so the values go from 0
    // straight to 1.
    updater.update();
    EXPECT_EQ (r.values, std::vector<float> ({0.0f, 1.0f}));
}
