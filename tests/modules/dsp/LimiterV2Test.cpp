/*
 * Checks the limiter module end to end, mostly through a fresh ModuleTestHost for each case, at 48
 * kHz with 512-sample blocks unless a test says otherwise. apply sets parameters by their short
 * ids. runSignal feeds a signal to both input channels block by block and collects channel 0
 * together with channel 2, which the limiter fills with its gain-reduction trace. burstThenQuiet
 * gives a loud tone followed by a quiet one, used to time how the limiter recovers. Each test
 * prepares, sets and processes in its own order; where a test calls prepare again, that call
 * resets the fade-in.
 */
#include "LatencyProbe.h"
#include "ModuleTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace LimiterV2Tests
{
using KestraTest::ModuleTestHost;

namespace
{
constexpr auto limiterId = "vx_cppfx_limiterV2";
constexpr int blockSize = 512;

using Settings = std::vector<std::pair<const char*, float>>;

// Each short id gets the limiterV2/ prefix. Settings are applied in order, so a later entry for
// the same id overrides an earlier one.
void apply (ModuleTestHost& host, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        host.setParameter (juce::String ("limiterV2/") + id, value);
}

/** Runs the host over a signal, block by block, and returns channel 0 and the trace. */
struct Run
{
    // left is output channel 0. trace is channel 2, the gain-reduction output channel confirmed in
    // DescribesItself.
    std::vector<double> left, trace;
};

template <typename Signal>
Run runSignal (ModuleTestHost& host, int numSamples, Signal&& signal)
{
    Run run;
    auto buffer = host.makeBuffer (blockSize);

    // numSamples is rounded up to whole blocks. For example, 1024 gives exactly two blocks of 512.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        buffer.clear();

        for (int i = 0; i < blockSize; ++i)
        {
            // Both input channels get the same signal. Channel 2 stays cleared before processing.
            buffer.setSample (0, i, signal (start + i));
            buffer.setSample (1, i, signal (start + i));
        }

        host.process (buffer);

        for (int i = 0; i < blockSize; ++i)
        {
            run.left.push_back (buffer.getSample (0, i));
            run.trace.push_back (buffer.getSample (2, i));
        }
    }

    return run;
}

double burstThenQuiet (int t, double rate)
{
    // The amplitude is 4.0 for the first 0.1 s (4800 samples at 48 kHz), then 0.1. The loud part
    // forces deep reduction, and the quiet tail stays below the ceiling, so recovery can be timed.
    const auto amplitude = t < (int) (0.1 * rate) ? 4.0 : 0.1;
    return amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * t / rate);
}
} // namespace

TEST (LimiterV2, NeverExceedsTheCeilingOnRandomInput)
{
    // Each case drives the limiter hard in a different mode, reactivity or lookahead. The ceiling
    // is read back from the host, so cases that don't set it use its default.
    const Settings cases[] = {
        {{"inputGain", 12.0f}},
        {{"mode", 1.0f},
         {"reactivity", 0.0f},
         {"punch", 100.0f},
         {"hold", 5.0f},
         {"inputGain", 24.0f},
         {"lookahead", 0.0f}},
        {{"reactivity", 2.0f}, {"punch", 100.0f}, {"lookahead", 20.0f}, {"ceiling", -12.0f}, {"release", 1.0f}},
    };

    for (const auto& settings : cases)
    {
        ModuleTestHost host (limiterId, 48000.0, blockSize);
        apply (host, settings);
        const auto ceilingDb = host.getParameter (host.parameterIndex ("limiterV2/ceiling"));
        // Converts decibels to a linear level. For example, the -12 dB case gives about 0.251.
        const auto ceiling = std::pow (10.0, ceilingDb / 20.0);

        // A fixed seed gives every case the same noise.
        std::mt19937 random (11);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        auto buffer = host.makeBuffer (blockSize);

        for (int b = 0; b < 60; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Every 97th sample of a block on channel 0 (i = 0, 97, 194, ...) is scaled by 8.
                // This pushes peaks far above any ceiling, while channel 1 stays at plain noise.
                const auto spike = (i % 97 == 0) ? 8.0 : 1.0;
                buffer.setSample (0, i, spike * noise (random));
                buffer.setSample (1, i, noise (random));
            }

            host.process (buffer);
            // Starting at 0 caps the minimum at 0, so a block with no reduction compares against
            // 0.
            double minimumTrace = 0.0;

            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_LE (std::abs (buffer.getSample (0, i)), ceiling) << "block " << b << " sample " << i;
                ASSERT_LE (std::abs (buffer.getSample (1, i)), ceiling) << "block " << b << " sample " << i;
                minimumTrace = std::min (minimumTrace, buffer.getSample (2, i));
            }

            // Exact equality: the reported reduction must be the lowest trace value of the block
            // just processed.
            EXPECT_EQ (host.module().getGainReductionValue (0), minimumTrace);
        }

        // After 60 blocks, more than 6 dB of reduction shows the limiter is actually working on
        // this input.
        EXPECT_LT (host.module().getGainReductionValue (0), -6.0);
    }
}

