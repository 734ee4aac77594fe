#include "plugin/ShippedFaceAreas.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"
#include "support/ScreenDriver.h"
#include "support/TopLevelWindows.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstring>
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

using KestraTest::ShippedFace::bypassButton;

const juce::Point<float> titleBar{300.0f, 23.0f};

/** The Standalone's window with the editor in it: the editor fills the window's width inside its
    4-pixel frame and sits at its bottom, below the title bar and the muted-input notice. */
struct EditorOnScreen
{
    explicit EditorOnScreen (juce::Rectangle<int> window)
    {
        const auto width = window.getWidth() - 8;
        const auto height = juce::roundToInt (width * 241.0 / 604.0);
        editor = {window.getX() + 4, window.getBottom() - 4 - height, width, height};
    }

    juce::Rectangle<int> toScreen (juce::Rectangle<float> designArea) const
    {
        return (designArea * ((float) editor.getWidth() / 604.0f))
            .translated ((float) editor.getX(), (float) editor.getY())
            .toNearestInt();
    }

    juce::Point<int> toScreen (juce::Point<float> designPoint) const
    {
        return toScreen (juce::Rectangle<float> (designPoint, designPoint)).getPosition();
    }

    juce::Rectangle<int> editor;
};

/** Waits for the Standalone's window, with its signal handlers in place. */
std::optional<EditorOnScreen> waitForEditor (const StartedStandalone& standalone)
{
    std::optional<juce::Rectangle<int>> window;
    KestraTest::pumpMessagesUntil (
        [&]
        {
            window = KestraTest::findTopLevelWindow ("KESTRA LT");
            return window.has_value() && standalone.catches (SIGTERM);
        },
        120000);

    if (!window.has_value())
        return std::nullopt;

    return EditorOnScreen (*window);
}

/** Whether the image is one colour all over (nothing drawn there yet). */
bool isPlain (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (0, 0))
                return false;

    return true;
}
} // namespace StandaloneSignalTest

using namespace StandaloneSignalTest;

// SIGINT (Ctrl-C in a terminal), SIGTERM (what session managers send) and SIGHUP (a closed
// terminal) quit the Standalone as a quit request of the desktop does: a change made in its
// window is saved with the settings and shows after a restart, and the exit is a normal one.
TEST (Standalone, SavesAChangeMadeInItsWindowAndExitsNormallyOnEachQuitSignal)
{
    KestraTest::ScreenDriver screen;
    ASSERT_TRUE (screen.isAvailable());

    for (const auto signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE (::strsignal (signal));
        const auto home = KestraTest::makeUniqueFolder ("kestra-standalone-home");
        ASSERT_TRUE (home.isDirectory());
        juce::Image switchedOn;

        {
            StartedStandalone standalone (home);
            ASSERT_TRUE (standalone.isStarted());
            const auto shown = waitForEditor (standalone);
            ASSERT_TRUE (shown.has_value()) << "the Standalone never showed its window";

            const auto button = shown->toScreen (bypassButton);
            screen.moveTo (shown->toScreen (titleBar));
            juce::Image switchedOff;
            ASSERT_TRUE (
                KestraTest::pumpMessagesUntil ([&] { return !isPlain (switchedOff = screen.capture (button)); }));

            screen.click (button.getCentre());
            screen.moveTo (shown->toScreen (titleBar));
            ASSERT_TRUE (KestraTest::pumpMessagesUntil (
                [&] { return KestraTest::imageDifference (screen.capture (button), switchedOff) > 4.0f; }))
                << "the bypass button did not switch";
            switchedOn = screen.captureSettled (button); // the look the switch ends on

            standalone.send (signal);
            const auto status = standalone.waitForExit (60000);
            ASSERT_TRUE (status.has_value()) << "still running a minute after the signal";
            EXPECT_TRUE (WIFEXITED (*status)) << "ended by signal " << WTERMSIG (*status);
            EXPECT_EQ (WEXITSTATUS (*status), 0);
        }

        const auto settings = home.getChildFile (".config").getChildFile ("KESTRA LT.settings").loadFileAsString();
        EXPECT_TRUE (settings.contains ("filterState")) << settings;

        {
            StartedStandalone again (home);
            ASSERT_TRUE (again.isStarted());
            const auto shown = waitForEditor (again);
            ASSERT_TRUE (shown.has_value()) << "the Standalone never showed its window again";
            screen.moveTo (shown->toScreen (titleBar));
            const auto button = shown->toScreen (bypassButton);
            EXPECT_TRUE (KestraTest::pumpMessagesUntil (
                [&] { return KestraTest::imageDifference (screen.capture (button), switchedOn) < 1.0f; }, 20000))
                << "the bypass button does not show the change after a restart";
        }

        home.deleteRecursively();
    }
}
