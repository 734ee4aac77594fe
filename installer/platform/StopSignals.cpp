/*
 * Catches SIGINT, SIGTERM and SIGHUP and keeps only the first of them as the stop request, in one
 * atomic integer. On Windows every call does nothing and getRequest() is always empty.
 */
#include "installer/platform/StopSignals.h"

#include <atomic>

#if !JUCE_WINDOWS
#include <csignal>
#endif

namespace ZibWorks
{
namespace
{
std::atomic<int> requestingSignal{0};

#if !JUCE_WINDOWS
constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset (&set);

    for (const auto signal : stopSignals)
        sigaddset (&set, signal);

    return set;
}

extern "C" void keepFirstStopSignal (int signal)
{
    auto none = 0;
    // Changes the value only while it is still 0, so the first signal is kept; setting an atomic
    // is all a handler may do here.
    requestingSignal.compare_exchange_strong (none, signal);
}
#endif
} // namespace

void StopSignals::hold()
{
#if !JUCE_WINDOWS
    const auto set = stopSignalSet();
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
#endif
}

void StopSignals::listen()
{
#if !JUCE_WINDOWS
    struct sigaction action = {};
    action.sa_handler = keepFirstStopSignal;
    // SA_RESTART restarts system calls the signal interrupted, and a full sa_mask blocks the other
    // signals while the handler runs.
    action.sa_flags = SA_RESTART;
    sigfillset (&action.sa_mask);

    for (const auto signal : stopSignals)
        sigaction (signal, &action, nullptr);

    const auto set = stopSignalSet();
    pthread_sigmask (SIG_UNBLOCK, &set, nullptr);
#endif
}

juce::String StopSignals::getRequest()
{
#if !JUCE_WINDOWS
    // 0, or any other number, gives the empty text.
    switch (requestingSignal.load())
    {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            break;
    }
#endif

    return {};
}
} // namespace ZibWorks
