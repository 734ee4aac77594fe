#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace ZibPresetMenu
{
/** Listeners called in the order they were added, under one recursive lock per round.

    A listener may remove itself (or others) during a call: removed entries are skipped
    for the rest of the round and dropped once the outermost round has finished.
*/
template <typename ListenerType>
class ForwardListenerList
{
public:
    /** Adds the listener unless it is null or already there; returns true when it was added. */
    bool add (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);

        if (listener == nullptr || contains (listener))
            return false;

        listeners.push_back (listener);
        return true;
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
        const auto it = std::find (listeners.begin(), listeners.end(), listener);

        if (it == listeners.end())
            return;

        if (callDepth > 0)
            *it = nullptr;
        else
            listeners.erase (it);
    }

    bool contains (ListenerType* listener) const
    {
        const juce::ScopedLock sl (lock);
        return listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    bool isEmpty() const
    {
        const juce::ScopedLock sl (lock);
        return std::all_of (listeners.begin(), listeners.end(), [] (auto* l) { return l == nullptr; });
    }

    template <typename Callback>
    void call (Callback&& callback)
    {
        const juce::ScopedLock sl (lock);
        ++callDepth;

        for (size_t i = 0; i < listeners.size(); ++i)
            if (auto* listener = listeners[i])
                callback (*listener);

        if (--callDepth == 0)
            listeners.erase (std::remove (listeners.begin(), listeners.end(), nullptr), listeners.end());
    }

private:
    juce::CriticalSection lock;
    std::vector<ListenerType*> listeners;
    int callDepth = 0;
};
} // namespace ZibPresetMenu
