/*
 * Builds the installer application on the running system's platform layer. NativePlatformHolder
 * comes first among the bases, so the platform exists before AppInstaller's constructor gets a
 * reference to it.
 */
#include "installer/program/InstallerApplication.h"

#include "installer/InstallerWorkers.h"
#include "installer/platform/NativePlatform.h"
#include "installer/platform/StopSignals.h"

namespace ZibWorks
{
NativePlatformHolder::NativePlatformHolder()
    : nativePlatform (createNativePlatform (juce::JUCEApplicationBase::getCommandLineParameterArray()))
{
}

InstallerApplication::InstallerApplication()
    : AppInstaller (Environment{*nativePlatform, {}, {}, true, StopSignals::getRequest}, createInstallerWorker)
{
}

void InstallerApplication::initialise (const juce::String& commandLine)
{
    StopSignals::listen();
    AppInstaller::initialise (commandLine);
}
} // namespace ZibWorks
