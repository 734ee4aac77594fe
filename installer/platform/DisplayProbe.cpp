#include "installer/platform/DisplayProbe.h"

#if !JUCE_WINDOWS
#include <cstdlib>

#include <dlfcn.h>
#endif

namespace ZibWorks
{
juce::String DisplayProbe::findProblem()
{
#if JUCE_WINDOWS
    return {};
#else
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || name[0] == 0)
        return "DISPLAY is not set";

    // Loaded as JUCE loads it, so that the program needs no more of X11 than JUCE does; it stays
    // loaded for JUCE.
    auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
        return "the X11 library libX11.so.6 is missing";

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    const auto open = reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay> (::dlsym (library, "XCloseDisplay"));
    juce::String problem;

    if (open == nullptr || close == nullptr)
        problem = "the X11 library libX11.so.6 cannot open a display";
    else if (auto* display = open (name); display == nullptr)
        problem = "no display answers at DISPLAY=" + juce::String::fromUTF8 (name);
    else
        close (display);

    return problem;
#endif
}
} // namespace ZibWorks
