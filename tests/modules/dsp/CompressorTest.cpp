/*
 * Tests the compressor module through ModuleTestHost, created by its registry id, together with
 * the pieces it is built on: the static gain-computer curve and level conversion, and RmsWindow,
 * whose block and multi-window pushes must match single pushes bit for bit. In the module tests,
 * channels 0 and 1 carry the main pair and channels 2 and 3 the side-chain. After process, channel
 * 2 holds the gain-reduction trace in decibels, the channel the descriptor gives for the first
 * output. Most tests set parameters through applyAndReset and then feed constant or synthetic
 * 512-sample blocks at 48 kHz.
 */
#include "AllocationCounter.h"
#include "LatencyProbe.h"
#include "ModuleTestHost.h"
#include "TestSignals.h"

#include "modules/dsp/CompressorGainComputer.h"
#include "modules/dsp/RmsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace CompressorTests
{
using KestraTest::ModuleTestHost;
using Tessavon::CppFx::Compressor::GainComputer;

namespace
{
constexpr auto compressorId = "vx_cppfx_compressor";
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using Settings = std::vector<std::pair<const char*, float>>;

double dbToGain (double dB)
{
    return std::pow (10.0, dB / 20.0);
}

/** Applies the settings and starts from a freshly prepared module without parameter glides. */
void applyAndReset (ModuleTestHost& host, const Settings& settings)
{
    // Parameter ids are given relative to the module and prefixed with compressor/ to form the
    // host's full id.
    for (const auto& [id, value] : settings)
        host.setParameter (juce::String ("compressor/") + id, value);

    host.prepare (host.getSampleRate(), blockSize);
    host.module().prepare (host.getSampleRate(), blockSize);
}

/** Runs blocks of constant input: main left/right, and side-chain left/right. */
juce::AudioBuffer<double> runConstant (ModuleTestHost& host, int numBlocks, double left, double right,
                                       double sidechain = 0.0)
{
    // The buffer must have at least four channels. Only the last block is returned.
    auto buffer = host.makeBuffer (blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        const double fill[] = {left, right, sidechain, sidechain};

        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), fill[ch], blockSize);

        host.process (buffer);
    }

    return buffer;
}
} // namespace

TEST (CompressorGainComputer, FollowsTheKneeAndRatio)
{
    struct Case
    {
        double level, threshold, knee, ratio, expected;
    };

    // Worked case: a level 20 dB over a hard-knee threshold at ratio 4 is reduced by 20 * (1 -
    // 1/4) = 15 dB.
    const Case cases[] = {
        {0.0, -20.0, 0.0, 1.0, 0.0},        // ratio 1: no reduction at any level
        {40.0, -60.0, 24.0, 1.0, 0.0},      //
        {0.0, -20.0, 0.0, 4.0, -15.0},      // hard knee, above threshold
        {-20.1, -20.0, 0.0, 4.0, 0.0},      // hard knee, just below
        {-19.9, -20.0, 0.0, 4.0, -0.075},   // hard knee, just above
        {-10.0, -20.0, 24.0, 4.0, -7.5625}, // inside the knee: -0.75 * (10 + 12)^2 / 48
        {-32.0, -20.0, 24.0, 4.0, 0.0},     // knee start
        {0.0, -10.0, 12.0, 2.0, -5.0},      // above the knee
    };

    for (const auto& c : cases)
        EXPECT_NEAR (GainComputer::gainReductionDb (c.level, c.threshold, c.knee, c.ratio), c.expected, 1.0e-9)
            << "level " << c.level << " knee " << c.knee << " ratio " << c.ratio;

    // Checks continuity at both knee edges. Just inside the lower edge the reduction is 0, and on
    // either side of the upper edge the quadratic and linear parts agree within 1e-6, for narrow
    // and wide knees alike.
    for (const auto knee : {0.5, 6.0, 24.0})
    {
        const auto lowEdge = -20.0 - knee / 2.0, highEdge = -20.0 + knee / 2.0;
        EXPECT_NEAR (GainComputer::gainReductionDb (lowEdge + 1.0e-9, -20.0, knee, 4.0), 0.0, 1.0e-6);
        EXPECT_NEAR (GainComputer::gainReductionDb (highEdge - 1.0e-9, -20.0, knee, 4.0),
                     GainComputer::gainReductionDb (highEdge + 1.0e-9, -20.0, knee, 4.0), 1.0e-6);
    }
}

