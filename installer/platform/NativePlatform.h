#pragma once

#include "installer/platform/Platform.h"

#include <memory>

namespace ZibWorks
{
/** The platform layer of the system the program runs on. On POSIX systems the arguments (or the
    environment) may name a sandbox folder, and root installs for the whole system. */
std::unique_ptr<Platform> createNativePlatform (const juce::StringArray& arguments);
} // namespace ZibWorks
