/*
 * Checks the low and high shelves through ShelfEqualiser's parameter indices. It covers the
 * measured magnitude against an analog shelf formula for the selected shelf type, unity at zero
 * gain, how long changes take to glide, and values set before prepare applying at once.
 * impulseResponse fires a unit impulse at a chosen delay, so a glide can be caught on its last
 * sample. runSilence advances glides without any input.
 */
#include "EqKitTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/EqKitShelfEqualiser.h"

#include <gtest/gtest.h>

#include <complex>
#include <utility>

namespace EqShelfProcessorTests
{
using namespace Tessavon;
using namespace KestraTest::EqKit;
using Shelf = Tessavon::CppFx::EqKit::ShelfEqualiser;

namespace
{
constexpr auto lowShelf = ModuleTypes::eqLowShelfTypeId;
constexpr auto highShelf = ModuleTypes::eqHighShelfTypeId;

/** The analog shelves with shelf slope S: 1/Q = sqrt((A + 1/A)(1/S - 1) + 2), A = 10^(gain / 40).
    Low: A (s^2 + s sqrt(A)/Q + A) / (A s^2 + s sqrt(A)/Q + 1); high: A (A s^2 + s sqrt(A)/Q + 1) / (s^2 + s sqrt(A)/Q +
   A). */
double shelfMagnitude (bool low, double omega, double gainDb, double slope)
{
    const auto a = std::pow (10.0, gainDb / 40.0);
    // This is sqrt(A)/Q from the formula above, with the module's Q used as the shelf slope S; for
    // S = 1 the term (1/S - 1) vanishes, giving sqrt(A) times sqrt(2).
    const auto middle = std::sqrt (a) * std::sqrt ((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0);
    const std::complex<double> s (0.0, omega);

    return low ? std::abs (a * (s * s + s * middle + a) / (a * s * s + s * middle + 1.0))
               : std::abs (a * (a * s * s + s * middle + 1.0) / (s * s + s * middle + a));
}

void runSilence (CppModuleProcessor& module, int numSamples)
{
    // Silence moves time, and any glide, forward without leaving signal in the filter.
    std::vector<double> left ((size_t) numSamples), right ((size_t) numSamples);
    processStereo (module, left, right);
}

/** The response of a silent module to a unit impulse `delay` samples after the call. */
std::vector<double> impulseResponse (CppModuleProcessor& module, int delay, int length = 64)
{
    std::vector<double> left ((size_t) (delay + length)), right ((size_t) (delay + length));
    left[(size_t) delay] = right[(size_t) delay] = 1.0;
    // With delay plus length under 4096 the whole response comes from one block, and only the
    // samples from the impulse on are returned.
    processStereo (module, left, right, 4096);
    return {left.begin() + delay, left.end()};
}
} // namespace

// The shelf type picks which gain and Q drive the one shelf.
TEST (EqShelfProcessors, MagnitudeFollowsTheSelectedShelf)
{
    struct Case
    {
        const char* typeId;
        double rate;
        Settings settings;
        double gain, slope, probe, designFrequency;
    };

    // Cases without a frequency are designed at 250 Hz for the low shelf and 2000 Hz for the high
    // shelf. With shelf type 1, gainB of -24 dB sets the response even though gainA is 12. 15680
    // is 0.49 of 32000.
    const Case cases[] = {
        {lowShelf, 48000.0, {{Shelf::gainAIndex, 12.0f}}, 12.0, 0.707, 250.0, 250.0},
        {lowShelf, 48000.0, {{Shelf::gainAIndex, 12.0f}, {Shelf::qAIndex, 2.0f}}, 12.0, 2.0, 400.0, 250.0},
        {lowShelf,
         48000.0,
         {{Shelf::gainAIndex, 12.0f}, {Shelf::shelfTypeIndex, 1.0f}, {Shelf::gainBIndex, -24.0f}},
         -24.0,
         0.707,
         100.0,
         250.0},
        {lowShelf,
         44100.0,
         {{Shelf::shelfTypeIndex, 2.0f}, {Shelf::gainCIndex, 48.0f}, {Shelf::qCIndex, 1.1f}},
         48.0,
         1.1,
         30.0,
         250.0},
        {lowShelf,
         44100.0,
         {{Shelf::shelfTypeIndex, 1.0f}, {Shelf::gainBIndex, 24.0f}, {Shelf::qBIndex, 1.8f}},
         24.0,
         1.8,
         700.0,
         250.0},
        {highShelf, 48000.0, {{Shelf::gainAIndex, -12.0f}}, -12.0, 0.707, 2000.0, 2000.0},
        {highShelf, 48000.0, {{Shelf::gainAIndex, 12.0f}, {Shelf::qAIndex, 2.0f}}, 12.0, 2.0, 6000.0, 2000.0},
        {highShelf,
         44100.0,
         {{Shelf::shelfTypeIndex, 2.0f}, {Shelf::gainCIndex, -48.0f}, {Shelf::qCIndex, 0.1f}},
         -48.0,
         0.1,
         12000.0,
         2000.0},
        // Above 0.49 of the rate the shelf is designed at 0.49 of the rate.
        {lowShelf,
         32000.0,
         {{Shelf::frequencyIndex, 20000.0f}, {Shelf::gainAIndex, 6.0f}},
         6.0,
         0.707,
         9000.0,
         15680.0},
        {highShelf,
         32000.0,
         {{Shelf::frequencyIndex, 20000.0f}, {Shelf::gainAIndex, 6.0f}},
         6.0,
         0.707,
         15000.0,
         15680.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typeId) + " gain " + juce::String (c.gain) + " probe " + juce::String (c.probe));
        auto module = createPrepared (c.typeId, c.settings, c.rate);
        // The probe is warped against the design frequency before the analog formula is evaluated.
        const auto expected = shelfMagnitude (c.typeId == lowShelf,
                                              warpedFrequency (c.probe, c.designFrequency, c.rate), c.gain, c.slope);
        EXPECT_NEAR (toDecibels (measureGain (*module, c.probe, c.rate)), toDecibels (expected), 1.0e-4);
    }
}

TEST (EqShelfProcessors, ZeroGainIsUnity)
{
    for (const auto* typeId : {lowShelf, highShelf})
    {
        for (const auto type : {0.0f, 1.0f, 2.0f})
        {
            SCOPED_TRACE (juce::String (typeId) + " type " + juce::String (type));
            // No gain is set, so each type runs at its default gain, which must pass noise through
            // within 1e-12 whatever its Q.
            auto module = createPrepared (
                typeId,
                {{Shelf::shelfTypeIndex, type}, {Shelf::qAIndex, 2.0f}, {Shelf::qBIndex, 0.3f}, {Shelf::qCIndex, 1.1f}},
                48000.0);
            const auto input = noise (4096, 2);
            auto left = input, right = input;
            processStereo (*module, left, right);

            for (size_t i = 0; i < input.size(); ++i)
                ASSERT_NEAR (left[i], input[i], 1.0e-12);
        }
    }
}

// A change glides: the filter reaches its new design only on the last sample of the glide (10 ms,
// or 20 ms for the high shelf's frequency), seen in the first sample of an impulse response.
TEST (EqShelfProcessors, ChangesGlideOverTheirRampLength)
{
    struct Case
    {
        const char* typeId;
        double rate;
        Settings before, after;
        int glideLength;
    };

    // Glide lengths are 10 ms (441 at 44.1 kHz, 480 at 48 kHz) or 20 ms for the high shelf's
    // frequency (882 at 44.1 kHz, 960 at 48 kHz).
    const Case cases[] = {
        // Type A at +12 dB to type C at -48 dB.
        {lowShelf,
         44100.0,
         {{Shelf::gainAIndex, 12.0f}, {Shelf::gainCIndex, -48.0f}},
         {{Shelf::shelfTypeIndex, 2.0f}},
         441},
        {lowShelf, 48000.0, {{Shelf::gainAIndex, 6.0f}}, {{Shelf::frequencyIndex, 2000.0f}}, 480},
        {lowShelf, 48000.0, {{Shelf::gainAIndex, 6.0f}}, {{Shelf::qAIndex, 1.5f}}, 480},
        {highShelf, 44100.0, {{Shelf::gainAIndex, 6.0f}}, {{Shelf::frequencyIndex, 8000.0f}}, 882},
        {highShelf, 44100.0, {}, {{Shelf::gainAIndex, -9.0f}}, 441},
        // Both at once: the filter settles with the longer glide.
        {highShelf,
         48000.0,
         {{Shelf::gainAIndex, 6.0f}},
         {{Shelf::gainAIndex, -6.0f}, {Shelf::frequencyIndex, 500.0f}},
         960},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typeId) + " glide " + juce::String (c.glideLength));
        auto finalSettings = c.before;
        finalSettings.insert (finalSettings.end(), c.after.begin(), c.after.end());
        // A module created with the final settings gives the settled response, since values set
        // before prepare apply at once.
        const auto settled = impulseResponse (*createPrepared (c.typeId, finalSettings, c.rate), 0);

