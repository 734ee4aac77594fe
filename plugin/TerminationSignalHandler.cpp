/*
 * Compiled only on Linux and BSD; turns termination signals into a quit request on the message
 * thread through a pipe. The handler writes one byte to the non-blocking write end, and the event
 * loop's callback on the read end drains it and calls systemRequestedQuit. The write end sits in a
 * file-scope atomic so the static handler can reach it.
 */
#include "plugin/TerminationSignalHandler.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Tessavon
{
namespace
{
// The write end the signal handler reaches: a plain int, read with no lock.
std::atomic<int> requestWriteEnd{-1};
} // namespace

TerminationSignalHandler::TerminationSignalHandler()
{
    int ends[2];

    // If the pipe cannot be made, no handler is installed and readEnd stays -1, so the destructor
    // restores nothing and closes nothing.
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    // Stored before the handlers are installed, so a signal arriving at once already finds the
    // write end.
    requestWriteEnd.store (ends[1]);
    juce::LinuxEventLoop::registerFdCallback (readEnd, &TerminationSignalHandler::readRequests);

    struct sigaction action
    {
    };
    action.sa_handler = &TerminationSignalHandler::handleSignal;
    sigemptyset (&action.sa_mask);
    // System calls the signal interrupts are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;

    // Each old action is kept in previous and each success recorded, so only actions actually
    // replaced are restored.
    for (size_t i = 0; i < std::size (signals); ++i)
        installed[i] = ::sigaction (signals[i], &action, &previous[i]) == 0;
}

TerminationSignalHandler::~TerminationSignalHandler()
{
    for (size_t i = 0; i < std::size (signals); ++i)
        if (installed[i])
            ::sigaction (signals[i], &previous[i], nullptr);

    if (readEnd < 0)
        return;

    // Unregistered before the ends are closed; the exchange makes later handler runs find -1 and
    // skip the write.
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (requestWriteEnd.exchange (-1));
    ::close (readEnd);
}

void TerminationSignalHandler::handleSignal (int)
{
    // Only what is safe in a signal handler: one write, errno kept for the interrupted code.
    const auto savedErrno = errno;

    if (const auto fd = requestWriteEnd.load(); fd >= 0)
    {
        const char request = 1;
        // When the pipe is full the non-blocking write fails, which loses nothing since a request
        // is already waiting.
        [[maybe_unused]] const auto written = ::write (fd, &request, 1);
    }

    errno = savedErrno;
}

void TerminationSignalHandler::readRequests (int fd)
{
    char requests[16];

    // Drains every waiting byte until the read fails on the empty non-blocking pipe, so a burst of
    // signals gives one quit request per wake-up.
    while (::read (fd, requests, sizeof (requests)) > 0)
    {
    }

    // Outside a JUCE application the bytes are consumed and nothing else happens.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}
} // namespace Tessavon
#endif
