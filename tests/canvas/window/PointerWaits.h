#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestraTest
{
/** Waits for the pointer actions a ScreenDriver sent through the X server to reach this process's
    windows. Each runs the message loop until the state holds (with a generous limit), then until
    everything posted meanwhile has been dispatched; false on a time-out. Message thread only. */

/** Until the windows have had the pointer arrive at the screen position. */
bool waitForPointerAt (juce::Point<int> screenPosition);

/** Until a press later than `lastPressBefore` (the main mouse source's last press time, read
    before the action) and its release have been handled. */
bool waitForPressAndRelease (juce::Time lastPressBefore);

/** The main mouse source's last press time, to pass to waitForPressAndRelease. */
juce::Time lastPressTime();
} // namespace KestraTest
