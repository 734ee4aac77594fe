#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace KestraTest
{
/** Where a mapped top-level window of that title lies on the X server's screen now (another
    process's window included), or nothing. */
std::optional<juce::Rectangle<int>> findTopLevelWindow (const juce::String& title);
} // namespace KestraTest