TEST (LimiterV2, FadesInOverTenMillisecondsAfterEveryPrepare)
{
    ModuleTestHost host (limiterId, 48000.0, blockSize);
    apply (host, {{"lookahead", 0.0f}});

    for (int pass = 0; pass < 2; ++pass)
    {
        // The second pass prepares the same host again. This shows the fade-in restarts on every
        // prepare, not only the first.
        host.prepare (48000.0, blockSize);
        const auto run = runSignal (host, 1024, [] (int) { return 0.5; });

        // One sample of delay; the input gain rises from 0 over 480 samples.
        EXPECT_EQ (run.left[0], 0.0);
        EXPECT_EQ (run.left[1], 0.0);
        // Output 241 reads input 240, where the gain is 240 of its 480 steps up: 0.5 * 0.5 = 0.25.
        EXPECT_NEAR (run.left[241], 0.5 * 240.0 / 480.0, 1.0e-12);
        // By output 481 the 480-sample ramp (10 ms at 48 kHz) has finished, so the input passes at
        // full level.
        EXPECT_NEAR (run.left[481], 0.5, 1.0e-12);
        EXPECT_NEAR (run.left[1000], 0.5, 1.0e-12);
    }
}

TEST (LimiterV2, LookaheadChangeCrossfadesOverFiftyMilliseconds)
{
    // A slow ramp stays far below the ceiling, so the output is the input read at the delay.
    constexpr double rate = 44100.0, slope = 1.0e-6;
    // A block of 441 samples is exactly 10 ms at 44.1 kHz, so ten blocks cover 100 ms.
    ModuleTestHost host (limiterId, rate, 441);
    apply (host, {{"lookahead", 1.0f}, {"ceiling", 0.0f}});

    auto buffer = host.makeBuffer (441);
    int t = 0;

    const auto runBlock = [&]
    {
        for (int i = 0; i < 441; ++i)
            buffer.setSample (0, i, slope * (t + i));

        host.process (buffer);
        t += 441;
    };

    for (int b = 0; b < 10; ++b)
        runBlock();

    // With 1 ms of lookahead the output is the input from 44 samples earlier, here input t - 1 -
    // 44 at the block's last sample.
    EXPECT_NEAR (buffer.getSample (0, 440), slope * (t - 1 - 44), 1.0e-12);

    host.setParameter ("limiterV2/lookahead", 2.0f);
    // The first sample processed after the lookahead change.
    const auto changeAt = t;
    std::vector<double> output;

    // Seven blocks give 3087 samples. That covers the 2205-sample (50 ms) crossfade and index
    // 3000.
    for (int b = 0; b < 7; ++b)
    {
        runBlock();

        for (int i = 0; i < 441; ++i)
            output.push_back (buffer.getSample (0, i));
    }

    // From 44 samples to 88 samples of delay over 2205 samples, linearly.
    for (int j = 0; j <= 2205; ++j)
    {
        // Because the input is a straight line, a fractional delay has an exact expected value.
        // For example, at j = 1102 the delay is 44 + 44 * 1102 / 2205, about 65.99 samples.
        const auto delay = 44.0 + 44.0 * j / 2205.0;
        ASSERT_NEAR (output[(size_t) j], slope * (changeAt + j - delay), 1.0e-12) << "sample " << j;
    }

    // Well after the crossfade the delay holds at 88 samples, the 2 ms lookahead.
    EXPECT_NEAR (output[3000], slope * (changeAt + 3000 - 88), 1.0e-12);
}

