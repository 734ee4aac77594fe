#include "reference/FastPathComparison.h"
#include "reference/PlainChannelEq.h"
#include "reference/PlainClipper.h"
#include "reference/PlainCompressor.h"
#include "reference/PlainLimiter.h"
#include "reference/PlainSaturator.h"
#include "reference/PlainVott.h"

#include <gtest/gtest.h>

namespace FastPathTests
{
using namespace KestraTest;

// Each module's fast path against its plain reference, at two rates, through random parameter
// changes (ramps, crossfades, mode switches) and silent stretches.

TEST (FastPath, CompressorMatchesThePlainReference)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        PlainCompressor reference;
        compareWithReference ("vx_cppfx_compressor", reference, rate);
    }
}

TEST (FastPath, ClipperMatchesThePlainReference)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        PlainClipper reference;
        compareWithReference ("vx_cppfx_clipper", reference, rate);
    }
}

TEST (FastPath, LimiterMatchesThePlainReference)
{
    // 8 kHz makes the shortest releases too short for the rational release steps.
    for (const auto rate : {44100.0, 96000.0, 8000.0})
    {
        PlainLimiter reference;
        compareWithReference ("vx_cppfx_limiterV2", reference, rate);
    }
}

TEST (FastPath, SaturatorMatchesThePlainReference)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        // Warmth driven with flat focus and shelves (the steady path skips those sections), then
        // random changes of everything.
        PlainSaturator reference;
        compareWithReference ("vx_cppfx_saturatorMk2", reference, rate, {{}, {{10, 12.0f}}});
    }
}

TEST (FastPath, VottMatchesThePlainReference)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        PlainVott reference;
        compareWithReference ("vx_cppfx_vott", reference, rate);
    }
}

TEST (FastPath, ChannelEqMatchesThePlainReference)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        PlainChannelEq reference;
        compareWithReference ("vx_cppfx_channelEq", reference, rate);
    }
}
} // namespace FastPathTests
