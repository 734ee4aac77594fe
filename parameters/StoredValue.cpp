/*
 * Turns a stored var into a double or int, giving the fallback for a null pointer, a non-finite
 * number, or an int out of range.
 */
#include "parameters/StoredValue.h"

#include <cmath>
#include <limits>

namespace Tessavon::StoredValue
{
double toDouble (const juce::var* stored, double fallback) noexcept
{
    if (stored == nullptr)
        return fallback;

    const auto number = (double) *stored;
    return std::isfinite (number) ? number : fallback;
}

int toInt (const juce::var* stored, int fallback) noexcept
{
    if (stored == nullptr)
        return fallback;

    if (stored->isInt())
        return (int) *stored;

    const auto number = (double) *stored;
    // Doubles in range are truncated by the cast: 3.7 gives 3, while 1e10 gives the fallback.
    const auto fits = std::isfinite (number) && number >= (double) std::numeric_limits<int>::min()
                      && number <= (double) std::numeric_limits<int>::max();
    return fits ? (int) number : fallback;
}
} // namespace Tessavon::StoredValue
