#pragma once

#include <vector>

namespace Tessavon
{
/** Decides, block by block, which parallel stages of a render sequence hand their jobs to the
    workers: a stage does when that ends its block sooner than rendering it all on the audio
    thread, from the mean time each member takes and the mean time a worker takes to start a job
    handed over. Every stage uses the workers for the first blocks after a reset and once in a
    while later, so that the hand-over stays measured.

    Members are numbered by the caller. A member's time is noted where it runs (a worker or the
    audio thread), and read by the audio thread only after that run has finished. Allocates only
    in reset and addMember. */
class ParallelStagePlan
{
public:
    void reset();

    /** Adds a member to the last stage, or to a new one; returns the member's number. Jobs may go
        to a worker, other members render on the audio thread. */
    int addMember (bool newStage, bool job);

    int getNumStages() const noexcept { return (int) stages.size(); }
    int getStageOf (int member) const noexcept { return members[(size_t) member].stage; }

    /** Where the member ran: how long its block took. */
    void noteRenderTime (int member, double seconds) noexcept;

    /** Audio thread: how long a worker took to start a job after it was handed over. */
    void noteHandOver (double seconds) noexcept;

    /** Audio thread, at the start of each block; with alwaysUseWorkers, every stage that has jobs
        hands them to the workers. */
    void startBlock (bool alwaysUseWorkers) noexcept;

    bool usesWorkers (int stage) const noexcept { return stage >= 0 && stages[(size_t) stage].useWorkers; }

    /** Blocks after a reset in which every stage uses the workers, and how often a stage that does
        not uses them all the same. */
    static constexpr long long warmUpBlocks = 8, probeInterval = 256;

private:
    struct Mean
    {
        double value = 0.0;
        bool known = false;

        void add (double sample) noexcept;
    };

    struct Member
    {
        int stage = 0;
        bool job = false;
        Mean renderTime;
    };

    struct Stage
    {
        bool hasJobs = false, useWorkers = true;
    };

    bool paysToUseWorkers (int stage) const noexcept;

    std::vector<Member> members;
    std::vector<Stage> stages;
    Mean handOver;
    long long blocks = 0;
};
} // namespace Tessavon
