/*
 * Creates the platform object for the build's system: a Windows one on Windows, otherwise a POSIX
 * one given the sandbox found in the arguments and whether the effective user is root.
 */
#include "installer/platform/NativePlatform.h"

#if JUCE_WINDOWS
#include "installer/platform/WindowsPlatform.h"
#else
#include "installer/platform/PosixPlatform.h"

#include <unistd.h>
#endif

namespace ZibWorks
{
std::unique_ptr<Platform> createNativePlatform (const juce::StringArray& arguments)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (arguments);
    return std::make_unique<WindowsPlatform>();
#else
    return std::make_unique<PosixPlatform> (PosixPlatform::findSandbox (arguments), ::geteuid() == 0);
#endif
}
} // namespace ZibWorks
