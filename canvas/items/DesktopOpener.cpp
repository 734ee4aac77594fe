#include "canvas/items/DesktopOpener.h"

namespace Tessavon::Pellomir
{
DesktopOpener::Launcher& DesktopOpener::current()
{
    static Launcher launcher{&DesktopOpener::launch};
    return launcher;
}

bool DesktopOpener::open (const juce::String& target)
{
    const auto& launcher = current();
    return launcher != nullptr && launcher (target);
}

bool DesktopOpener::launch (const juce::String& target)
{
#if JUCE_LINUX || JUCE_BSD
    // An argument list, never a shell command line.
    juce::ChildProcess opener;
    return opener.start (juce::StringArray{"xdg-open", target}, 0);
#else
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
