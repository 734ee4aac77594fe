/*
 * Keeps one X connection open for the whole test run. Over it, the window-manager atoms are
 * created and synced before any window is made, and closeVirtualScreen closes it.
 * prepareVirtualScreen does nothing when a connection is already kept, so calling it twice is
 * harmless.
 */
#include "support/VirtualScreen.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace KestraTest
{
namespace
{
Display* keptConnection = nullptr;
}

void prepareVirtualScreen()
{
    if (keptConnection != nullptr || std::getenv ("DISPLAY") == nullptr)
        return;

    keptConnection = XOpenDisplay (nullptr);
    if (keptConnection == nullptr)
        return;

    // False tells XInternAtom to create each atom that does not exist yet, not just look it up.
    for (const auto* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE"})
        XInternAtom (keptConnection, name, False);
    // XSync makes the server create the atoms before the function returns.
    XSync (keptConnection, False);
}

void closeVirtualScreen()
{
    if (keptConnection != nullptr)
        XCloseDisplay (keptConnection);
    // Resetting the pointer lets a later prepareVirtualScreen open a new connection.
    keptConnection = nullptr;
}
} // namespace KestraTest
