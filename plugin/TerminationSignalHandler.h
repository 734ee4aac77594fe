#pragma once

#include <csignal>

namespace Tessavon
{
/** Makes SIGTERM, what session managers send, end the Standalone as a quit request of the system
    does: the application's `systemRequestedQuit` runs on the message thread, which saves the
    plug-in's state and the settings before it quits. The signal handler only writes to a pipe that
    the message loop watches. Message thread: constructed and destroyed there (or after the
    message loop is gone); the handler that was there before comes back on destruction. Linux and
    BSD only. */
class TerminationSignalHandler
{
public:
    TerminationSignalHandler();
    ~TerminationSignalHandler();

    TerminationSignalHandler (const TerminationSignalHandler&) = delete;
    TerminationSignalHandler& operator= (const TerminationSignalHandler&) = delete;

private:
    static void handleSignal (int);
    static void readRequests (int fd);

    int readEnd = -1;
    struct sigaction previous
    {
    };
    bool installed = false;
};
} // namespace Tessavon
