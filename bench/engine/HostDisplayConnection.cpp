/*
 * Opens a display connection only when DISPLAY is set, and closes it on destruction if one was
 * opened.
 */
#include "HostDisplayConnection.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace HostedBench
{
HostDisplayConnection::HostDisplayConnection()
{
    if (std::getenv ("DISPLAY") != nullptr)
        display = XOpenDisplay (nullptr);
}

HostDisplayConnection::~HostDisplayConnection()
{
    if (display != nullptr)
        XCloseDisplay (display);
}
} // namespace HostedBench
