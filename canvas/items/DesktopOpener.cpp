/*
 * Keeps one process-wide launcher, at first launch itself, which open calls; ScopedLauncher swaps
 * another in and restores the one before when it is destroyed, so nested scopes unwind in reverse
 * order.
 */
#include "canvas/items/DesktopOpener.h"

#include "common/DetachedProcess.h"

namespace Tessavon::Pellomir
{
DesktopOpener::Launcher& DesktopOpener::current()
{
    // A function-local static, built on first use, so the default exists before any scope swaps
    // it.
    static Launcher launcher{&DesktopOpener::launch};
    return launcher;
}

bool DesktopOpener::open (const juce::String& target)
{
    const auto& launcher = current();
    // An empty launcher makes open return false instead of throwing bad_function_call.
    return launcher != nullptr && launcher (target);
}

bool DesktopOpener::launch (const juce::String& target)
{
#if JUCE_LINUX || JUCE_BSD
    return DetachedProcess::openWithDesktop (target);
#else
    // Only https targets go to the browser; anything else, plain http included, is started as a
    // file.
    if (target.startsWithIgnoreCase ("https://"))
        return juce::URL (target).launchInDefaultBrowser();

    return juce::File (target).startAsProcess();
#endif
}

DesktopOpener::ScopedLauncher::ScopedLauncher (Launcher launcher)
    : previous (std::exchange (current(), std::move (launcher)))
{
}

DesktopOpener::ScopedLauncher::~ScopedLauncher()
{
    current() = std::move (previous);
}
} // namespace Tessavon::Pellomir
