#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DirectFormBiquad.h"

#include <array>

namespace Tessavon::CppFx::ChannelEq
{
/** The Channel EQ's chain of five sections over both channels of a block, with every section one
    sample behind the one before it, so that all ten recursions advance together in wide vectors
    (processors with 256-bit vectors). Every output and history is the one the pair path gives, bit
    for bit; the file is built without floating-point contraction for that. */
class Kernel
{
public:
    using Histories = std::array<DirectFormBiquad, 5>;

    /** Runs the sections, the first mixed with the input by highpassWeight, over two distinct
        channels in place, from the first sample on, and returns how many samples it has run.
        It stops before a stretch where flushing a history below 1e-20 would change an output (the
        pair path runs those), and runs nothing without wide vectors. */
    static int process (const std::array<BiquadCoefficients, 5>& coefficients, double highpassWeight,
                        Histories& leftHistories, Histories& rightHistories, double* left, double* right,
                        int numSamples) noexcept;
};
} // namespace Tessavon::CppFx::ChannelEq
