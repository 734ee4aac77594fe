#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

#include <sys/types.h>

namespace KestraTest
{
/** A program started in the background with its standard output and error going to one file, and
    the environment of the test changed by the given entries (an empty value unsets one). Killed if
    it still runs when this ends. Several may run at once. */
class StartedProgram
{
public:
    StartedProgram (const juce::StringArray& command, const juce::File& outputFile,
                    const std::map<juce::String, juce::String>& environmentChanges);
    ~StartedProgram();

    bool isStarted() const noexcept { return pid > 0; }

    void send (int signal) const;

    struct Ending
    {
        int exitCode = -1; // 128 + the signal's number when a signal ended it, -1 when it did not end
        juce::String output;
        double seconds = 0;
    };

    /** Waits until the program has ended (at most the time given). */
    Ending finish (int milliseconds = 60000);

private:
    pid_t pid = -1;
    bool ended = false;
    const juce::File output;
    const juce::uint32 started;
};

/** Polls until the condition holds, at most the time given. */
bool waitUntil (const std::function<bool()>& condition, int milliseconds = 60000);
} // namespace KestraTest
