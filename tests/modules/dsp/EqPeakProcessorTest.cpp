#include "EqKitTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/EqPeakProcessor.h"

#include <gtest/gtest.h>

#include <complex>

namespace EqPeakProcessorTests
{
using namespace Tessavon;
using namespace KestraTest::EqKit;
using Index = Tessavon::CppFx::EqPeak::Processor::ParameterIndex;

namespace
{
std::unique_ptr<CppModuleProcessor> createPeak (float frequency, float gain, float q, double rate)
{
    return createPrepared (ModuleTypes::eqPeakTypeId,
                           {{Index::frequencyIndex, frequency}, {Index::gainIndex, gain}, {Index::qIndex, q}}, rate);
}

/** The analog bell H(s) = (s^2 + s A/Q + 1) / (s^2 + s / (A Q) + 1), A = 10^(gain / 40). */
double bellMagnitude (double omega, double gainDb, double q)
{
    const auto a = std::pow (10.0, gainDb / 40.0);
    const std::complex<double> s (0.0, omega);
    return std::abs ((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0));
}
} // namespace

TEST (EqPeakProcessor, MagnitudeFollowsTheBell)
{
    struct Case
    {
        double rate;
        float frequency, gain, q;
        double probe;
        double designFrequency;
    };

    const Case cases[] = {
        {48000.0, 1000.0f, 12.0f, 0.707f, 1000.0, 1000.0},
        {48000.0, 1000.0f, 12.0f, 0.707f, 500.0, 1000.0},
        {48000.0, 1000.0f, -18.0f, 4.0f, 1100.0, 1000.0},
        {44100.0, 100.0f, 24.0f, 20.0f, 100.0, 100.0},
        {44100.0, 100.0f, 24.0f, 20.0f, 103.0, 100.0},
        {44100.0, 10000.0f, -24.0f, 0.1f, 3000.0, 10000.0},
        {96000.0, 20000.0f, 6.0f, 1.0f, 15000.0, 20000.0},
        // Above half the rate the bell is designed at half the rate, where it passes everything.
        {32000.0, 20000.0f, 12.0f, 1.0f, 5000.0, 16000.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz " + juce::String (c.gain) + " dB probe "
                      + juce::String (c.probe));
        auto module = createPeak (c.frequency, c.gain, c.q, c.rate);
        const auto expected = bellMagnitude (warpedFrequency (c.probe, c.designFrequency, c.rate), c.gain, c.q);
        // A narrow 24 dB bell rings with a time constant of a quarter second.
        EXPECT_NEAR (toDecibels (measureGain (*module, c.probe, c.rate, 5.0)), toDecibels (expected), 1.0e-4);
    }
}

TEST (EqPeakProcessor, ZeroGainSincePrepareIsBitExact)
{
    auto module = createPeak (1234.0f, 0.0f, 3.0f, 48000.0);
    const auto input = noise (4096, 3);
    auto left = input, right = input;
    processStereo (*module, left, right);
    EXPECT_EQ (left, input);

    // Moving frequency or Q at 0 dB blends between two pass-throughs.
    module->setParameter (Index::frequencyIndex, 200.0f);
    module->setParameter (Index::qIndex, 10.0f);
    left = right = input;
    processStereo (*module, left, right);
    EXPECT_EQ (left, input);
}

TEST (EqPeakProcessor, BackToZeroGainIsUnityWithinRounding)
{
    auto module = createPeak (1000.0f, 6.0f, 1.0f, 48000.0);
    auto left = noise (4096, 4), right = left;
    processStereo (*module, left, right);

    module->setParameter (Index::gainIndex, 0.0f);
    left = right = noise (4096, 5);
    processStereo (*module, left, right);

    // Past the blend and the old filter's ring-out, the output is the input again.
    const auto input = noise (4096, 6);
    left = right = input;
    processStereo (*module, left, right);

    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (left[i], input[i], 1.0e-12);

    // A release restores the bit-exact pass-through.
    module->release();
    module->prepare (48000.0, 512);
    left = right = input;
    processStereo (*module, left, right);
    EXPECT_EQ (left, input);
}

// Designed at half the rate, the bell has a double pole on z = -1; history left by the previous
// design must not make its output grow.
TEST (EqPeakProcessor, StaysBoundedWhenMovedToHalfTheRate)
{
    auto module = createPeak (1000.0f, 12.0f, 1.0f, 32000.0);
    auto left = noise (32000, 8), right = left;
    processStereo (*module, left, right);

    module->setParameter (Index::frequencyIndex, 20000.0f);
    const auto input = noise (5 * 32000, 9);
    left = right = input;
    processStereo (*module, left, right);

    for (size_t i = 1000; i < input.size(); ++i)
        ASSERT_NEAR (left[i], input[i], 1.0e-9) << "sample " << i;
}
} // namespace EqPeakProcessorTests
