#pragma once

#include "installer/AppInstaller.h"

#include <memory>

namespace ZibWorks
{
/** Holds the platform layer of the running system, made from the program's arguments before the
    application that uses it. */
struct NativePlatformHolder
{
    NativePlatformHolder();

    std::unique_ptr<Platform> nativePlatform;
};

/** The installer program's application: the installer on the running system's platform layer,
    making the real workers and stopping at SIGINT, SIGTERM and SIGHUP. JUCE makes it on the message
    thread when the program starts. */
class InstallerApplication : private NativePlatformHolder, public AppInstaller
{
public:
    InstallerApplication();

    /** Listens for the stop signals (in place of JUCE's own handler), then starts the installer. */
    void initialise (const juce::String& commandLine) override;
};
} // namespace ZibWorks