TEST (CompressorGainComputer, LevelsInDecibels)
{
    // Zero and negative levels give the floor of -999. A tiny positive level stops at -200 dB, not
    // the -240 dB that 20 * log10 (1e-12) would give. A level of 0.5 gives 20 * log10 (0.5).
    EXPECT_EQ (GainComputer::levelToDb (0.0), -999.0);
    EXPECT_EQ (GainComputer::levelToDb (-1.0), -999.0);
    EXPECT_NEAR (GainComputer::levelToDb (1.0e-12), -200.0, 1.0e-9);
    EXPECT_NEAR (GainComputer::levelToDb (0.5), -6.0206, 1.0e-4);
}

TEST (RmsWindow, AveragesTheLastThousandSquares)
{
    Tessavon::CppFx::RmsWindow window;
    window.reset();

    EXPECT_DOUBLE_EQ (window.pushSquare (4.0), 2.0); // the mean runs over what has arrived so far

    // After these pushes the window holds 1000 squares of 4.
    for (int i = 1; i < 1000; ++i)
        window.pushSquare (4.0);

    // Each of the first 999 zeros leaves at least one 4 inside the window, so the result stays
    // above 0. The 1000th zero pushes out the last 4.
    for (int i = 0; i < 999; ++i)
        EXPECT_GT (window.pushSquare (0.0), 0.0) << "after " << i + 1 << " zeros";

    EXPECT_NEAR (window.pushSquare (0.0), 0.0, 1.0e-6);
    // The count stops at 1000, although 2000 squares have arrived.
    EXPECT_EQ (window.getCount(), 1000);
}

// A loud passage leaves no rounding error behind once it has left the window: the level of the
// quiet squares after it is theirs alone, for a passage loud but sane (+60 dBFS) as for one no
// signal holds. A running sum kept an error of its largest value: after a block at 1e7 the mean
// of noise at -60 dBFS came out 94 % low, after one at 1e30 it was 1e43.
TEST (RmsWindow, ALoudPassageLeavesNoTraceOnceItHasLeft)
{
    using Tessavon::CppFx::RmsWindow;
    // Seven loud blocks of 64 samples fill 448 places. The 40 quiet blocks after them, 2560
    // samples in all, push every loud square out.
    constexpr int block = 64;
    const auto quiet = KestraTest::noise (40 * block, 4);

    for (const auto loud : {1.0e3, 1.0e7, 1.0e30})
    {
        SCOPED_TRACE (loud);
        RmsWindow left, right;
        left.reset();
        right.reset();
        std::vector<double> squares (block), means (block);

        const auto push = [&] (const double* values)
        {
            for (int i = 0; i < block; ++i)
                squares[(size_t) i] = values[i] * values[i];

            // Both windows get the same squares and write into the same means array, so means
            // holds a single window's result.
            RmsWindow::pushSquareMeans (left, right, squares.data(), squares.data(), means.data(), means.data(), block);
        };

        const std::vector<double> burst (block, loud);

        for (int b = 0; b < 7; ++b)
            push (burst.data());

        std::vector<double> quietBlock (block);

        for (int b = 0; b < 40; ++b)
        {
            for (int i = 0; i < block; ++i)
                quietBlock[(size_t) i] = 1.0e-3 * quiet[(size_t) (b * block + i)];

            push (quietBlock.data());
        }

        auto exact = 0.0;

        // This is the exact mean of the last windowLength quiet squares, summed afresh; the check
        // allows a relative error of 1e-9.
        for (size_t i = quiet.size() - RmsWindow::windowLength; i < quiet.size(); ++i)
            exact += 1.0e-6 * quiet[i] * quiet[i];

        exact /= RmsWindow::windowLength;
        EXPECT_NEAR (means.back(), exact, 1.0e-9 * exact);
    }
}

