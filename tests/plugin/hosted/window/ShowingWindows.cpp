/*
 * Tells whether a top-level window with a given title is viewable on the X server now, and can
 * wait for one while the message loop runs. Each check opens and closes its own display
 * connection. Only the direct children of the root window are looked at. The title comes from
 * _NET_WM_NAME, falling back to WM_NAME when that is empty.
 */
#include "plugin/hosted/window/ShowingWindows.h"
#include "support/MessagePump.h"

#include <X11/Xlib.h>

namespace KestraTest
{
namespace
{
/** An 8-bit text property of the window (UTF-8 or Latin-1, which agree on the titles looked for). */
juce::String textProperty (::Display* display, ::Window window, const char* name)
{
    ::Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    juce::String text;

    // Xlib counts the length in 32-bit units, so up to 4096 bytes are read. Only 8-bit data is
    // taken as text.
    if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1024, False, AnyPropertyType, &type,
                            &format, &items, &remaining, &data)
            == Success
        && data != nullptr && format == 8)
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) items);

    // The buffer is freed whether or not it was used.
    if (data != nullptr)
        XFree (data);

    return text;
}

juce::String titleOf (::Display* display, ::Window window)
{
    const auto title = textProperty (display, window, "_NET_WM_NAME");
    return title.isNotEmpty() ? title : textProperty (display, window, "WM_NAME");
}
} // namespace

bool isWindowShowing (const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    auto found = false;

    // If the query fails, found stays false.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            XWindowAttributes attributes;
            found = XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                    && titleOf (display, children[i]) == title;
        }
    }

    if (children != nullptr)
        XFree (children);

    XCloseDisplay (display);
    return found;
}

bool waitForWindow (const juce::String& title, int timeoutMs)
{
    // The timeout defaults to 5000 ms, as declared in the header.
    return pumpMessagesUntil ([&] { return isWindowShowing (title); }, timeoutMs);
}
} // namespace KestraTest
