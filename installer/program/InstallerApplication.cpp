#include "installer/program/InstallerApplication.h"

#include "installer/InstallerWorkers.h"
#include "installer/platform/NativePlatform.h"

namespace ZibWorks
{
NativePlatformHolder::NativePlatformHolder()
    : nativePlatform (createNativePlatform (juce::JUCEApplicationBase::getCommandLineParameterArray()))
{
}

InstallerApplication::InstallerApplication()
    : AppInstaller (Environment{*nativePlatform, {}, {}}, createInstallerWorker)
{
}
} // namespace ZibWorks
