#include "reference/FastPathComparison.h"
#include "reference/PlainChannelEq.h"
#include "reference/PlainClipper.h"
#include "reference/PlainCompressor.h"
#include "reference/PlainFilter.h"
#include "reference/PlainLimiter.h"
#include "reference/PlainSaturator.h"
#include "reference/PlainVott.h"

#include "TestSignals.h"

#include "modules/dsp/ModuleRegistry.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>
#include <utility>

namespace FastPathTests
{
using namespace KestraTest;

// Each module's fast path against its plain reference, at two rates, through random parameter
// changes (ramps, crossfades, mode switches) and silent stretches.

/** Runs check once on each instruction set that the vectorised passes were built for and the
    processor has, then hands the choice back to the processor. */
template <typename Check>
void onEachInstructionSet (Check&& check)
{
    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE (hwy::TargetName (target));
        hwy::SetSupportedTargetsForTest (target);
        check();
    }

    hwy::SetSupportedTargetsForTest (0);
}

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
    // Random changes of everything, then the hard curve (shape 100 %) held throughout.
    for (const auto rate : {44100.0, 96000.0})
    {
        for (const auto& plan : {ComparisonPlan{}, ComparisonPlan{{2}, {{2, 100.0f}}}})
        {
            PlainClipper reference;
            compareWithReference ("vx_cppfx_clipper", reference, rate, plan);
        }
    }
}

TEST (FastPath, LimiterMatchesThePlainReference)
{
    // 8 kHz makes the shortest releases too short for the rational release steps.
    for (const auto rate : {44100.0, 96000.0, 8000.0, 192000.0})
    {
        PlainLimiter reference;
        compareWithReference ("vx_cppfx_limiterV2", reference, rate);
    }
}

// Long releases pushed hard, at each reactivity, in either mode and switching between them: the
// gain spends most samples releasing, far into its tail after the silent stretches.
TEST (FastPath, LimiterFollowsTheReferenceThroughLongReleases)
{
    for (const auto rate : {44100.0, 48000.0, 192000.0})
    {
        for (const auto reactivity : {0.0f, 1.0f, 2.0f})
        {
            for (const auto mode : {-1.0f, 0.0f, 1.0f}) // -1: changed at random
            {
                SCOPED_TRACE (testing::Message() << "reactivity " << reactivity << ", mode " << mode);
                ComparisonPlan plan{{2, 6}, {{1, 12.0f}, {2, 300.0f}, {6, reactivity}}};

                if (mode >= 0.0f)
                {
                    plan.fixedParameters.push_back (7);
                    plan.initialValues.push_back ({7, mode});
                }

                PlainLimiter reference;
                compareWithReference ("vx_cppfx_limiterV2", reference, rate, plan);
            }
        }
    }
}

// Each mode with its input held well over the ceiling (a few samples of most blocks pass it
// before the clip, and the overshoot meter rises and decays between them) and well under it (no
// gain reduction, the meter at rest), while lookahead, release, punch, hold and reactivity change.
TEST (FastPath, LimiterFollowsTheReferenceOverAndUnderTheCeiling)
{
    for (const auto rate : {44100.0, 48000.0, 192000.0})
    {
        for (const auto mode : {0.0f, 1.0f})
        {
            for (const auto inputGain : {12.0f, -12.0f})
            {
                SCOPED_TRACE (testing::Message() << "mode " << mode << ", input gain " << inputGain);
                PlainLimiter reference;
                compareWithReference ("vx_cppfx_limiterV2", reference, rate,
                                      {{1, 3, 7}, {{1, inputGain}, {3, -1.0f}, {7, mode}}});
            }
        }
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
    onEachInstructionSet (
        []
        {
            for (const auto rate : {44100.0, 96000.0})
            {
                PlainChannelEq reference;
                compareWithReference ("vx_cppfx_channelEq", reference, rate);
            }
        });
}

// A burst, then silence long enough for every section to ring down through the flush limit, where
// the history takes 0: the steady path must flush exactly where the reference does.
TEST (FastPath, ChannelEqRingsDownAsThePlainReference)
{
    onEachInstructionSet (
        []
        {
            const auto* entry = Tessavon::CppFx::findModuleEntry ("vx_cppfx_channelEq");
            ASSERT_NE (entry, nullptr);
            const std::unique_ptr<Tessavon::CppModuleProcessor> module (entry->create());
            PlainChannelEq reference;

            // High-pass on at 120 Hz, every band boosted or cut.
            const std::pair<int, double> settings[] = {{0, 1.0}, {1, 120.0}, {3, 6.0}, {5, -4.0}, {7, 5.0}, {9, 3.0}};

            for (const auto& [index, value] : settings)
            {
                module->setParameter (index, (float) value);
                reference.setParameter (index, value);
            }

            module->prepare (48000.0, 512);
            reference.prepare (48000.0, 512);
            juce::AudioBuffer<double> fast (2, 512), plain (2, 512);

            for (int block = 0; block < 400; ++block)
            {
                fast.clear();

                if (block < 2)
                {
                    const auto burst = KestraTest::noise (512, block + 1);

                    for (int i = 0; i < 512; ++i)
                    {
                        fast.setSample (0, i, burst[(size_t) i]);
                        fast.setSample (1, i, -0.5 * burst[(size_t) i]);
                    }
                }

                plain.makeCopyOf (fast, true);
                module->process (const_cast<double**> (fast.getArrayOfWritePointers()), 2, 512);
                reference.process (const_cast<double**> (plain.getArrayOfWritePointers()), 2, 512);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        ASSERT_NEAR (fast.getSample (ch, i), plain.getSample (ch, i),
                                     1.0e-9 * std::abs (plain.getSample (ch, i)))
                            << "block " << block << " channel " << ch << " sample " << i;
            }

            // Rung down to exact silence.
            EXPECT_EQ (fast.getSample (0, 511), 0.0);
        });
}

TEST (FastPath, FilterMatchesThePlainReference)
{
    for (const auto rate : {44100.0, 96000.0})
    {
        PlainFilter reference;
        compareWithReference ("vx_cppfx_filter", reference, rate);
    }
}
} // namespace FastPathTests
