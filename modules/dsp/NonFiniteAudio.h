#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// Recovery from audio that is infinite, not a number, or beyond any level sane input reaches. A
// module with filter or detector state looks for such samples in its input (findFirstOutOfRange)
// and checks its recursive state once at the end of each block; when either is out of range it
// resets that state and calls silenceFromFirstOutOfRange on its outputs, so that sane input gives
// the output of a fresh module again from the next block on.
namespace Tessavon::CppFx
{
/** The largest magnitude that audio, or a filter or detector state following it, reaches from sane
    input through the largest gains: 100 dB above full scale. A state beyond it has taken in values
    that no signal holds, and would take seconds to decay. */
inline constexpr double largestAudioLevel = 1.0e5;

/** False for infinity and not-a-number. Reads the bits, so the test holds even where the compiler
    is allowed to assume finite arithmetic. */
inline bool isFiniteValue (double value) noexcept
{
    constexpr std::uint64_t exponentBits = 0x7ff0000000000000ULL;
    return (std::bit_cast<std::uint64_t> (value) & exponentBits) != exponentBits;
}

/** True for a finite value within ±largestAudioLevel. */
inline bool isInAudioRange (double value) noexcept
{
    return isFiniteValue (value) && std::abs (value) <= largestAudioLevel;
}

/** True when every value is finite. */
template <typename... Values>
bool areFinite (Values... values) noexcept
{
    return (isFiniteValue (values) && ...);
}

/** True when every value is in the audio range. */
template <typename... Values>
bool areInAudioRange (Values... values) noexcept
{
    return (isInAudioRange (values) && ...);
}

/** True when all numValues values from `values` on are in the audio range; one pass without
    branches, for whole blocks. */
bool allInAudioRange (const double* values, int numValues) noexcept;

/** The first sample at which any of the channels holds a value out of the audio range, or
    numSamples when none does. Null channels are skipped. */
int findFirstOutOfRange (const double* const* channels, int numChannels, int numSamples) noexcept;

/** Writes silence into the channels from the first sample at which any of them holds a value out of
    the audio range, or from `start` when that comes first; changes nothing when neither lies in the
    block. Null channels are skipped. */
void silenceFromFirstOutOfRange (double* const* channels, int numChannels, int numSamples, int start) noexcept;

/** Replaces every sample out of the audio range by silence, reading such a sample as a missing
    one; changes nothing when all are in range. Null channels are skipped. */
void silenceOutOfRangeSamples (double* const* channels, int numChannels, int numSamples) noexcept;

/** silenceFromFirstOutOfRange from the first sample out of range only. */
inline void silenceFromFirstOutOfRange (double* const* channels, int numChannels, int numSamples) noexcept
{
    silenceFromFirstOutOfRange (channels, numChannels, numSamples, numSamples);
}
} // namespace Tessavon::CppFx
