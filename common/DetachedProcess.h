#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** Starts programs that run on by themselves, such as the desktop's opener, so that nothing of
    them is left in the calling process.

    `juce::ChildProcess` forks a direct child and never waits for it once dropped, so every start
    left a defunct process behind until the host exited. Here the program is started from a
    short-lived intermediate process that is waited for at once (a double fork): the program
    itself belongs to the system's reaper, never to the host. Its arguments are passed as a list,
    never through a shell, so no character of them can change the command. The program gets
    /dev/null for its standard streams, no other descriptor of the host, an empty signal mask and
    the default signal handlers. Any thread. */
class DetachedProcess
{
public:
    /** Starts the program named by the first argument (searched on the PATH when it holds no
        "/") with the others as its arguments, and returns without waiting for it. False when it
        could not be started. */
    static bool start (const juce::StringArray& arguments);

    /** Opens a file, folder or web address with the desktop's default application: `xdg-open`
        with the target as its only argument. */
    static bool openWithDesktop (const juce::String& target);
};
} // namespace Tessavon
