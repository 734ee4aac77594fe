#include "rack/ParallelStagePlan.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Tessavon::ParallelStagePlan;

namespace ParallelStagePlanTests
{
namespace
{
constexpr double us = 1.0e-6;

/** A plan of one stage, its members' times noted, past its warm-up. */
struct PlanCase
{
    const char* what;
    std::vector<double> own, jobs;
    double handOver;
    bool usesWorkers;
};

void startPastWarmUp (ParallelStagePlan& plan)
{
    for (long long b = 0; b < ParallelStagePlan::warmUpBlocks; ++b)
        plan.startBlock (false);

    plan.startBlock (false);
}
} // namespace

TEST (ParallelStagePlan, AStageUsesTheWorkersOnlyWhenThatEndsItsBlockSooner)
{
    for (const auto& c : {PlanCase{"a cheap row beside a long one", {3 * us}, {60 * us}, 20 * us, false},
                          PlanCase{"two long rows", {50 * us}, {60 * us}, 20 * us, true},
                          PlanCase{"a quick hand-over", {3 * us}, {60 * us}, 1 * us, true},
                          PlanCase{"cheap jobs only", {}, {2 * us, 2 * us}, 20 * us, false},
                          PlanCase{"long jobs only", {}, {80 * us, 80 * us}, 20 * us, true},
                          PlanCase{"no jobs", {40 * us, 40 * us}, {}, 1 * us, false}})
    {
        ParallelStagePlan plan;
        std::vector<std::pair<int, double>> times;
        auto first = true;

        for (const auto time : c.own)
            times.emplace_back (plan.addMember (std::exchange (first, false), false), time);

        for (const auto time : c.jobs)
            times.emplace_back (plan.addMember (std::exchange (first, false), true), time);

        plan.noteHandOver (c.handOver);

        for (const auto& [member, time] : times)
            plan.noteRenderTime (member, time);

        startPastWarmUp (plan);
        EXPECT_EQ (plan.usesWorkers (0), c.usesWorkers) << c.what;
    }
}

TEST (ParallelStagePlan, WorkersAreUsedUntilMeasuredAndProbedNowAndThen)
{
    ParallelStagePlan plan;
    const auto own = plan.addMember (true, false);
    const auto job = plan.addMember (false, true);
    const auto otherStage = plan.addMember (true, true);
    ASSERT_EQ (plan.getNumStages(), 2);
    EXPECT_EQ (plan.getStageOf (job), 0);
    EXPECT_EQ (plan.getStageOf (otherStage), 1);
    EXPECT_FALSE (plan.usesWorkers (-1));

    // Nothing measured yet: the workers are used past the warm-up.
    startPastWarmUp (plan);
    EXPECT_TRUE (plan.usesWorkers (0));

    plan.noteHandOver (20 * us);
    plan.noteRenderTime (own, 1 * us);
    plan.noteRenderTime (job, 50 * us);
    plan.noteRenderTime (otherStage, 50 * us);

    // A cheap own share beside a long job, and a lone job: neither pays for its hand-over, and
    // both use the workers once in probeInterval blocks.
    auto probes = 0;

    for (long long block = 0; block < 2 * ParallelStagePlan::probeInterval; ++block)
    {
        plan.startBlock (false);
        EXPECT_EQ (plan.usesWorkers (1), plan.usesWorkers (0));
        probes += plan.usesWorkers (0) ? 1 : 0;
    }

    EXPECT_EQ (probes, 2);

    // Asked to, both stages use the workers in any block.
    plan.startBlock (true);
    EXPECT_TRUE (plan.usesWorkers (0));
    EXPECT_TRUE (plan.usesWorkers (1));

    // The means follow the times: a long own share brings the workers back.
    for (int i = 0; i < 64; ++i)
        plan.noteRenderTime (own, 40 * us);

    plan.startBlock (false);
    EXPECT_TRUE (plan.usesWorkers (0));

    plan.reset();
    EXPECT_EQ (plan.getNumStages(), 0);
}
} // namespace ParallelStagePlanTests
