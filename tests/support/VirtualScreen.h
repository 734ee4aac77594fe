#pragma once

namespace KestraTest
{
/** When a display is set (the windowed suites run on Xvfb, without a window manager), creates
    the window-manager atoms that JUCE looks up without creating and then uses unchecked
    ("WM_PROTOCOLS", "WM_STATE" and the like): without them the X server rejects the first
    window JUCE makes. Keeps one connection open until closeVirtualScreen, so that the server
    does not reset and drop them. Does nothing without a display. */
void prepareVirtualScreen();
void closeVirtualScreen();
} // namespace KestraTest