TEST (LimiterV2, ReactivityOrdersTheRecovery)
{
    constexpr double rate = 48000.0;
    // Returns the number of samples from 100 samples after the burst ends until the trace first
    // rises above -1 dB, or -1 if it never does within 3 s.
    const auto recoverySamples = [&] (float reactivity)
    {
        ModuleTestHost host (limiterId, rate, blockSize);
        // Release is fixed at 100 ms for every run, so only reactivity differs between them.
        apply (host, {{"reactivity", reactivity}, {"release", 100.0f}});
        const auto run = runSignal (host, 3 * 48000, [&] (int t) { return burstThenQuiet (t, rate); });

        // 4800 + 100 = 4900 samples at 48 kHz.
        const auto burstEnd = (int) (0.1 * rate) + 100;
        // At sample 4700 the burst is still running. More than 10 dB of reduction there shows
        // there is a deep reduction to recover from.
        EXPECT_LT (run.trace[(size_t) burstEnd - 200], -10.0);

        for (size_t i = (size_t) burstEnd; i < run.trace.size(); ++i)
            if (run.trace[i] > -1.0)
                return (int) i - burstEnd;

        return -1;
    };

    const auto safe = recoverySamples (0.0f);
    const auto balanced = recoverySamples (1.0f);
    const auto forward = recoverySamples (2.0f);

    // Forward recovers fastest, then balanced, then safe. Requiring forward > 0 also rules out -1
    // from a run that never recovers.
    EXPECT_GT (forward, 0);
    EXPECT_GT (balanced, forward);
    EXPECT_GT (safe, balanced);
}

TEST (LimiterV2, SettingsThatActAsOthers)
{
    constexpr double rate = 48000.0;

    struct Case
    {
        const char* name;
        Settings first, second;
        bool same;
    };

    // Each case pairs two settings and says whether their outputs must be bit-identical. Release
    // values below 30 ms act as 30 ms in both modes, hold changes the output only in mode 1, and
    // 40 ms against 100 ms release must differ.
    const Case cases[] = {
        {"release below 30 ms acts as 30 ms, mode A", {{"release", 1.0f}}, {{"release", 30.0f}}, true},
        {"release below 30 ms acts as 30 ms, mode B",
         {{"release", 1.0f}, {"mode", 1.0f}},
         {{"release", 30.0f}, {"mode", 1.0f}},
         true},
        {"release matters above 34.5 ms", {{"release", 40.0f}}, {{"release", 100.0f}}, false},
        {"hold has no effect in mode A", {{"hold", 0.0f}}, {{"hold", 5.0f}}, true},
        {"hold acts in mode B", {{"hold", 0.0f}, {"mode", 1.0f}}, {{"hold", 5.0f}, {"mode", 1.0f}}, false},
    };

    for (const auto& c : cases)
    {
        ModuleTestHost first (limiterId, rate, blockSize), second (limiterId, rate, blockSize);
        apply (first, c.first);
        apply (second, c.second);

        // The signal repeats every 12000 samples, so each 24000-sample run has two 4800-sample
        // bursts. The second burst arrives while the limiter is still releasing from the first.
        const auto signal = [&] (int t) { return burstThenQuiet (t % 12000, rate); };
        const auto a = runSignal (first, 24000, signal);
        const auto b = runSignal (second, 24000, signal);

        // Compares all of channel 0 exactly. Cases marked same must match bit for bit, and the
        // others must differ somewhere.
        EXPECT_EQ (a.left == b.left, c.same) << c.name;
    }
}

TEST (LimiterV2, UnpreparedPassesThroughAndPostProcessClipsAtTheRampingCeiling)
{
    // Created straight from the registry entry, with no host and no prepare.
    std::unique_ptr<Tessavon::CppModuleProcessor> limiter (Tessavon::CppFx::findModuleEntry (limiterId)->create());

    std::vector<double> left (600, 1.0), right (600, -1.0);
    double* channels[] = {left.data(), right.data()};

    // An unprepared process leaves both channels exactly as they were.
    limiter->process (channels, 2, 600);
    EXPECT_EQ (left[599], 1.0);
    EXPECT_EQ (right[599], -1.0);

    // The ceiling (-1 dB) rises from 0 over 441 samples at the default 44.1 kHz.
    limiter->postProcess (channels, 2, 600, 44100.0);
    const auto ceiling = std::pow (10.0, -1.0 / 20.0);

    // The first sample comes out as exactly 1e-12 rather than 0. From sample 1 on, the outputs
    // follow the plain ramp.
    EXPECT_EQ (left[0], 1.0e-12);
    // Halfway through the ramp: about 0.891 * 220 / 441, roughly 0.445. The negative channel is
    // clipped symmetrically.
    EXPECT_NEAR (left[220], ceiling * 220.0 / 441.0, 1.0e-12);
    EXPECT_NEAR (right[220], -ceiling * 220.0 / 441.0, 1.0e-12);
    // Past 441 samples the ceiling holds at its full value.
    EXPECT_NEAR (left[599], ceiling, 1.0e-15);
}

