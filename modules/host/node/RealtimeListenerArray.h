#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Tessavon::FxRack
{
/** A listener array changed on the message thread and walked on any thread without a lock.

    Walkers read an immutable snapshot; add and remove publish a new one and free the old one
    once no walk can still see it, so a listener removed here is never called afterwards. A change
    made from inside a walk on the same thread keeps the old snapshot until a later change. */
template <typename ListenerClass>
class RealtimeListenerArray
{
public:
    RealtimeListenerArray() = default;
    ~RealtimeListenerArray() { delete current.load(); }

    RealtimeListenerArray (const RealtimeListenerArray&) = delete;
    RealtimeListenerArray& operator= (const RealtimeListenerArray&) = delete;

    /** Adds a listener once; null and listeners already present are ignored. Returns true when added. */
    bool add (ListenerClass* listener)
    {
        if (listener == nullptr || contains (listener))
            return false;

        auto next = copyCurrent();
        next.push_back (listener);
        publish (std::move (next));
        return true;
    }

    void remove (ListenerClass* listener)
    {
        if (!contains (listener))
            return;

        auto next = copyCurrent();
        next.erase (std::remove (next.begin(), next.end(), listener), next.end());
        publish (std::move (next));
    }

    bool contains (ListenerClass* listener) const
    {
        const auto* snapshot = current.load();
        return snapshot != nullptr && std::find (snapshot->begin(), snapshot->end(), listener) != snapshot->end();
    }

    /** Calls the function with each listener in the order added; allocates nothing. */
    template <typename Callback>
    void call (Callback&& callback) const
    {
        walkers.fetch_add (1);
        ++walkDepth();

        if (const auto* snapshot = current.load())
            for (auto* listener : *snapshot)
                callback (*listener);

        --walkDepth();
        walkers.fetch_sub (1);
    }

private:
    using Snapshot = std::vector<ListenerClass*>;

    static int& walkDepth() noexcept
    {
        thread_local int depth = 0;
        return depth;
    }

    Snapshot copyCurrent() const
    {
        const auto* snapshot = current.load();
        return snapshot != nullptr ? *snapshot : Snapshot{};
    }

    void publish (Snapshot next)
    {
        std::unique_ptr<Snapshot> old (current.exchange (new Snapshot (std::move (next))));

        if (walkDepth() > 0)
        {
            retired.push_back (std::move (old));
            return;
        }

        while (walkers.load() != 0)
            std::this_thread::yield();

        retired.clear();
    }

    std::atomic<Snapshot*> current{nullptr};
    mutable std::atomic<int> walkers{0};
    std::vector<std::unique_ptr<Snapshot>> retired;
};
} // namespace Tessavon::FxRack
