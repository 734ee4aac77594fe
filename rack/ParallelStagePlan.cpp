#include "rack/ParallelStagePlan.h"

#include <algorithm>

namespace Tessavon
{
void ParallelStagePlan::Mean::add (double sample) noexcept
{
    // An eighth of the way towards each new time; the first sets it.
    value = known ? value + (sample - value) * 0.125 : sample;
    known = true;
}

void ParallelStagePlan::reset()
{
    members.clear();
    stages.clear();
    handOver = {};
    blocks = 0;
}

int ParallelStagePlan::addMember (bool newStage, bool job)
{
    if (newStage || stages.empty())
        stages.emplace_back();

    stages.back().hasJobs = stages.back().hasJobs || job;
    members.push_back ({(int) stages.size() - 1, job, {}});
    return (int) members.size() - 1;
}

void ParallelStagePlan::noteRenderTime (int member, double seconds) noexcept
{
    members[(size_t) member].renderTime.add (seconds);
}

void ParallelStagePlan::noteHandOver (double seconds) noexcept
{
    handOver.add (seconds);
}

void ParallelStagePlan::startBlock (bool alwaysUseWorkers) noexcept
{
    ++blocks;
    const auto probe = blocks <= warmUpBlocks || blocks % probeInterval == 0 || !handOver.known;

    for (size_t s = 0; s < stages.size(); ++s)
        stages[s].useWorkers = stages[s].hasJobs && (alwaysUseWorkers || probe || paysToUseWorkers ((int) s));
}

bool ParallelStagePlan::paysToUseWorkers (int stage) const noexcept
{
    // Inline, the audio thread renders every member; with the workers, its own share or the
    // longest job after its hand-over, whichever ends last.
    auto own = 0.0, jobs = 0.0, longestJob = 0.0;

    for (const auto& member : members)
    {
        if (member.stage != stage)
            continue;

        if (!member.renderTime.known)
            return true;

        const auto time = member.renderTime.value;

        if (member.job)
        {
            jobs += time;
            longestJob = std::max (longestJob, time);
        }
        else
        {
            own += time;
        }
    }

    return std::max (own, longestJob + handOver.value) < own + jobs;
}
} // namespace Tessavon
