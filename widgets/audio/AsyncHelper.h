#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace QZ
{
/** Calls one function on the message thread after it was triggered. Triggers made while a call is
    pending merge into that call; without a function nothing happens; destroying the helper cancels
    a pending call.

    Threads: trigger from any thread; the function runs on the message thread. Set the function
    before the first trigger. */
class AsyncHelper : private juce::AsyncUpdater
{
public:
    AsyncHelper() = default;
    explicit AsyncHelper (std::function<void()> function)
        : callback (std::move (function))
    {
    }

    ~AsyncHelper() override { cancelPendingUpdate(); }

    void setFunction (std::function<void()> function) { callback = std::move (function); }

    void trigger() { triggerAsyncUpdate(); }
    void cancel() { cancelPendingUpdate(); }
    bool isPending() const noexcept { return isUpdatePending(); }

    /** Runs a pending call now, on the message thread. */
    void flush() { handleUpdateNowIfNeeded(); }

private:
    void handleAsyncUpdate() override
    {
        if (callback)
            callback();
    }

    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (AsyncHelper)
};
} // namespace QZ
