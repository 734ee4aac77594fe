/*
 * Tests the compat ListenerList. Calls run in order of adding, and duplicates are ignored. The
 * list copes with listeners added or removed during a call and with being deleted by a callback.
 * In its locked form it also copes with another thread changing it during calls. Listener records
 * its id in a shared vector and may run an extra action, which is how each test changes the list
 * mid-call.
 */
#include "compat/ListenerList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
struct Listener
{
    Listener (int listenerId, std::vector<int>& callList)
        : id (listenerId)
        , calls (&callList)
    {
    }

    int id;
    std::vector<int>* calls;
    // An optional action run after recording, used to change or delete the list from inside a
    // call.
    std::function<void()> onCall;

    void called()
    {
        calls->push_back (id);

        if (onCall)
            onCall();
    }
};
} // namespace

TEST (ListenerListTest, CallsInOrderOfAddingAndCopesWithChangesDuringACall)
{
    std::vector<int> calls;
    Listener a{1, calls}, b{2, calls}, c{3, calls}, d{4, calls};
    compat::ListenerList<Listener> list;

    for (auto* l : {&a, &b, &c, &a})
        list.add (l);

    // Adding a twice keeps a single entry, so three listeners are each called once.
    EXPECT_EQ (list.size(), 3);
    list.call ([] (Listener& l) { l.called(); });
    EXPECT_THAT (calls, ::testing::ElementsAre (1, 2, 3));

    // a removes b and c, and adds d: neither b, c nor d is called this time.
    calls.clear();
    a.onCall = [&]
    {
        list.remove (&b);
        list.remove (&c);
        list.add (&d);
    };
    list.call ([] (Listener& l) { l.called(); });
    EXPECT_THAT (calls, ::testing::ElementsAre (1));

    // d removes a, which was called before it: d still runs once.
    calls.clear();
    a.onCall = nullptr;
    d.onCall = [&] { list.remove (&a); };
    list.call ([] (Listener& l) { l.called(); });
    EXPECT_THAT (calls, ::testing::ElementsAre (1, 4));
    EXPECT_FALSE (list.contains (&a));
}

TEST (ListenerListTest, MayBeDeletedByACallback)
{
    std::vector<int> calls;
    auto list = std::make_unique<compat::ListenerList<Listener>>();
    Listener a{1, calls}, b{2, calls};
    a.onCall = [&] { list.reset(); };
    list->add (&a);
    list->add (&b);

    list->call ([] (Listener& l) { l.called(); });
    EXPECT_THAT (calls, ::testing::ElementsAre (1));
    // The call stops after a's callback deletes the list, so b is never reached.
    EXPECT_EQ (list, nullptr);
}

TEST (ListenerListTest, LockedListTakesChangesFromOtherThreadsDuringCalls)
{
    std::vector<int> calls;
    Listener a{1, calls}, b{2, calls};
    // The CriticalSection form locks, which lets the other thread add and remove during calls.
    compat::ListenerList<Listener, juce::CriticalSection> list;
    list.add (&a);

    std::atomic<bool> stop{false};
    std::thread other (
        [&]
        {
            while (!stop)
            {
                list.add (&b);
                list.remove (&b);
            }
        });

    int seen = 0;
    for (int i = 0; i < 2000; ++i)
        list.call ([&seen] (Listener& l) { seen += l.id == 1 ? 1 : 0; });

    stop = true;
    other.join();
    // All 2000 calls reach a whatever b's churn, since only a's calls are counted; b ends removed.
    EXPECT_EQ (seen, 2000);
    EXPECT_EQ (list.size(), 1);
}