// The block form keeps its windows' running values apart from the objects and runs full windows in
// runs between the ring's wraps: it must give exactly what one push at a time gives, while the
// windows fill and across many wraps, with the two windows wrapping at different samples.
TEST (RmsWindow, BlockPushesGiveTheSingleOnes)
{
    Tessavon::CppFx::RmsWindow first, second, firstAlone, secondAlone;

    for (auto* window : {&first, &second, &firstAlone, &secondAlone})
        window->reset();

    const auto squaresOf = [] (int numSamples, int seed)
    {
        auto values = KestraTest::noise (numSamples, seed);

        for (auto& v : values)
            v *= v;

        return values;
    };

    // The 300 squares pushed into second alone shift its ring position away from first's, so the
    // two wrap at different samples of the same block.
    const auto head = squaresOf (300, 1);

    for (const auto square : head)
    {
        second.pushSquareMean (square);
        secondAlone.pushSquareMean (square);
    }

    const auto a = squaresOf (6000, 2), b = squaresOf (6000, 3);
    std::vector<double> meansA (a.size()), meansB (b.size());

    // Block lengths run 1, 8, 57, 400, 241, 152 and so on, never above 512, so the blocks cross
    // the wraps at many offsets.
    for (size_t start = 0, length = 1; start < a.size(); start += length, length = length * 7 % 512 + 1)
    {
        const auto n = std::min (length, a.size() - start);
        Tessavon::CppFx::RmsWindow::pushSquareMeans (first, second, a.data() + start, b.data() + start,
                                                     meansA.data() + start, meansB.data() + start, (int) n);
    }

    // Exact equality is required: the block form must give the same bits as one push at a time,
    // not merely close values.
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ (meansA[i], firstAlone.pushSquareMean (a[i])) << i;
        ASSERT_EQ (meansB[i], secondAlone.pushSquareMean (b[i])) << i;
    }

    // A push after the block calls checks that each object's own state was kept in step as well.
    EXPECT_EQ (first.pushSquareMean (0.5), firstAlone.pushSquareMean (0.5));
    EXPECT_EQ (second.pushSquareMean (0.5), secondAlone.pushSquareMean (0.5));
}

TEST (RmsWindow, WindowsSideBySideGiveTheSingleOnes)
{
    // Six windows filled to different depths: they fill and wrap at different samples of a block.
    using Tessavon::CppFx::RmsWindow;
    constexpr int numWindows = 6, numSamples = 5000;
    std::array<RmsWindow, numWindows> windows, alone;
    std::array<std::vector<double>, numWindows> squares, means;

    for (int w = 0; w < numWindows; ++w)
    {
        windows[(size_t) w].reset();
        alone[(size_t) w].reset();

        // Prefills of 0, 170 and so on up to 850 squares put each window at a different fill
        // depth, all short of a full window.
        for (int i = 0; i < w * 170; ++i)
        {
            windows[(size_t) w].pushSquareMean (0.25);
            alone[(size_t) w].pushSquareMean (0.25);
        }

        squares[(size_t) w] = KestraTest::noise (numSamples, 10 + w);

        for (auto& v : squares[(size_t) w])
            v *= v;

        means[(size_t) w].resize (numSamples);
    }

    // Lengths run 1, 8, 57, 16, 49 and so on, never above 64.
    for (int start = 0, length = 1; start < numSamples; start += length, length = length * 7 % 64 + 1)
    {
        const auto n = std::min (length, numSamples - start);
        RmsWindow* const blockWindows[numWindows] = {&windows[0], &windows[1], &windows[2],
                                                     &windows[3], &windows[4], &windows[5]};
        const double* blockSquares[numWindows];
        double* blockMeans[numWindows];

        for (int w = 0; w < numWindows; ++w)
        {
            blockSquares[w] = squares[(size_t) w].data() + start;
            blockMeans[w] = means[(size_t) w].data() + start;
        }

        RmsWindow::pushSquareMeansOf<numWindows> (blockWindows, blockSquares, blockMeans, n);
    }

    for (int w = 0; w < numWindows; ++w)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (means[(size_t) w][(size_t) i],
                       alone[(size_t) w].pushSquareMean (squares[(size_t) w][(size_t) i]))
                << w << " " << i;
}

