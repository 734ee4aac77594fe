#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Mavrel
{
/** The optional function that a property record carries and that the property inspector runs
    when the property is edited, with the flags that place it around the inspector's own step. */
struct CustomValueFunction
{
    /** Runs the inspector's own step (`done`, may be empty) before and/or after the function as the
        flags say; with `async` the function is posted to the message thread with copies of itself
        and the value, so it runs after this call has returned, also when its caller is gone.
        Without a function only the step runs. Message thread only. */
    void process (const juce::var& value, const std::function<void()>& done) const;

    std::function<void (const juce::var&)> function;
    bool callBefore = true;
    bool callAfter = false;
    bool async = false;
};
} // namespace Mavrel
