/*
 * Tests the gate that lets a writer retire data only after every reader that might still see it
 * has left its read scope. A retire waits for readers on other threads. A retire made inside a
 * read scope is deferred instead and released by a later retire.
 */
#include "parameters/RealtimeReadGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Tessavon::RealtimeReadGate;

TEST (RealtimeReadGateTest, RetiredDataOutlivesTheReadersThatMaySeeIt)
{
    RealtimeReadGate gate;
    std::atomic<bool> reading{false}, release{false}, retired{false};
    auto garbage = std::make_shared<int> (42);
    std::weak_ptr<int> watch = garbage;

    std::thread reader (
        [&]
        {
            // The scope stays open until the main thread sets release, so the writer below has to
            // wait behind it.
            const RealtimeReadGate::ReadScope scope (gate);
            reading = true;

            while (!release)
                std::this_thread::yield();
        });

    while (!reading)
        std::this_thread::yield();

    std::thread writer (
        [&]
        {
            gate.retire (std::move (garbage));
            retired = true;
        });

    // Gives the writer time to finish; because retire waits for the open scope, it must still be
    // blocked afterwards.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();

    EXPECT_FALSE (watch.expired());
    EXPECT_FALSE (retired);

    release = true;
    reader.join();
    writer.join();
    EXPECT_TRUE (watch.expired());
}

TEST (RealtimeReadGateTest, RetiringFromInsideAReadDefersInsteadOfWaiting)
{
    RealtimeReadGate gate;
    auto first = std::make_shared<int> (1);
    std::weak_ptr<int> watchFirst = first;

    {
        const RealtimeReadGate::ReadScope scope (gate);
        // Waiting here would block on this thread's own scope, so waitForReaders reports false
        // instead.
        EXPECT_FALSE (gate.waitForReaders());
        gate.retire (std::move (first));
        EXPECT_FALSE (watchFirst.expired());
    }

    // A retire outside any scope also releases the item deferred earlier.
    gate.retire (std::make_shared<int> (2));
    EXPECT_TRUE (watchFirst.expired());
    EXPECT_TRUE (gate.waitForReaders());
}