TEST (Compressor, SteadyStateReduction)
{
    struct Case
    {
        const char* name;
        Settings settings;
        bool sine;
        double expectedDb;
    };

    // In the rms case the sine is 16.9897 dB over the -20 dB threshold, so ratio 4 gives -0.75 *
    // 16.9897, about -12.742 dB. The peak sine below a 0 dB threshold peaks at 0 dB and so gets no
    // reduction.
    const Case cases[] = {
        {"peak, hard knee", {{"threshold", -20.0f}, {"ratio", 4.0f}}, false, -15.0},
        {"peak, ratio 1", {{"threshold", -20.0f}, {"ratio", 1.0f}}, false, 0.0},
        {"peak, soft knee", {{"threshold", -10.0f}, {"ratio", 4.0f}, {"knee", 24.0f}}, false, -7.5625},
        {"peak, below threshold", {{"threshold", 0.0f}, {"ratio", 4.0f}}, true, 0.0},
        // A 480 Hz sine fills the 1000-sample window with whole periods: level -3.0103 dB.
        {"rms",
         {{"threshold", -20.0f}, {"ratio", 4.0f}, {"mode", 1.0f}},
         true,
         -0.75 * (20.0 + 20.0 * std::log10 (std::sqrt (0.5)))},
    };

    for (const auto& c : cases)
    {
        ModuleTestHost host (compressorId, rate, blockSize);
        auto settings = c.settings;
        settings.push_back ({"release", 1.0f});
        applyAndReset (host, settings);

        auto buffer = host.makeBuffer (blockSize);
        double input = 0.0;

        for (int b = 0; b < 8; ++b)
        {
            buffer.clear();

            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = b * blockSize + i;
                input = c.sine ? std::sin (2.0 * juce::MathConstants<double>::pi * 480.0 * t / rate) : 1.0;
                buffer.setSample (0, i, input);
                buffer.setSample (1, i, input);
            }

            host.process (buffer);
        }

        const auto last = blockSize - 1;
        // The last sample is checked in three ways: the trace on channel 2, the output level, and
        // published output 1.
        EXPECT_NEAR (buffer.getSample (2, last), c.expectedDb, 1.0e-6) << c.name;
        EXPECT_NEAR (buffer.getSample (0, last), input * dbToGain (c.expectedDb), 1.0e-6) << c.name;
        EXPECT_NEAR (host.module().getGainReductionValue (1), c.expectedDb, 1.0e-6) << c.name;
    }
}

TEST (Compressor, GateMakesTheFirstAttackInstantThenUsesTheAttackTime)
{
    ModuleTestHost host (compressorId, rate, blockSize);
    // 4 ms attack equals the gate's opening time, so the first step is one sample long.
    applyAndReset (host, {{"threshold", -20.0f}, {"ratio", 4.0f}, {"attack", 4.0f}, {"release", 1000.0f}});

    auto buffer = runConstant (host, 1, 1.0, 1.0);
    // At the very first sample, the full 15 dB of reduction is already applied.
    EXPECT_NEAR (buffer.getSample (2, 0), -15.0, 1.0e-9);

    // With the gate open, a 12 dB louder input moves the reduction over the full 192 samples.
    const auto target = -0.75 * (20.0 + 20.0 * std::log10 (4.0));
    // The 4.0 input is 12.04 dB, which is 32.04 dB over the threshold, so the target is -0.75 *
    // 32.04, about -24.03 dB. Over 192 samples, which is 4 ms at 48 kHz, each step is about -0.047
    // dB.
    const auto step = (target + 15.0) / 192.0;
    buffer = runConstant (host, 1, 4.0, 4.0);
    EXPECT_NEAR (buffer.getSample (2, 0), -15.0 + step, 1.0e-9);
    // Sample 95 has taken 96 steps. Sample 191 takes the last step, and the reduction then holds
    // at the target.
    EXPECT_NEAR (buffer.getSample (2, 95), -15.0 + 96.0 * step, 1.0e-9);
    EXPECT_NEAR (buffer.getSample (2, 191), target, 1.0e-9);
    EXPECT_NEAR (buffer.getSample (2, 300), target, 1.0e-9);
}

