#pragma once

#include <juce_core/juce_core.h>

namespace KestraTest
{
/** Makes a new, empty folder in the system's temporary folder, named after the prefix, whose
    name no other process can be given at the same time (test runs of all worktrees share that
    folder). The caller deletes it. */
juce::File makeUniqueFolder (const juce::String& prefix);
} // namespace KestraTest
