#include "installer/RunServices.h"

namespace ZibWorks
{
juce::String runCommandAndLogOutput (const juce::String& command, juce::Thread& thread, LogFunction onLine)
{
    const auto startFailure = "Error starting command: " + command;
    const auto program = juce::StringArray::fromTokens (command, true)[0].unquoted();

    // A program named by its path must exist: the system would start the child and fail only there.
    if (program.isEmpty() || (program.containsChar ('/') && !juce::File::isAbsolutePath (program))
        || (juce::File::isAbsolutePath (program) && !juce::File (program).existsAsFile()))
        return startFailure;

    juce::ChildProcess process;

    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return startFailure;

    // Read to the end of the output: a short-lived command may end before its output is read.
    juce::MemoryBlock line;
    juce::String lastLine;
    char bytes[8];

    while (!thread.threadShouldExit())
    {
        const auto count = process.readProcessOutput (bytes, (int) sizeof (bytes));

        if (count <= 0)
            break;

        for (int i = 0; i < count && !thread.threadShouldExit(); ++i)
        {
            line.append (bytes + i, 1);

            if (bytes[i] == '\n' || bytes[i] == '\r')
            {
                lastLine = juce::String::fromUTF8 (static_cast<const char*> (line.getData()), (int) line.getSize());

                if (onLine)
                    onLine (lastLine);

                line.reset();
            }
        }
    }

    process.isRunning(); // collects the exit status of a command that has ended
    return lastLine;
}

bool createStartMenuShortcut (Platform& platform, const juce::File& target, const juce::String& folderName,
                              LogFunction log)
{
    const auto startMenu = platform.getStartMenuFolder();

    if (startMenu == juce::File() || !startMenu.isDirectory())
    {
        if (log)
            log ("Startmenu folder does not exist...");

        return false;
    }

    const auto folder = startMenu.getChildFile (folderName);

    if (folder.createDirectory().failed())
        return false;

    return platform.createShortcut (target, folder.getChildFile (target.getFileNameWithoutExtension() + ".lnk"),
                                    target.getFileNameWithoutExtension());
}

bool runDetachedBatchScript (Platform& platform, const juce::File& script)
{
    return platform.startDetachedScript (script);
}
} // namespace ZibWorks