        // An impulse on the glide's last sample must match the settled response exactly, while one
        // sample earlier its first output must still differ.
        for (const auto delay : {c.glideLength - 2, c.glideLength - 1})
        {
            auto module = createPrepared (c.typeId, c.before, c.rate);
            // The 100 silent samples make the change land after processing has begun, so it glides
            // instead of applying at once.
            runSilence (*module, 100);

            for (const auto& [index, value] : c.after)
                module->setParameter (index, value);

            const auto response = impulseResponse (*module, delay);

            if (delay == c.glideLength - 1)
                EXPECT_EQ (response, settled);
            else
                EXPECT_NE (response.front(), settled.front());
        }
    }
}

TEST (EqShelfProcessors, ValuesSetBeforePrepareApplyAtOnce)
{
    for (const auto* typeId : {lowShelf, highShelf})
    {
        SCOPED_TRACE (typeId);
        const Settings settings{{Shelf::frequencyIndex, 900.0f}, {Shelf::gainAIndex, 10.0f}};

        // Here the settings arrive after prepare, so they glide; 2000 samples at 48 kHz outlast
        // the longest 20 ms glide of 960 samples.
        auto glided = createPrepared (typeId, {}, 48000.0);

        for (const auto& [index, value] : settings)
            glided->setParameter (index, value);

        runSilence (*glided, 2000);

        // Once the glide is over, both modules must give bit-identical impulse responses.
        EXPECT_EQ (impulseResponse (*createPrepared (typeId, settings, 48000.0), 0), impulseResponse (*glided, 0));
    }
}
} // namespace EqShelfProcessorTests
