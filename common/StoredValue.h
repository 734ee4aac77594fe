#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::StoredValue
{
/** Numbers read from outside input: stored trees (presets, node, rack and plug-in states, macros,
    designs) and the product's sources. A missing value (null, or void), one that is not finite
    (also when it is text) and one of no number kind (an object, an array, a blob) read as the
    fallback; any other is clamped to the type's range before it is converted, so that no stored
    number reaches a conversion it does not fit. */
double toDouble (const juce::var* stored, double fallback) noexcept;
float toFloat (const juce::var* stored, float fallback) noexcept;
int toInt (const juce::var* stored, int fallback) noexcept;
juce::int64 toInt64 (const juce::var* stored, juce::int64 fallback) noexcept;

/** The same for a value read by key or index, which is void when missing. */
double toDouble (const juce::var& stored, double fallback) noexcept;
float toFloat (const juce::var& stored, float fallback) noexcept;
int toInt (const juce::var& stored, int fallback) noexcept;
juce::int64 toInt64 (const juce::var& stored, juce::int64 fallback) noexcept;

/** A number on its way into a state or file: the value when finite, else the fallback. */
double finiteOr (double value, double fallback) noexcept;

/** A tree on its way into a state or file: the tree itself when it holds no number that is not
    finite, otherwise a copy without the properties that hold one (at any level, also inside a
    list), as a reader would count them missing. Trees kept as they were read (a UI state, a
    design) may carry such values. */
juce::ValueTree withFiniteNumbersOnly (const juce::ValueTree& tree);
} // namespace Tessavon::StoredValue
