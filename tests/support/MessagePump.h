#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace KestraTest
{
/** Runs the message loop of the calling (message) thread until the condition holds or the
    time-out passes. Returns the condition's last result. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop until every message posted before the call has been dispatched (or the
    time-out passes); false on a time-out. */
bool flushMessages (int timeoutMs = 5000);

/** Runs the message loop for the given time, dispatching whatever is posted meanwhile. */
void pumpMessagesFor (int milliseconds);
} // namespace KestraTest
