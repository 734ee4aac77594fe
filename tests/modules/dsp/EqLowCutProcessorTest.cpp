/*
 * Checks the low cut module's filtering: its magnitude against analog references for each slope,
 * removal of DC, behaviour when its design frequency reaches half the rate, and that denormal
 * flushing is confined to processing. The 12 dB slope is compared with an analog second-order
 * high-pass at a bilinear-warped frequency. The 6 dB slope is compared with the exact response of
 * a one-pole high-pass.
 */
#include "EqKitTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/EqLowCutProcessor.h"

#include <gtest/gtest.h>

#include <complex>

namespace EqLowCutProcessorTests
{
using namespace Tessavon;
using namespace KestraTest::EqKit;
using Index = Tessavon::CppFx::EqLowCut::Processor::ParameterIndex;

namespace
{
// The slope list's choice values, in the order the list gives: db6 is choice 0 and dB12 is choice
// 1.
constexpr float db6 = 0.0f, dB12 = 1.0f;

std::unique_ptr<CppModuleProcessor> createLowCut (float frequency, float q, float slope, double rate)
{
    return createPrepared (ModuleTypes::eqLowCutTypeId,
                           {{Index::frequencyIndex, frequency}, {Index::qIndex, q}, {Index::slopeIndex, slope}}, rate);
}

/** The analog second-order high-pass s^2 / (s^2 + s / Q + 1). */
double highPassMagnitude (double omega, double q)
{
    const std::complex<double> s (0.0, omega);
    // s is j omega, so this evaluates the analog response on the imaginary axis.
    return std::abs (s * s / (s * s + s / q + 1.0));
}

/** x minus a one-pole low-pass of x, lp = g x + (1 - g) lp, with g = 1 - exp(-2 pi fc / rate). */
double onePoleHighPassMagnitude (double f, double cutoff, double rate)
{
    const auto pi = juce::MathConstants<double>::pi;
    const auto g = 1.0 - std::exp (-2.0 * pi * cutoff / rate);
    const auto z1 = std::polar (1.0, -2.0 * pi * f / rate);
    // z1 is e^-jw; the one-pole low-pass answers g / (1 - (1 - g) z1), and subtracting that from 1
    // gives the high-pass.
    return std::abs (1.0 - g / (1.0 - (1.0 - g) * z1));
}
} // namespace

TEST (EqLowCutProcessor, MagnitudeFollowsTheSelectedSlope)
{
    struct Case
    {
        double rate;
        float frequency, q, slope;
        double probe;
        double designFrequency;
    };

    // 16000 in the last case is half of 32000, the frequency the design moves to.
    const Case cases[] = {
        {48000.0, 200.0f, 0.707f, dB12, 200.0, 200.0},
        {48000.0, 200.0f, 0.707f, dB12, 50.0, 200.0},
        {48000.0, 1000.0f, 2.0f, dB12, 1000.0, 1000.0},
        {44100.0, 1000.0f, 0.1f, dB12, 5000.0, 1000.0},
        {44100.0, 20000.0f, 0.707f, dB12, 10000.0, 20000.0},
        {48000.0, 200.0f, 0.707f, db6, 200.0, 200.0},
        {48000.0, 200.0f, 0.707f, db6, 20.0, 200.0},
        {44100.0, 20000.0f, 1.5f, db6, 15000.0, 20000.0},
        // Above half the rate the one-pole is set at half the rate.
        {32000.0, 20000.0f, 0.707f, db6, 4000.0, 16000.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz slope " + juce::String (c.slope) + " probe "
                      + juce::String (c.probe));
        auto module = createLowCut (c.frequency, c.q, c.slope, c.rate);
        // Only the 12 dB reference needs the warped frequency; the one-pole formula works at the
        // sample rate directly.
        const auto expected = c.slope == dB12
                                  ? highPassMagnitude (warpedFrequency (c.probe, c.designFrequency, c.rate), c.q)
                                  : onePoleHighPassMagnitude (c.probe, c.designFrequency, c.rate);
        EXPECT_NEAR (toDecibels (measureGain (*module, c.probe, c.rate)), toDecibels (expected), 1.0e-4);
    }
}

TEST (EqLowCutProcessor, RemovesDirectCurrentWithBothSlopes)
{
    for (const auto slope : {db6, dB12})
    {
        SCOPED_TRACE (slope);
        auto module = createLowCut (20.0f, 0.707f, slope, 48000.0);
        // One second of constant levels, 0.75 and -0.5, must decay to within 1e-12 of zero for
        // both slopes.
        std::vector<double> left (48000, 0.75), right (48000, -0.5);
        processStereo (*module, left, right);

        EXPECT_NEAR (left.back(), 0.0, 1.0e-12);
        EXPECT_NEAR (right.back(), 0.0, 1.0e-12);
    }
}

// At 32 kHz a 20 kHz cut is designed at 16 kHz, half the rate, where the second-order filter
// removes everything; the history it inherits must not make its output grow.
TEST (EqLowCutProcessor, SilencesEverythingWhenMovedToHalfTheRate)
{
    auto module = createLowCut (1000.0f, 0.707f, dB12, 32000.0);
    auto left = noise (32000, 1), right = left;
    processStereo (*module, left, right);

    module->setParameter (Index::frequencyIndex, 20000.0f);
    left = right = noise (5 * 32000, 2);
    processStereo (*module, left, right);

    // The first 320 samples (the 10 ms blend at 32 kHz) are skipped; after that the output must be
    // exactly zero.
    for (size_t i = 320; i < left.size(); ++i)
        ASSERT_EQ (left[i], 0.0) << "sample " << i;
}

TEST (EqLowCutProcessor, FlushesDenormalsOnlyWhileProcessing)
{
    const auto isFlushing = []
    {
        volatile double tiny = 1.0e-300;
        // 1e-310 is subnormal, so the product is zero only when denormals are flushed.
        volatile double product = tiny * 1.0e-10;
        return product == 0.0;
    };

    ASSERT_FALSE (isFlushing());

    for (const auto slope : {db6, dB12})
    {
        SCOPED_TRACE (slope);
        auto module = createLowCut (500.0f, 0.707f, slope, 48000.0);
        // Subnormal input must come out as exact zeros, and flushing must be off again once
        // processing returns.
        std::vector<double> left (512, 4.0e-310), right (512, -4.0e-310);
        processStereo (*module, left, right);

        EXPECT_EQ (left, std::vector<double> (512, 0.0));
        EXPECT_EQ (right, std::vector<double> (512, 0.0));
        EXPECT_FALSE (isFlushing());
    }
}
} // namespace EqLowCutProcessorTests
