#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** The signals that ask the installer to stop: SIGINT, SIGTERM and SIGHUP on POSIX systems (none
    on Windows).

    hold() blocks them in the calling thread, and so in the threads it makes afterwards, so that
    none is lost or taken by another handler (JUCE installs one for SIGINT) before listen() installs
    this one and unblocks them in the calling thread. The first signal becomes the request; later
    ones are ignored. The handler only stores the signal's number, so getRequest() may be called on
    any thread.
*/
class StopSignals
{
public:
    /** Blocks the signals. The program's entry, before anything else. */
    static void hold();

    /** Installs the handler and unblocks the signals; one held meanwhile arrives now. The message
        thread, once JUCE has started. */
    static void listen();

    /** The name of the signal that asked to stop ("SIGINT"), or an empty text. Any thread. */
    static juce::String getRequest();
};
} // namespace ZibWorks
