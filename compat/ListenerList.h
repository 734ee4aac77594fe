#pragma once

// Stands in for JUCE 8's juce::ListenerList (juce_ListenerList.h), which calls its listeners
// in the order they were added; JUCE 7.0.5's calls them last first.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace compat
{
/** A list of listeners called in the order they were added. A listener removed during a call
    is not called afterwards, one added during a call is not called in that call, and the list
    may be deleted by one of its callbacks. With the default lock it is for use on one thread;
    with a real (recursive) lock such as juce::CriticalSection it may be used from several
    threads, and then it must not be deleted by its own callbacks. */
template <typename ListenerClass, typename LockType = juce::DummyCriticalSection>
class ListenerList
{
public:
    ListenerList() = default;
    ListenerList (const ListenerList&) = delete;
    ListenerList& operator= (const ListenerList&) = delete;

    ~ListenerList()
    {
        for (auto* iteration : iterations)
            iteration->listAlive = false;
    }

    /** Adds a listener once; null and listeners already there are ignored. */
    void add (ListenerClass* listener)
    {
        const ScopedLock sl (lock);
        if (listener != nullptr && !contains (listener))
            listeners.push_back (listener);
    }

    void remove (ListenerClass* listener)
    {
        const ScopedLock sl (lock);
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        const auto index = (size_t) std::distance (listeners.begin(), found);
        listeners.erase (found);

        for (auto* iteration : iterations)
        {
            if (index < iteration->next)
                --iteration->next;

            if (index < iteration->end)
                --iteration->end;
        }
    }

    bool contains (ListenerClass* listener) const noexcept
    {
        const ScopedLock sl (lock);
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    int size() const noexcept
    {
        const ScopedLock sl (lock);
        return (int) listeners.size();
    }

    bool isEmpty() const noexcept { return size() == 0; }

    void clear()
    {
        const ScopedLock sl (lock);
        while (!listeners.empty())
            remove (listeners.back());
    }

    /** Calls the callback with every listener, first added first. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        const ScopedLock sl (lock);
        Iteration iteration{0, listeners.size(), true};
        iterations.push_back (&iteration);

        while (iteration.listAlive && iteration.next < iteration.end)
        {
            auto* listener = listeners[iteration.next++];
            callback (*listener);
        }

        if (iteration.listAlive)
            iterations.erase (std::find (iterations.begin(), iterations.end(), &iteration));
    }

private:
    using ScopedLock = typename LockType::ScopedLockType;

    struct Iteration
    {
        size_t next, end;
        bool listAlive;
    };

    std::vector<ListenerClass*> listeners;
    std::vector<Iteration*> iterations;
    mutable LockType lock;
};
} // namespace compat