TEST (LimiterV2, MonoBufferIsLimitedOnChannelZero)
{
    ModuleTestHost host (limiterId, 48000.0, blockSize);
    // Calls process directly with a single channel pointer, bypassing the host's buffer.
    auto* module = &host.module();
    std::vector<double> samples ((size_t) blockSize);
    double* channels[] = {samples.data()};
    const auto ceiling = std::pow (10.0, -1.0 / 20.0);

    for (int b = 0; b < 10; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
            samples[(size_t) i] = 3.0 * std::sin (0.05 * (b * blockSize + i));

        module->process (channels, 1, blockSize);

        for (const auto y : samples)
            ASSERT_LE (std::abs (y), ceiling);
    }

    // The limited signal must still be audible, so passing the test by silencing the output is
    // ruled out.
    EXPECT_GT (std::abs (samples[100]), 0.5);
}

TEST (LimiterV2, ReportedLatencyEqualsTheMeasuredDelay)
{
    // Sample rates and lookaheads include fractional sample counts. For example, at 176.4 kHz a
    // 1.25 ms lookahead alone is 220.5 samples, which reportedLatency rounds half to even. The
    // measured delay must agree with that rounding.
    for (const auto sampleRate : {44100.0, 48000.0, 96000.0, 176400.0})
    {
        for (const auto lookahead : {0.0f, 0.01f, 1.25f, 1.5f, 5.0f, 20.0f})
        {
            ModuleTestHost host (limiterId, sampleRate, blockSize);
            host.setParameter ("limiterV2/lookahead", lookahead);
            host.prepare (sampleRate, blockSize);

            EXPECT_EQ (KestraTest::LatencyProbe::measuredDelay (host, blockSize),
                       KestraTest::LatencyProbe::reportedLatency (host))
                << sampleRate << " Hz, " << lookahead << " ms";
        }
    }
}

TEST (LimiterV2, DescribesItself)
{
    ModuleTestHost host (limiterId);
    auto& module = host.module();
    const auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();

    // Nine tooltips; the last one, index 8, belongs to the mode parameter.
    ASSERT_EQ (module.getNumTooltips(), 9);
    Tessavon::CppFx::TooltipInfo tooltip;
    ASSERT_TRUE (module.getTooltipInfo (8, &tooltip));
    EXPECT_STREQ (tooltip.paramId, "limiterV2/mode");
    EXPECT_TRUE (module.getModuleDescription().startsWith ("The Limiter V2 module"));

    ASSERT_EQ (module.getNumParameters(), 8);
    const char* ids[] = {"limiterV2/lookahead", "limiterV2/inputGain", "limiterV2/release",    "limiterV2/ceiling",
                         "limiterV2/punch",     "limiterV2/hold",      "limiterV2/reactivity", "limiterV2/mode"};

    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE (module.getParameterInfo (i, info.get()));
        EXPECT_STREQ (info->id, ids[i]);
        // Only the lookahead parameter, at index 0, has a latency unit, and it is 1, which
        // LatencyProbe reads as milliseconds.
        EXPECT_EQ (info->latencyUnit, i == 0 ? 1 : 0) << ids[i];
    }

    // Index 6 is reactivity, a list with three choices.
    module.getParameterInfo (6, info.get());
    ASSERT_EQ (info->numChoices, 3);
    EXPECT_STREQ (info->choices[2], "Forward");

    // Index 8 is one past the last parameter and must fail.
    EXPECT_FALSE (module.getParameterInfo (8, info.get()));

    const auto& descriptor = host.descriptor();
    EXPECT_EQ (descriptor.hasPostProcess, 1);
    ASSERT_EQ (descriptor.numGainReductionOutputs, 1);
    EXPECT_EQ (descriptor.gainReductionOutputs[0].channel, 2);
    // There is only one gain-reduction output, so index 1 answers -1.
    EXPECT_EQ (module.getGainReductionOutputChannel (1), -1);
}
} // namespace LimiterV2Tests
