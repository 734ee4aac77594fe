#include "installer/InstallPaths.h"

namespace ZibWorks
{
namespace
{
bool expandPlaceholder (juce::String& path, const juce::String& placeholder, const juce::File& folder)
{
    if (!path.startsWith (placeholder))
        return true;

    path = path.replace (placeholder, folder.getFullPathName().replaceCharacter ('\\', '/'));
    return folder != juce::File();
}
} // namespace

bool InstallPaths::expandPathPlaceholders (juce::String& path, const Platform& platform)
{
    const auto userKnown = expandPlaceholder (path, userAppDataPlaceholder, platform.getUserAppDataFolder());
    const auto commonKnown = expandPlaceholder (path, commonAppDataPlaceholder, platform.getCommonAppDataFolder());
    return userKnown && commonKnown;
}

Platform::Destination InstallPaths::resolveDestination (const juce::String& path, const Platform& platform)
{
    auto expanded = path;

    if (!expandPathPlaceholders (expanded, platform))
        return {Platform::Destination::refused, {}};

    return platform.mapManifestPath (expanded);
}
} // namespace ZibWorks
