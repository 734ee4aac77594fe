#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace KestraTest
{
/** Where a mapped top-level window of that title lies on the X server's screen now (another
    process's window included), or nothing. A window that goes away while the screen is read is
    passed over. A hosted plug-in's alerts are windows of their own, titled as the alert. */
std::optional<juce::Rectangle<int>> findTopLevelWindow (const juce::String& title);

/** Whether a top-level window of that title is mapped on the X server now. */
bool isWindowShowing (const juce::String& title);

/** Runs the message loop until such a window shows; whether it does. */
bool waitForWindow (const juce::String& title, int timeoutMs = 5000);
} // namespace KestraTest
