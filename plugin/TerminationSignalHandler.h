#pragma once

#include <csignal>
#include <iterator>

namespace Tessavon
{
/** Makes SIGINT (Ctrl-C in a terminal), SIGTERM (what session managers send) and SIGHUP (a closed
    terminal) end the Standalone as a quit request of the system does: the application's
    `systemRequestedQuit` runs on the message thread, which saves the plug-in's state and the
    settings before it quits. The signal handler only writes to a pipe that the message loop
    watches. Message thread: constructed and destroyed there (or after the message loop is gone);
    the handlers that were there before come back on destruction. Linux and BSD only. */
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

    static constexpr int signals[] = {SIGINT, SIGHUP, SIGTERM};

    int readEnd = -1;
    struct sigaction previous[std::size (signals)]{};
    bool installed[std::size (signals)]{};
};
} // namespace Tessavon
