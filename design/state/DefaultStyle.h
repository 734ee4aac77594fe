#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Mavrel
{
/** The framework's built-in style "default": a new, unattached "Style" tree on every call. */
juce::ValueTree createDefaultStyle();
} // namespace Mavrel
