#include "support/UniqueFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace StandaloneSignalTest
{
/** The built Standalone started with its own home folder, killed if still running at the end. */
class StartedStandalone
{
public:
    explicit StartedStandalone (const juce::File& home)
    {
        const auto homeEntry = ("HOME=" + home.getFullPathName()).toStdString();
        std::vector<std::string> entries{homeEntry};

        for (auto** entry = environ; *entry != nullptr; ++entry)
            if (juce::String (*entry).startsWith ("HOME=") == false)
                entries.emplace_back (*entry);

        std::vector<char*> environment;

        for (auto& entry : entries)
            environment.push_back (entry.data());

        environment.push_back (nullptr);
        std::string program = KESTRA_STANDALONE;
        char* arguments[] = {program.data(), nullptr};

        if (::posix_spawn (&pid, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0)
            pid = -1;
    }

    ~StartedStandalone()
    {
        if (pid > 0 && !exited)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool isStarted() const { return pid > 0; }

    /** True once the process has a handler of its own for the signal. */
    bool catches (int signal) const
    {
        const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();

        for (const auto& line : juce::StringArray::fromLines (status))
            if (line.startsWith ("SigCgt:"))
                return (line.fromFirstOccurrenceOf (":", false, false).trim().getHexValue64() >> (signal - 1)) & 1;

        return false;
    }

    void send (int signal) const { ::kill (pid, signal); }

    /** The wait status once the process has ended within the time, else nothing. */
    std::optional<int> waitForExit (int milliseconds)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
             juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (20))
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                exited = true;
                return status;
            }
        }

        return std::nullopt;
    }

private:
    pid_t pid = -1;
    bool exited = false;
};

bool waitUntil (const std::function<bool()>& condition, int milliseconds)
{
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
         juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (20))
        if (condition())
            return true;

    return condition();
}
} // namespace StandaloneSignalTest

using namespace StandaloneSignalTest;

// Session managers end programs with SIGTERM: the Standalone quits as on a quit request of the
// system, saving the plug-in's state and its settings, and exits normally.
TEST (Standalone, SavesItsStateAndQuitsOnSIGTERM)
{
    const auto home = KestraTest::makeUniqueFolder ("kestra-standalone-home");
    ASSERT_TRUE (home.isDirectory());

    {
        StartedStandalone standalone (home);
        ASSERT_TRUE (standalone.isStarted());
        ASSERT_TRUE (waitUntil ([&] { return standalone.catches (SIGTERM); }, 120000))
            << "the Standalone never took over SIGTERM";

        standalone.send (SIGTERM);
        const auto status = standalone.waitForExit (60000);
        ASSERT_TRUE (status.has_value()) << "still running a minute after SIGTERM";
        EXPECT_TRUE (WIFEXITED (*status)) << "ended by signal " << WTERMSIG (*status);
        EXPECT_EQ (WEXITSTATUS (*status), 0);
    }

    const auto settings = home.getChildFile (".config").getChildFile ("KESTRA LT.settings").loadFileAsString();
    EXPECT_TRUE (settings.contains ("filterState")) << settings;
    home.deleteRecursively();
}
