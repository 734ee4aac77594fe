#pragma once

#include <juce_core/juce_core.h>

namespace Mavrel
{
/** A label from a property or type name: separators become blanks, camel case is split into
    words, and every word is capitalised unless it is all capitals ("XYDragComponent" gives
    "XY Drag Component", "background-color" gives "Background Color"). */
juce::String makeReadableName (const juce::String& name);
} // namespace Mavrel
