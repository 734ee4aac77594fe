#pragma once

#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** Where the manifest's folders lie: the placeholders a "defaultInstallPath" may begin with, and
    the platform's map of the result. Any thread. */
class InstallPaths
{
public:
    static constexpr const char* userAppDataPlaceholder = "C:/__userAppDataDir__";
    static constexpr const char* commonAppDataPlaceholder = "C:/__commonAppDataDir__";

    /** Replaces a leading placeholder (and every later occurrence of it) by the platform's
        application-data folder, with "/" separators; by nothing when that folder is unknown.
        Returns false when a placeholder's folder was unknown. */
    static bool expandPathPlaceholders (juce::String& path, const Platform& platform);

    /** The folder a "defaultInstallPath" or a chosen folder stands for on this machine. A
        placeholder whose folder is unknown, and a path that is not absolute once expanded, are
        refused. */
    static Platform::Destination resolveDestination (const juce::String& path, const Platform& platform);
};
} // namespace ZibWorks
