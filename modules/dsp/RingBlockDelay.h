#pragma once

#include <algorithm>

namespace Tessavon::CppFx
{
/** Delays a block by a steady `delay` samples through a ring of `size` samples whose next write
    goes to `writeIndex`: the samples older than the block come from the ring, read before the
    block is written to it, and the newer ones straight from the input. Needs 0 <= delay < size
    and numSamples <= size. */
inline void delayThroughRing (const double* input, double* ring, int size, int writeIndex, int delay, int numSamples,
                              double* delayed) noexcept
{
    const auto fromRing = std::min (delay, numSamples);
    const auto readStart = writeIndex >= delay ? writeIndex - delay : writeIndex - delay + size;
    const auto firstRead = std::min (fromRing, size - readStart);
    std::copy (ring + readStart, ring + readStart + firstRead, delayed);
    std::copy (ring, ring + fromRing - firstRead, delayed + firstRead);
    std::copy (input, input + numSamples - fromRing, delayed + fromRing);

    const auto firstWrite = std::min (numSamples, size - writeIndex);
    std::copy (input, input + firstWrite, ring + writeIndex);
    std::copy (input + firstWrite, input + numSamples, ring);
}
} // namespace Tessavon::CppFx
