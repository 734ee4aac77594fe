#pragma once

struct _XDisplay;

namespace HostedBench
{
/** The host's own connection to the display, as a host with its windows open holds one while it
    runs. Without it, the display server (Xvfb) resets when the scan's instance closes the plug-in's
    connection, and the next instance would wait for the reset. Does nothing without a display. */
class HostDisplayConnection
{
public:
    HostDisplayConnection();
    ~HostDisplayConnection();

    HostDisplayConnection (const HostDisplayConnection&) = delete;
    HostDisplayConnection& operator= (const HostDisplayConnection&) = delete;

private:
    _XDisplay* display = nullptr;
};
} // namespace HostedBench