TEST (Compressor, StereoLinkBlendsLinkedAndOwnReduction)
{
    struct Case
    {
        float link;
        double expectedRightDb;
    };

    // Left at 0 dB is 20 dB over the threshold; right at -40 dB is well under it.
    for (const auto& c : {Case{100.0f, -15.0}, Case{50.0f, -7.5}, Case{0.0f, 0.0}})
    {
        ModuleTestHost host (compressorId, rate, blockSize);
        applyAndReset (host, {{"threshold", -20.0f}, {"ratio", 4.0f}, {"stereoLink", c.link}});

        // The right channel at 0.01 is -40 dB, so its own reduction is 0, while the left's is -15.
        // The link blends the two, so 50 % gives -7.5.
        const auto buffer = runConstant (host, 4, 1.0, 0.01);
        const auto last = blockSize - 1;

        EXPECT_NEAR (buffer.getSample (0, last), dbToGain (-15.0), 1.0e-9) << "link " << c.link;
        EXPECT_NEAR (buffer.getSample (1, last), 0.01 * dbToGain (c.expectedRightDb), 1.0e-9) << "link " << c.link;
        // Outputs 0 and 1 follow the loud left channel in every case; only output 2, the right
        // one, changes with the link.
        EXPECT_NEAR (host.module().getGainReductionValue (0), -15.0, 1.0e-9);
        EXPECT_NEAR (host.module().getGainReductionValue (1), -15.0, 1.0e-9);
        EXPECT_NEAR (host.module().getGainReductionValue (2), c.expectedRightDb, 1.0e-9);
    }
}

TEST (Compressor, SidechainDrivesTheDetector)
{
    struct Case
    {
        int numChannels;
        float sidechain;
        double mainLevel, expectedDb;
    };

    const Case cases[] = {
        {4, 1.0f, 0.01, -15.0}, // a quiet input compressed by a loud side-chain
        {4, 0.0f, 0.01, 0.0},   // side-chain off: the quiet input alone
        {2, 1.0f, 1.0, 0.0},    // no side-chain channels: the detector hears silence
        {1, 0.0f, 1.0, -15.0},  // mono: the left channel alone, and it is compressed
    };

    for (const auto& c : cases)
    {
        ModuleTestHost host (compressorId, rate, blockSize);
        applyAndReset (host,
                       {{"threshold", -20.0f}, {"ratio", 4.0f}, {"dsp_sidechaintoggle/enableSidechain", c.sidechain}});

        // A raw buffer of exactly numChannels channels is driven through module().process instead
        // of the host, so the module sees 1, 2 or 4 channels.
        juce::AudioBuffer<double> buffer (c.numChannels, blockSize);

        for (int b = 0; b < 4; ++b)
        {
            for (int ch = 0; ch < c.numChannels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < 2 ? c.mainLevel : 1.0, blockSize);

            host.module().process (const_cast<double**> (buffer.getArrayOfWritePointers()), c.numChannels, blockSize);
        }

        EXPECT_NEAR (buffer.getSample (0, blockSize - 1), c.mainLevel * dbToGain (c.expectedDb), 1.0e-9)
            << c.numChannels << " channels, side-chain " << c.sidechain;
        EXPECT_NEAR (host.module().getGainReductionValue (0), c.expectedDb, 1.0e-9);
    }
}

TEST (Compressor, MixZeroGivesTheDryInputDelayedByTheLookahead)
{
    ModuleTestHost host (compressorId, rate, blockSize);
    // Heavy input gain and compression would make any wet leak obvious; at mix 0, none may reach
    // the output.
    applyAndReset (host,
                   {{"mix", 0.0f}, {"lookahead", 1.0f}, {"inputGain", 12.0f}, {"threshold", -30.0f}, {"ratio", 10.0f}});

    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> input;
    auto buffer = host.makeBuffer (blockSize);

    for (int b = 0; b < 4; ++b)
    {
        buffer.clear();

        for (int i = 0; i < blockSize; ++i)
        {
            input.push_back (noise (random));
            buffer.setSample (0, i, input.back());
            // The right channel carries the negated input, so swapped or mixed channels would fail
            // the check.
            buffer.setSample (1, i, -input.back());
        }

        host.process (buffer);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = b * blockSize + i;
            // 1 ms of lookahead at 48 kHz is 48 samples; before then the output must be exact
            // zeros.
            const auto expected = t >= 48 ? input[(size_t) (t - 48)] : 0.0;
            ASSERT_EQ (buffer.getSample (0, i), expected) << "sample " << t;
            ASSERT_EQ (buffer.getSample (1, i), -expected) << "sample " << t;
        }
    }
}

