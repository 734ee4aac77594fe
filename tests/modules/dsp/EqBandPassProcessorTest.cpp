#include "EqKitTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/EqBandPassProcessor.h"

#include <gtest/gtest.h>

namespace EqBandPassProcessorTests
{
using namespace Tessavon;
using namespace KestraTest::EqKit;
using Index = Tessavon::CppFx::EqBandPass::Processor::ParameterIndex;

namespace
{
/** An order-N Butterworth high-pass at `low` times a low-pass at `high`, as bilinear designs
    prewarped at their edges. */
double butterworthBand (double f, double low, double high, int order, double rate)
{
    const auto belowLow = std::pow (warpedFrequency (low, f, rate), 2 * order);
    const auto aboveHigh = std::pow (warpedFrequency (f, high, rate), 2 * order);
    return 1.0 / std::sqrt ((1.0 + belowLow) * (1.0 + aboveHigh));
}
} // namespace

// The band's edges sit at f / r and f * r with r = (1/Q + sqrt(1/Q^2 + 4)) / 2, each a Butterworth
// slope of order 2 (slope + 1), and the whole is normalised to unity at the centre.
TEST (EqBandPassProcessor, MagnitudeIsAButterworthBandNormalisedAtTheCentre)
{
    struct Case
    {
        double rate;
        float frequency, q, slope;
        double lowEdge, highEdge, normalisation;
    };

    const Case cases[] = {
        {48000.0, 200.0f, 0.707f, 0.0f, 103.5186, 386.4040, 1.0717},
        {48000.0, 200.0f, 0.707f, 1.0f, 103.5186, 386.4040, 1.0051},
        {48000.0, 200.0f, 0.707f, 2.0f, 103.5186, 386.4040, 1.00037},
        {48000.0, 200.0f, 0.707f, 3.0f, 103.5186, 386.4040, 1.000026},
        {48000.0, 1000.0f, 4.0f, 3.0f, 882.7822, 1132.7822, 1.1353},
        // The high edge (about 202 kHz) is held at 0.49 of the rate.
        {44100.0, 20000.0f, 0.1f, 3.0f, 1980.3903, 21609.0, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz Q " + juce::String (c.q) + " slope " + juce::String (c.slope));
        const auto order = 2 * ((int) c.slope + 1);
        const auto normalisation = c.normalisation > 0.0
                                       ? c.normalisation
                                       : 1.0 / butterworthBand (c.frequency, c.lowEdge, c.highEdge, order, c.rate);

        for (const auto probe : {(double) c.frequency, c.lowEdge, c.highEdge, c.frequency * 0.75, c.frequency * 1.1})
        {
            if (probe >= c.rate / 2.0)
                continue;

            SCOPED_TRACE ("probe " + juce::String (probe));
            auto module = createModule (ModuleTypes::eqBandPassTypeId);
            module->setParameter (Index::frequencyIndex, c.frequency);
            module->setParameter (Index::qIndex, c.q);
            module->setParameter (Index::slopeIndex, c.slope);
            module->prepare (c.rate, 512);

            const auto expected = normalisation * butterworthBand (probe, c.lowEdge, c.highEdge, order, c.rate);
            EXPECT_NEAR (toDecibels (measureGain (*module, probe, c.rate)), toDecibels (expected), 1.0e-3);
        }
    }
}
// A stereo block runs both channels at once outside crossfades; each channel must come out exactly
// as it does alone, when the module takes the sample-by-sample path.
TEST (EqBandPassProcessor, StereoBlocksGiveEachChannelAsItRunsAlone)
{
    for (const auto slope : {0.0f, 1.0f, 2.0f, 3.0f})
    {
        SCOPED_TRACE (juce::String ("slope ") + juce::String (slope));
        const Settings settings{{Index::frequencyIndex, 900.0f}, {Index::qIndex, 2.5f}, {Index::slopeIndex, slope}};
        auto stereo = createPrepared (ModuleTypes::eqBandPassTypeId, settings, 48000.0);
        auto leftAlone = createPrepared (ModuleTypes::eqBandPassTypeId, settings, 48000.0);
        auto rightAlone = createPrepared (ModuleTypes::eqBandPassTypeId, settings, 48000.0);

        for (int block = 0; block < 8; ++block)
        {
            // A change at block 3 crossfades into block 4; a slope change at block 6.
            if (block == 3 || block == 6)
                for (auto* module : {stereo.get(), leftAlone.get(), rightAlone.get()})
                    module->setParameter (block == 3 ? Index::frequencyIndex : Index::slopeIndex,
                                          block == 3 ? 2000.0f : 3.0f - slope);

            auto left = noise (300, 2 * block + 1), right = noise (300, 2 * block + 2);
            auto leftOnly = left, rightOnly = right;
            double* both[] = {left.data(), right.data()};
            double* first[] = {leftOnly.data(), nullptr};
            double* second[] = {nullptr, rightOnly.data()};
            stereo->process (both, 2, 300);
            leftAlone->process (first, 2, 300);
            rightAlone->process (second, 2, 300);

            for (int i = 0; i < 300; ++i)
            {
                ASSERT_EQ (left[(size_t) i], leftOnly[(size_t) i]) << "block " << block << " sample " << i;
                ASSERT_EQ (right[(size_t) i], rightOnly[(size_t) i]) << "block " << block << " sample " << i;
            }
        }
    }
}
} // namespace EqBandPassProcessorTests
