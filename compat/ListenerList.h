#pragma once

// Stands in for JUCE 8's juce::ListenerList (juce_ListenerList.h), which calls its listeners
// in the order they were added; JUCE 7.0.5's calls them last first.

#include <algorithm>
#include <vector>

namespace compat
{
/** A list of listeners called in the order they were added. A listener removed during a call
    is not called afterwards, one added during a call is not called in that call, and the list
    may be deleted by one of its callbacks. For use on one thread. */
template <typename ListenerClass>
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
        if (listener != nullptr && !contains (listener))
            listeners.push_back (listener);
    }

    void remove (ListenerClass* listener)
    {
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
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    int size() const noexcept { return (int) listeners.size(); }
    bool isEmpty() const noexcept { return listeners.empty(); }
    void clear()
    {
        while (!listeners.empty())
            remove (listeners.back());
    }

    /** Calls the callback with every listener, first added first. */
    template <typename Callback>
    void call (Callback&& callback)
    {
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
    struct Iteration
    {
        size_t next, end;
        bool listAlive;
    };

    std::vector<ListenerClass*> listeners;
    std::vector<Iteration*> iterations;
};
} // namespace compat