TEST (Compressor, ReportedLatencyEqualsTheMeasuredDelay)
{
    // 5 ms at 44.1 kHz and 1.25 ms at 176.4 kHz land exactly between two samples.
    for (const auto sampleRate : {44100.0, 48000.0, 96000.0, 176400.0})
    {
        for (const auto lookahead : {0.0f, 1.25f, 1.5f, 5.0f, 10.0f})
        {
            ModuleTestHost host (compressorId, sampleRate, blockSize);
            host.setParameter ("compressor/lookahead", lookahead);

            EXPECT_EQ (KestraTest::LatencyProbe::measuredDelay (host, blockSize),
                       KestraTest::LatencyProbe::reportedLatency (host))
                << sampleRate << " Hz, " << lookahead << " ms";
        }
    }
}

TEST (Compressor, DescribesItself)
{
    Tessavon::CppFx::ModuleDescriptor descriptor;
    ASSERT_TRUE (Tessavon::CppFx::getModuleDescriptor (compressorId, &descriptor));

    EXPECT_STREQ (descriptor.name, "Compressor");
    // There are four inputs, the main pair and a side-chain pair at channels 2 and 3, and three
    // outputs.
    EXPECT_EQ (descriptor.numInputChannels, 4);
    EXPECT_EQ (descriptor.numOutputChannels, 3);
    EXPECT_EQ (descriptor.sidechainFirstChannel, 2);
    EXPECT_EQ (descriptor.sidechainSecondChannel, 3);
    ASSERT_EQ (descriptor.numGainReductionOutputs, 3);
    EXPECT_STREQ (descriptor.gainReductionOutputs[2].id, "gainReduction_right");
    EXPECT_EQ (descriptor.gainReductionOutputs[0].channel, 2);
    // Output 1 has no channel (-1), which is why the tests read it only through
    // getGainReductionValue.
    EXPECT_EQ (descriptor.gainReductionOutputs[1].channel, -1);
    ASSERT_EQ (descriptor.numOversamplingFactors, 4);
    EXPECT_EQ (descriptor.oversamplingFactors[3], 16);

    ModuleTestHost host (compressorId);
    auto& module = host.module();
    const auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();
    const char* ids[] = {"compressor/mode",
                         "compressor/mix",
                         "compressor/outputGain",
                         "compressor/inputGain",
                         "compressor/lookahead",
                         "compressor/release",
                         "compressor/attack",
                         "compressor/threshold",
                         "compressor/knee",
                         "compressor/ratio",
                         "compressor/dsp_sidechaintoggle/enableSidechain",
                         "compressor/stereoLink"};

    // There are thirteen tooltips for twelve parameters: stereoLink is parameter 11 but tooltip
    // 12.
    ASSERT_EQ (module.getNumTooltips(), 13);
    Tessavon::CppFx::TooltipInfo tooltip;
    ASSERT_TRUE (module.getTooltipInfo (12, &tooltip));
    EXPECT_STREQ (tooltip.paramId, "compressor/stereoLink");
    EXPECT_TRUE (module.getModuleDescription().startsWith ("The Compressor module"));

    ASSERT_EQ (module.getNumParameters(), 12);

    for (int i = 0; i < 12; ++i)
    {
        ASSERT_TRUE (module.getParameterInfo (i, info.get()));
        EXPECT_STREQ (info->id, ids[i]);
        // Only lookahead, at index 4, carries a latency unit.
        EXPECT_EQ (info->latencyUnit, i == 4 ? 1 : 0) << ids[i];
    }

    module.getParameterInfo (0, info.get());
    EXPECT_EQ (info->numChoices, 2);
    EXPECT_STREQ (info->choices[1], "Rms");

    // An index past the end returns false and leaves the id empty.
    EXPECT_FALSE (module.getParameterInfo (12, info.get()));
    EXPECT_EQ (info->id[0], 0);

    Tessavon::CppFx::GainReductionOutputInfo output;
    // Index 3 is past the three outputs, so there is no info and the channel is -1.
    EXPECT_FALSE (module.getGainReductionOutputInfo (3, &output));
    EXPECT_EQ (module.getGainReductionOutputChannel (3), -1);
}
} // namespace CompressorTests
