#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::StoredValue
{
/** Numbers read from stored trees, which are outside input: a missing value (null), one that is
    not finite, and for ints one that does not fit, read as the fallback. */
double toDouble (const juce::var* stored, double fallback) noexcept;
int toInt (const juce::var* stored, int fallback) noexcept;
} // namespace Tessavon::StoredValue
