#pragma once

#include <juce_core/juce_core.h>

namespace KestraTest
{
/** Whether a top-level window of that title is mapped on the X server now (a hosted plug-in's
    alerts are windows of their own, titled as the alert). */
bool isWindowShowing (const juce::String& title);

/** Runs the message loop until such a window shows; whether it does. */
bool waitForWindow (const juce::String& title, int timeoutMs = 5000);
} // namespace KestraTest
