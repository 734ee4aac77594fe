#include "support/TopLevelWindows.h"
#include "support/MessagePump.h"

#include <X11/Xlib.h>

namespace KestraTest
{
namespace
{
/** Ignores the X errors of the calls made while it lives (a window of another client may be
    destroyed between the listing and the reading of its attributes, and Xlib's default handler
    ends the process for that), then puts the previous handler back. */
class IgnoredXErrors
{
public:
    explicit IgnoredXErrors (::Display* d)
        : display (d)
        , previous (XSetErrorHandler (ignore))
    {
    }

    ~IgnoredXErrors()
    {
        XSync (display, False);
        XSetErrorHandler (previous);
    }

private:
    static int ignore (::Display*, XErrorEvent*) { return 0; }

    ::Display* display;
    XErrorHandler previous;
};

/** An 8-bit text property of the window (UTF-8 or Latin-1, which agree on the titles looked for). */
juce::String textProperty (::Display* display, ::Window window, const char* name)
{
    ::Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    juce::String text;

    if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1024, False, AnyPropertyType, &type,
                            &format, &items, &remaining, &data)
            == Success
        && data != nullptr && format == 8)
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) items);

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

std::optional<juce::Rectangle<int>> findTopLevelWindow (const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return std::nullopt;

    std::optional<juce::Rectangle<int>> found;

    {
        const IgnoredXErrors ignoredErrors (display);
        const auto rootWindow = DefaultRootWindow (display);
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, rootWindow, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && !found; ++i)
            {
                XWindowAttributes attributes;
                int x = 0, y = 0;
                ::Window child = 0;

                if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                    && titleOf (display, children[i]) == title
                    && XTranslateCoordinates (display, children[i], rootWindow, 0, 0, &x, &y, &child) != 0)
                    found = juce::Rectangle<int> (x, y, attributes.width, attributes.height);
            }
        }

        if (children != nullptr)
            XFree (children);
    }

    XCloseDisplay (display);
    return found;
}

bool isWindowShowing (const juce::String& title)
{
    return findTopLevelWindow (title).has_value();
}

bool waitForWindow (const juce::String& title, int timeoutMs)
{
    return pumpMessagesUntil ([&] { return isWindowShowing (title); }, timeoutMs);
}
} // namespace KestraTest
