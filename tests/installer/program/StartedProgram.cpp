/*
 * Launches a command as a child process through posix_spawnp, with a merged environment and both
 * output streams sent to one truncated file. The constructor records the start time and the pid,
 * or -1 if the spawn failed. finish polls waitpid through waitUntil and marks the process ended,
 * so the destructor leaves it alone. It then reports the exit code, the elapsed seconds and the
 * file's contents. An object still running at destruction is killed and reaped.
 */
#include "StartedProgram.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace KestraTest
{
StartedProgram::StartedProgram (const juce::StringArray& command, const juce::File& outputFile,
                                const std::map<juce::String, juce::String>& environmentChanges)
    : output (outputFile)
    , started (juce::Time::getMillisecondCounter())
{
    std::vector<std::string> entries;

    // An inherited entry is kept only when its name, the text before the first '=', is not among
    // the changes.
    for (auto** entry = environ; *entry != nullptr; ++entry)
        if (environmentChanges.count (juce::String (*entry).upToFirstOccurrenceOf ("=", false, false)) == 0)
            entries.emplace_back (*entry);

    // Each changed name is appended with its new value; an empty value adds nothing, so the name
    // ends up unset.
    for (const auto& [name, value] : environmentChanges)
        if (value.isNotEmpty())
            entries.push_back ((name + "=" + value).toStdString());

    std::vector<std::string> arguments;

    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    // These pointers point into entries and arguments, which must stay alive until the spawn
    // below.
    std::vector<char*> environment, argv;

    for (auto& entry : entries)
        environment.push_back (entry.data());

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    environment.push_back (nullptr);
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0644);
    // Descriptor 1 is opened on the file first and 2 is then made a copy of it, so both streams
    // share one file offset.
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    if (::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
}

StartedProgram::~StartedProgram()
{
    if (pid > 0 && !ended)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

void StartedProgram::send (int signal) const
{
    ::kill (pid, signal);
}

StartedProgram::Ending StartedProgram::finish (int milliseconds)
{
    Ending ending;

    if (pid <= 0)
        return ending;

    int status = 0;

    if (waitUntil ([this, &status] { return ::waitpid (pid, &status, WNOHANG) == pid; }, milliseconds))
    {
        ended = true;
        // A process ended by signal 9 gives 128 + 9 = 137.
        ending.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    ending.seconds = (juce::Time::getMillisecondCounter() - started) / 1000.0;
    ending.output = output.loadFileAsString();
    return ending;
}

bool waitUntil (const std::function<bool()>& condition, int milliseconds)
{
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
         juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (1))
        if (condition())
            return true;

    // One last check after the deadline, so a zero time still tests the condition once.
    return condition();
}
} // namespace KestraTest
