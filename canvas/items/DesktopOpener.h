#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

namespace Tessavon::Pellomir
{
/** Opens a file or a web address with the desktop's default application. On Linux it starts
    `xdg-open` with the target as its only argument through DetachedProcess, never through a
    shell, so no character of the target can change the command and no child is left behind.
    Tests put a launcher of their own in place for a scope. Message thread only. */
class DesktopOpener
{
public:
    using Launcher = std::function<bool (const juce::String& target)>;

    /** Hands the target to the launcher in place; false when it could not be started. */
    static bool open (const juce::String& target);

    /** Starts the platform's opener for the target without waiting for it. */
    static bool launch (const juce::String& target);

    /** Puts a launcher in place until it is destroyed; the previous one then returns. */
    class ScopedLauncher
    {
    public:
        explicit ScopedLauncher (Launcher launcher);
        ~ScopedLauncher();

    private:
        Launcher previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedLauncher)
    };

private:
    static Launcher& current();
};
} // namespace Tessavon::Pellomir
