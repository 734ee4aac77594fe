#pragma once

#include <bit>
#include <cstdint>

// Recovery from infinite or not-a-number audio: a module checks its recursive state once at the end
// of each block and, when a value there is no longer finite, resets that state and calls
// silenceFromFirstNonFinite on its outputs, so that finite input gives finite output again from the
// next block on.
namespace Tessavon::CppFx
{
/** False for infinity and not-a-number. Reads the bits, so the test holds even where the compiler
    is allowed to assume finite arithmetic. */
inline bool isFiniteValue (double value) noexcept
{
    constexpr std::uint64_t exponentBits = 0x7ff0000000000000ULL;
    return (std::bit_cast<std::uint64_t> (value) & exponentBits) != exponentBits;
}

/** True when every value is finite. */
template <typename... Values>
bool areFinite (Values... values) noexcept
{
    return (isFiniteValue (values) && ...);
}

/** True when all numValues values from `values` on are finite. */
bool areFinite (const double* values, int numValues) noexcept;

/** Writes silence into the channels from the first sample at which any of them holds a value that is
    not finite; changes nothing when all are finite. Null channels are skipped. */
void silenceFromFirstNonFinite (double* const* channels, int numChannels, int numSamples) noexcept;
} // namespace Tessavon::CppFx
