/*
 * Checks a listener array that holds each non-null listener once, calls them in the order they
 * were added, and allows removal during a walk. In the second test one thread walks the array
 * without pause while the main thread adds and removes new listeners, and any call that lands
 * after a removal is counted.
 */
#include "modules/host/node/RealtimeListenerArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Tessavon::FxRack::RealtimeListenerArray;

namespace
{
// Counts every call, and separately counts calls that arrive after the test has set removed.
struct CountingListener
{
    std::atomic<int> calls{0};
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};

    void hear()
    {
        ++calls;

        // removed is set only after remove has returned, so any call counted here arrived after
        // the listener left the array.
        if (removed)
            ++callsAfterRemoval;
    }
};
} // namespace

TEST (RealtimeListenerArray, AddsOnceAndCallsInOrder)
{
    RealtimeListenerArray<CountingListener> array;
    CountingListener a, b;
    EXPECT_TRUE (array.add (&a));
    EXPECT_FALSE (array.add (&a));
    EXPECT_FALSE (array.add (nullptr));
    EXPECT_TRUE (array.add (&b));

    std::vector<CountingListener*> order;
    array.call ([&] (CountingListener& l) { order.push_back (&l); });
    EXPECT_EQ (order, (std::vector<CountingListener*>{&a, &b}));

    // Removing from inside a walk on the same thread neither waits forever nor breaks the walk.
    array.call ([&] (CountingListener& l) { array.remove (&l); });
    EXPECT_FALSE (array.contains (&a));
    EXPECT_FALSE (array.contains (&b));
}

TEST (RealtimeListenerArray, ARemovedListenerIsNeverCalledWhileAnotherThreadWalks)
{
    RealtimeListenerArray<CountingListener> array;
    std::vector<std::unique_ptr<CountingListener>> listeners;
    std::atomic<bool> stop{false};

    std::thread walker (
        [&]
        {
            while (!stop)
                array.call ([] (CountingListener& l) { l.hear(); });
        });

    // 2000 add/remove pairs give the walker many chances to overlap one of them.
    for (int round = 0; round < 2000; ++round)
    {
        auto listener = std::make_unique<CountingListener>();
        array.add (listener.get());
        array.remove (listener.get());
        listener->removed = true;
        // Listeners stay alive until the walker stops, so a late call is counted rather than
        // touching freed memory.
        listeners.push_back (std::move (listener));
    }

    stop = true;
    walker.join();

    for (const auto& l : listeners)
        ASSERT_EQ (l->callsAfterRemoval, 0);
}
