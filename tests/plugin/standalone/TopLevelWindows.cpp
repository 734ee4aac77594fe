/*
 * Finds the on-screen rectangle of a viewable top-level window with a given title, or nothing if
 * there is none. It opens its own display connection, checks the direct children of the root in
 * order, and stops at the first one that matches. A window matches when it is viewable and its
 * title, read from _NET_WM_NAME or else WM_NAME, is equal to the one asked for. While it works, an
 * error handler that passes over X errors replaces the previous one, which is put back before
 * returning.
 */
#include "plugin/standalone/TopLevelWindows.h"

#include <X11/Xlib.h>

namespace KestraTest
{
namespace
{
/** Windows of other programs may close between the query and the reads: an error about one is
    passed over instead of ending the test process (Xlib's default handler exits). */
int ignoreXError (::Display*, XErrorEvent*)
{
    // Returning 0 lets Xlib go on as if the failed request had simply produced nothing.
    return 0;
}

juce::String titleOf (::Display* display, ::Window window)
{
    // The names are tried in order, and the first non-empty title wins.
    for (const auto* name : {"_NET_WM_NAME", "WM_NAME"})
    {
        ::Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        juce::String title;

        if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1024, False, AnyPropertyType,
                                &type, &format, &items, &remaining, &data)
                == Success
            && data != nullptr && format == 8)
            title = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) items);

        if (data != nullptr)
            XFree (data);

        if (title.isNotEmpty())
            return title;
    }

    return {};
}
} // namespace

std::optional<juce::Rectangle<int>> findTopLevelWindow (const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return std::nullopt;

    // Installed before any request is sent, and restored only after XSync. That way errors still
    // queued for this connection reach the handler that ignores them.
    auto* const previousHandler = XSetErrorHandler (ignoreXError);
    const auto rootWindow = DefaultRootWindow (display);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::optional<juce::Rectangle<int>> found;

    if (XQueryTree (display, rootWindow, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            XWindowAttributes attributes;
            int x = 0, y = 0;
            ::Window child = 0;

            // XTranslateCoordinates gives the window's origin in root coordinates. Width and
            // height come from the attributes, which exclude the border.
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                && titleOf (display, children[i]) == title
                && XTranslateCoordinates (display, children[i], rootWindow, 0, 0, &x, &y, &child) != 0)
                found = juce::Rectangle<int> (x, y, attributes.width, attributes.height);
        }
    }

    if (children != nullptr)
        XFree (children);

    // Flushes the requests and waits for their errors to be handled before the connection closes.
    XSync (display, False);
    XCloseDisplay (display);
    XSetErrorHandler (previousHandler);
    return found;
}
} // namespace KestraTest
