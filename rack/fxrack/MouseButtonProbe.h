#pragma once

namespace Tessavon::FxRack
{
/** Asks the window system whether a mouse button is held anywhere on the display, without making
    JUCE's Desktop (which on Linux starts a settings process on its first use). Message thread. */
class MouseButtonProbe
{
public:
    /** False without a display. */
    static bool isAnyButtonDown();
};
} // namespace Tessavon::FxRack
