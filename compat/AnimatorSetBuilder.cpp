/*
 * Builds one Animator out of stages of member animators. build() copies the builder's stages into
 * a new AnimatorSet. Starting the set starts stage 0, and each update advances only the current
 * stage, moving on once all of its members report finished.
 */
#include "compat/AnimatorSetBuilder.h"

#include <algorithm>

namespace compat
{
namespace
{
class AnimatorSet : public Animator::Impl
{
public:
    explicit AnimatorSet (std::vector<std::vector<Animator>> stagesToRun)
        : stages (std::move (stagesToRun))
    {
    }

    // Sums each stage's longest member. For example, a stage of 100 ms and 200 ms animators
    // followed by one of 50 ms gives 200 + 50 = 250 ms.
    double getDurationMs() const override
    {
        auto total = 0.0;
        for (const auto& stage : stages)
        {
            auto longest = 0.0;
            for (const auto& animator : stage)
                longest = std::max (longest, animator.getDurationMs());
            total += longest;
        }
        return total;
    }

private:
    void started (double) override
    {
        current = 0;
        startCurrentStage();
    }

    bool advance (double timestampMs, double) override
    {
        while (current < stages.size())
        {
            auto allFinished = true;
            for (const auto& animator : stages[current])
                allFinished = animator.update (timestampMs) == Animator::Status::finished && allFinished;

            if (!allFinished)
                return false;

            // The next stage is started and then updated at the same time stamp in the next loop
            // pass. Members that finish at once therefore let several stages end in one update.
            ++current;
            startCurrentStage();
        }

        return true;
    }

    void startCurrentStage()
    {
        if (current < stages.size())
            for (const auto& animator : stages[current])
                animator.start();
    }

    std::vector<std::vector<Animator>> stages;
    size_t current = 0;
};
} // namespace

AnimatorSetBuilder::AnimatorSetBuilder (Animator first)
    : stages{{std::move (first)}}
{
}

AnimatorSetBuilder& AnimatorSetBuilder::togetherWith (Animator animator)
{
    if (stages.empty())
        stages.emplace_back();

    stages.back().push_back (std::move (animator));
    return *this;
}

AnimatorSetBuilder& AnimatorSetBuilder::followedBy (Animator animator)
{
    stages.push_back ({std::move (animator)});
    return *this;
}

Animator AnimatorSetBuilder::build() const
{
    return Animator (std::make_shared<AnimatorSet> (stages));
}
} // namespace compat
