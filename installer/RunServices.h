#pragma once

#include "installer/platform/Platform.h"

#include <functional>

// Services that the installation and the uninstallation share: a command whose output goes to the
// log, the Start-menu shortcut and the detached batch script. They run on the calling thread.
namespace ZibWorks
{
using LogFunction = std::function<void (const juce::String&)>;

/** Runs the command line with its standard output and error joined and passes every line of
    output to onLine as soon as it ends (with its "\n" or "\r": each break character ends a line),
    until the output ends or the thread is asked to stop. A last line without a break is not
    passed on. Returns the last line passed on, or "Error starting command: " + command when the
    command cannot be started. The command is neither waited for beyond its output nor killed. */
juce::String runCommandAndLogOutput (const juce::String& command, juce::Thread& thread, LogFunction onLine);

/** Makes a shortcut to the target in the Start menu's folder of that name (made when missing),
    named like the target without its extension. False, with the log line "Startmenu folder does
    not exist..." when there is no Start menu. */
bool createStartMenuShortcut (Platform& platform, const juce::File& target, const juce::String& folderName,
                              LogFunction log);

/** Starts the batch script detached from this process, without a window; true when it started. */
bool runDetachedBatchScript (Platform& platform, const juce::File& script);
} // namespace ZibWorks
