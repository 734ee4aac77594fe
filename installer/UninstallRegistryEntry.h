#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** The product's entry in the system's list of installed programs, as the installation writes it
    and the uninstallation reads it back. A plain record. */
struct UninstallRegistryEntry
{
    juce::String displayName;
    juce::String displayVersion;
    juce::String appUuid; // names the key
    juce::String publisher;
    juce::File installLocation;
    juce::StringArray extraPaths; // installed items outside the install location
    juce::File uninstaller;
    juce::String uninstallArguments;
    juce::String quietUninstallArguments;
    juce::String helpLink;
    const void* iconData = nullptr; // not owned: the icon file's bytes
    int iconSize = 0;
};
} // namespace ZibWorks
