/*
 * Checks the SaturatorMk2 waveshaping circuits and filter coefficient designs against fixed values
 * and exact identities. Memoryless circuit checks go through `curve`, which starts every call from
 * a zero envelope, while the Omega and morph tests pass their own envelope to watch how it is
 * updated. Filter checks feed seeded noise through `run`, which chains TransposedBiquad sections
 * sample by sample, and compare the result exactly or within a tolerance. The last test drives the
 * coefficient cache through update and invalidate in order and reads whether each call redesigned.
 */
#include "TestSignals.h"

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/SaturatorMk2Circuits.h"
#include "modules/dsp/SaturatorMk2FilterCoefficients.h"
#include "modules/dsp/TransposedBiquad.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SaturatorMk2CircuitsTests
{
using namespace Tessavon::CppFx::SaturatorMk2;
using Tessavon::CppFx::BiquadCoefficients;
using Tessavon::CppFx::TransposedBiquad;

namespace
{
// Each call gets its own zero envelope, so results never depend on earlier calls; `even` is 1
// unless a caller passes another value.
double curve (int circuit, double x, double even = 1.0)
{
    double envelope = 0.0;
    return Circuits::apply (circuit, x, envelope, even);
}

// Filters a copy of the samples through the given coefficient sets in series, one TransposedBiquad
// state per set. Each sample passes every section in list order before the next sample starts,
// which for linear sections gives the same result as running the whole signal through each section
// in turn.
std::vector<double> run (std::vector<double> samples, std::initializer_list<BiquadCoefficients> chain)
{
    // Filter state is local to this call, so every run starts from the same default-constructed
    // sections.
    std::vector<TransposedBiquad> sections (chain.size());

    for (auto& s : samples)
    {
        size_t i = 0;

        for (const auto& c : chain)
            s = sections[i++].processSample (c, s);
    }

    return samples;
}
} // namespace

TEST (SaturatorMk2Circuits, CircuitOutputs)
{
    struct Case
    {
        int circuit;
        double input, expected, tolerance;
    };

    // A tolerance of 0 makes EXPECT_NEAR an exact comparison. Velvet leaves 0.5 and 0.9 unchanged
    // but bends 10 and -2. Iron holds 3 and -3 at 1 and -1. Overdrive tends to 2/3 for an input of
    // 1e9. Index 12 is not one of the named circuits and is expected to give warmth's tanh (1).
    const Case cases[] = {
        {Circuits::warmth, 1.0, std::tanh (1.0), 0.0},
        {Circuits::velvet, 0.5, 0.5, 0.0},
        {Circuits::velvet, 0.9, 0.9, 0.0},
        {Circuits::velvet, 10.0, 1.89989, 1.0e-5},
        {Circuits::velvet, -2.0, -1.56713, 1.0e-5},
        {Circuits::iron, 0.5, 0.5, 0.0},
        {Circuits::iron, 3.0, 1.0, 0.0},
        {Circuits::iron, -3.0, -1.0, 0.0},
        {Circuits::magna, 1.0, 0.96403, 1.0e-5},
        {Circuits::overdrive, 1.0, 0.5, 1.0e-15},
        {Circuits::overdrive, 1.0e9, 2.0 / 3.0, 1.0e-8},
        {Circuits::tube, 1.0, 4.0 / 9.0, 1.0e-15},
        {Circuits::tube, 3.0, -0.87805, 1.0e-5},
        {Circuits::valve, 1.0, 0.54603, 1.0e-5},
        {Circuits::valve, 0.0, 0.0, 0.0},
        {Circuits::valve, 1.0e6, 1.0, 0.0},
        {Circuits::koren, 0.0, 0.0, 0.0},
        {12, 1.0, std::tanh (1.0), 0.0},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (curve (c.circuit, c.input), c.expected, c.tolerance)
            << "circuit " << c.circuit << " x " << c.input;

    // Koren adds the same even term for x and -x.
    EXPECT_NEAR (curve (Circuits::koren, 0.7) + curve (Circuits::koren, -0.7), 2.0 * 0.035 * std::tanh (0.49), 1.0e-15);
}

TEST (SaturatorMk2Circuits, OmegaAddsEvenHarmonicsScaledByItsEnvelope)
{
    for (double x : {0.05, 0.3, 0.9, 2.0})
    {
        // Without "Even" the curve is odd-symmetric; its envelope still follows the input.
        double envelopeUp = 0.0, envelopeDown = 0.0;
        // With `even` at 0 the output for -x is exactly the negation of the output for x. Both
        // envelopes still rise from 0 to |x| for positive and negative input.
        EXPECT_DOUBLE_EQ (Circuits::apply (Circuits::omega, x, envelopeUp, 0.0),
                          -Circuits::apply (Circuits::omega, -x, envelopeDown, 0.0));
        EXPECT_EQ (envelopeUp, x);
        EXPECT_EQ (envelopeDown, x);

        // The odd part of Omega is spelled out here in closed form, using the constants as they
        // stand, and must match exactly.
        const auto t1 = std::tanh (5.53 * x * x * x + x);
        double envelope = 0.0;
        EXPECT_DOUBLE_EQ (Circuits::apply (Circuits::omega, x, envelope, 0.0),
                          t1 / (std::pow (std::abs (t1), 1.05) + 1.0));
        // With `even` at 1 the outputs for x and -x no longer cancel, so an asymmetric term is
        // present.
        EXPECT_NE (curve (Circuits::omega, x, 1.0) + curve (Circuits::omega, -x, 1.0), 0.0);
    }

    // The envelope decays by 0.995 per sample below its peak.
    double envelope = 1.0;
    // An input of 0.1 is below the stored 1.0, so the envelope decays instead of following: 1.0 *
    // 0.995 = 0.995.
    Circuits::apply (Circuits::omega, 0.1, envelope, 1.0);
    EXPECT_DOUBLE_EQ (envelope, 0.995);
}

TEST (SaturatorMk2Circuits, MorphBlendsNeighboursAndTheirEnvelopes)
{
    const auto x = 1.7;
    double envelope = 0.4;
    // Position 2.5 lies halfway between iron and magna, so the output is their plain average.
    // Neither neighbour is Omega, so the envelope stays at 0.4.
    EXPECT_DOUBLE_EQ (Circuits::morph (2.5, x, envelope, 1.0),
                      0.5 * (curve (Circuits::iron, x) + curve (Circuits::magna, x)));
    EXPECT_EQ (envelope, 0.4);

    // A position below the range gives the first circuit's tanh. Position 11.0 is expected to
    // behave exactly like Omega, envelope update included.
    EXPECT_DOUBLE_EQ (Circuits::morph (-3.0, x, envelope, 1.0), std::tanh (x));
    auto omegaEnvelope = envelope;
    const auto omegaOutput = Circuits::apply (Circuits::omega, 0.2, omegaEnvelope, 1.0);
    EXPECT_DOUBLE_EQ (Circuits::morph (11.0, 0.2, envelope, 1.0), omegaOutput);
    EXPECT_EQ (envelope, omegaEnvelope);

    // Between Koren and Omega only Omega moves its copy of the envelope; the stored one is blended.
    envelope = 0.4;
    // At 7.25 Omega's copy of the envelope follows |x| = 1.7, and the stored value moves a quarter
    // of the way there: 0.4 + 0.25 * 1.3 = 0.725.
    Circuits::morph (7.25, x, envelope, 1.0);
    EXPECT_DOUBLE_EQ (envelope, 0.4 + 0.25 * (x - 0.4));
}

TEST (SaturatorMk2FilterDesigns, NeutralSettingsPassExactlyAndTheFocusPairCancels)
{
    const auto input = KestraTest::noise (4096, 7);
    const auto rate = 48000.0;

    // With 0 dB gain each shelf passes the noise bit for bit, and so does a boost/cut focus pair
    // at zero amount.
    EXPECT_EQ (run (input, {FilterCoefficients::lowShelf (250.0, 0.0, 0.707, rate)}), input);
    EXPECT_EQ (run (input, {FilterCoefficients::highShelf (7000.0, 0.0, 2.0, rate)}), input);
    EXPECT_EQ (run (input, {FilterCoefficients::focus (700.0, 0.0, 50.0, rate, true),
                            FilterCoefficients::focus (700.0, 0.0, 50.0, rate, false)}),
               input);

    struct Case
    {
        double frequency, amount, width;
    };

    // In each case the boost must change the signal, and the matching cut must bring all 4096
    // samples back to within 1e-9 of the input.
    for (const auto& c : {Case{700.0, 100.0, 0.0}, Case{3000.0, 60.0, 100.0}, Case{90.0, 35.5, 50.0}})
    {
        const auto boosted = run (input, {FilterCoefficients::focus (c.frequency, c.amount, c.width, rate, true)});
        const auto restored = run (boosted, {FilterCoefficients::focus (c.frequency, c.amount, c.width, rate, false)});
        EXPECT_NE (boosted, input);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (restored[i], input[i], 1.0e-9) << "focus " << c.frequency << " Hz, sample " << i;
    }
}

TEST (SaturatorMk2FilterDesigns, FrequenciesAreHeldAtHalfTheRate)
{
    // Compares the five coefficients exactly; no other fields are looked at.
    const auto same = [] (const BiquadCoefficients& a, const BiquadCoefficients& b)
    { return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2; };

    // Frequencies above half the sample rate design the same coefficients as exactly half (30000
    // at 48000 equals 24000). The EXPECT_FALSE case shows that frequencies below the limit still
    // change the design.
    EXPECT_TRUE (same (FilterCoefficients::lowShelf (30000.0, 6.0, 1.0, 48000.0),
                       FilterCoefficients::lowShelf (24000.0, 6.0, 1.0, 48000.0)));
    EXPECT_TRUE (same (FilterCoefficients::highShelf (20000.0, -6.0, 1.0, 32000.0),
                       FilterCoefficients::highShelf (16000.0, -6.0, 1.0, 32000.0)));
    EXPECT_TRUE (same (FilterCoefficients::focus (20000.0, 50.0, 50.0, 32000.0, true),
                       FilterCoefficients::focus (16000.0, 50.0, 50.0, 32000.0, true)));
    EXPECT_FALSE (same (FilterCoefficients::lowShelf (15000.0, 6.0, 1.0, 32000.0),
                        FilterCoefficients::lowShelf (16000.0, 6.0, 1.0, 32000.0)));
    EXPECT_EQ (FilterCoefficients::onePole (30000.0, 48000.0).a, FilterCoefficients::onePole (24000.0, 48000.0).a);
    // 0.5 Hz and 1 Hz give the same one-pole coefficient, so very low frequencies are held as
    // well.
    EXPECT_EQ (FilterCoefficients::onePole (0.5, 48000.0).a, FilterCoefficients::onePole (1.0, 48000.0).a);
}

TEST (SaturatorMk2FilterDesigns, CacheRedesignsOnlyWhenAnInputMoves)
{
    FilterCoefficients coefficients;
    FilterCoefficients::Inputs inputs{250.0, 10000.0, 250.0, 7000.0, 0.0, 0.0, 0.707, 0.707, 700.0, 0.0, 50.0};

    // The first update after construction always redesigns. The same inputs then report no change.
    EXPECT_TRUE (coefficients.update (inputs, 48000.0));
    EXPECT_FALSE (coefficients.update (inputs, 48000.0));

    // A 5e-10 change to focusWidth is ignored, while a 2e-9 change to highShelfGainDb forces a
    // redesign.
    inputs.focusWidth += 5.0e-10;
    EXPECT_FALSE (coefficients.update (inputs, 48000.0));

    inputs.highShelfGainDb += 2.0e-9;
    EXPECT_TRUE (coefficients.update (inputs, 48000.0));

    // invalidate makes the next update redesign; here it is paired with a new sample rate.
    coefficients.invalidate();
    EXPECT_TRUE (coefficients.update (inputs, 96000.0));
}
} // namespace SaturatorMk2CircuitsTests
