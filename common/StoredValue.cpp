/*
 * Reads numbers stored in vars and value trees without letting non-finite or out-of-range values
 * through. Each conversion accepts an int, int64, bool, double or string, falls back when the
 * value is missing or not finite, and clamps it to the target type's range. The pointer overloads
 * treat null as missing. withFiniteNumbersOnly returns the tree itself when every double it holds,
 * including those inside arrays, is finite; otherwise it returns a deep copy with the offending
 * properties removed.
 */
#include "common/StoredValue.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Tessavon::StoredValue
{
namespace
{
/** The stored number, or nothing when it is missing, not finite or of no number kind. */
std::optional<double> finiteNumber (const juce::var& stored) noexcept
{
    // Void, objects and arrays give nothing; a string is converted through var's own numeric
    // conversion.
    if (!(stored.isInt() || stored.isInt64() || stored.isBool() || stored.isDouble() || stored.isString()))
        return std::nullopt;

    const auto number = (double) stored;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

bool isFiniteValue (const juce::var& value)
{
    // Only doubles can be non-finite. Ints, strings and objects pass, and arrays are checked item
    // by item, including nested arrays.
    if (value.isDouble())
        return std::isfinite ((double) value);

    if (const auto* items = value.getArray())
        for (const auto& item : *items)
            if (!isFiniteValue (item))
                return false;

    return true;
}

bool holdsOnlyFiniteNumbers (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!isFiniteValue (tree.getProperty (tree.getPropertyName (i))))
            return false;

    for (const auto& child : tree)
        if (!holdsOnlyFiniteNumbers (child))
            return false;

    return true;
}

void removeNonFiniteNumbers (juce::ValueTree& tree)
{
    // Walks backwards because removing a property shifts the indices of the properties after it.
    for (int i = tree.getNumProperties(); --i >= 0;)
        if (const auto name = tree.getPropertyName (i); !isFiniteValue (tree.getProperty (name)))
            tree.removeProperty (name, nullptr);

    for (auto child : tree)
        removeNonFiniteNumbers (child);
}

/** A finite number held to an integer type's range. The type's largest value may be no double
    (2^63 - 1), so the comparison is with the power of two above it. */
template <typename Integer>
Integer clampedTo (double number) noexcept
{
    constexpr auto lowest = (double) std::numeric_limits<Integer>::min();

    // lowest is -2^31 or -2^63, which a double holds exactly, so -lowest is one above the largest
    // value. For int, 3e9 >= 2147483648 gives INT_MAX, and -3e9 gives INT_MIN.
    if (number <= lowest)
        return std::numeric_limits<Integer>::min();

    if (number >= -lowest)
        return std::numeric_limits<Integer>::max();

    return (Integer) number;
}
} // namespace

double toDouble (const juce::var& stored, double fallback) noexcept
{
    return finiteNumber (stored).value_or (fallback);
}

float toFloat (const juce::var& stored, float fallback) noexcept
{
    // Clamps to float's finite range, so 1e300 becomes the largest float rather than infinity.
    if (const auto number = finiteNumber (stored))
        return (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                     (double) std::numeric_limits<float>::max(), *number);

    return fallback;
}

int toInt (const juce::var& stored, int fallback) noexcept
{
    // A stored int is returned as it is, without a round trip through double.
    if (stored.isInt())
        return (int) stored;

    if (const auto number = finiteNumber (stored))
        return clampedTo<int> (*number);

    return fallback;
}

juce::int64 toInt64 (const juce::var& stored, juce::int64 fallback) noexcept
{
    // Returned directly, so int64 values beyond 2^53, which a double cannot hold exactly, stay
    // exact.
    if (stored.isInt() || stored.isInt64())
        return (juce::int64) stored;

    if (const auto number = finiteNumber (stored))
        return clampedTo<juce::int64> (*number);

    return fallback;
}

double toDouble (const juce::var* stored, double fallback) noexcept
{
    return stored != nullptr ? toDouble (*stored, fallback) : fallback;
}

float toFloat (const juce::var* stored, float fallback) noexcept
{
    return stored != nullptr ? toFloat (*stored, fallback) : fallback;
}

int toInt (const juce::var* stored, int fallback) noexcept
{
    return stored != nullptr ? toInt (*stored, fallback) : fallback;
}

juce::int64 toInt64 (const juce::var* stored, juce::int64 fallback) noexcept
{
    return stored != nullptr ? toInt64 (*stored, fallback) : fallback;
}

double finiteOr (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

juce::ValueTree withFiniteNumbersOnly (const juce::ValueTree& tree)
{
    // When nothing needs removing, the result is the same ValueTree object, which shares its data
    // with the argument rather than being a copy.
    if (holdsOnlyFiniteNumbers (tree))
        return tree;

    auto copy = tree.createCopy();
    removeNonFiniteNumbers (copy);
    return copy;
}
} // namespace Tessavon::StoredValue
