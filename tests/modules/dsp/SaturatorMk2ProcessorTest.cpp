/*
 * Checks the SaturatorMk2 processor end to end: default filtering, gain staging, the
 * drive-dependent blend into the circuit, dry mix, the sweep on a circuit change, which controls
 * affect output for each circuit, and mono handling. Each case builds fresh Processors and sets
 * parameters before prepare, except where a change after prepare is itself under test. Signals run
 * through the KestraTest helpers, which process in place and return channel 0. makeMemoryless
 * removes the DC filter, the pre lowpass and gain compensation, so single outputs can be compared
 * with closed-form circuit values.
 */
#include "SineMeasurement.h"
#include "TestSignals.h"

#include "modules/dsp/SaturatorMk2Circuits.h"
#include "modules/dsp/SaturatorMk2Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SaturatorMk2ProcessorTests
{
using namespace Tessavon::CppFx::SaturatorMk2;

using KestraTest::noise;
using KestraTest::runOnBothChannels;

namespace
{
/** Leaves only drive, circuit, compensation, output and mix in the path. */
void makeMemoryless (Processor& saturator)
{
    saturator.setParameter (Engine::dcFilter, 0.0f);
    saturator.setParameter (Engine::preLpPower, 0.0f);
    saturator.setParameter (Engine::gainCompensation, 0.0f);
}
} // namespace

TEST (SaturatorMk2Processor, DefaultsBlockDcAndLowpassAtTenKilohertz)
{
    struct Case
    {
        double frequency, lowestDb, highestDb;
    };

    // With default settings, 1 kHz and 100 Hz must stay within 0.1 dB of unity, and 20 kHz must
    // fall between -6 and -3 dB.
    for (const auto& c : {Case{1000.0, -0.1, 0.0}, Case{100.0, -0.1, 0.0}, Case{20000.0, -6.0, -3.0}})
    {
        Processor saturator;
        saturator.prepare (48000.0, 512);
        const auto db = KestraTest::measureSineGainDb (saturator, c.frequency, 48000.0);
        EXPECT_TRUE (db >= c.lowestDb && db <= c.highestDb) << c.frequency << " Hz: " << db << " dB";
    }

    Processor saturator;
    saturator.prepare (48000.0, 512);
    // One second of constant 0.5 must end near zero, so DC is blocked by default.
    const auto output = runOnBothChannels (saturator, std::vector<double> (48000, 0.5));
    EXPECT_NEAR (output.back(), 0.0, 1.0e-4);
}

TEST (SaturatorMk2Processor, DriveCompensationAndOutputGain)
{
    struct Case
    {
        float drive, compensation, output;
        double expectedDb;
    };

    // Drive and output add in dB, and compensation 1 takes back half the drive: 12 dB drive gives
    // 6 dB, and 24 dB drive with -12 dB output gives 0. The 1e-4 amplitude keeps the circuits
    // close to linear.
    const Case cases[] = {
        {12.0f, 1.0f, 0.0f, 6.0}, {12.0f, 0.0f, 0.0f, 12.0},  {0.0f, 1.0f, -6.0f, -6.0},
        {12.0f, 1.0f, 3.0f, 9.0}, {24.0f, 1.0f, -12.0f, 0.0}, {0.0f, 0.0f, 12.0f, 12.0},
    };

    for (const auto& c : cases)
    {
        Processor saturator;
        saturator.setParameter (Engine::drive, c.drive);
        saturator.setParameter (Engine::gainCompensation, c.compensation);
        saturator.setParameter (Engine::output, c.output);
        saturator.prepare (48000.0, 512);
        EXPECT_NEAR (KestraTest::measureSineGainDb (saturator, 1000.0, 48000.0, 1.0e-4), c.expectedDb, 0.1)
            << "drive " << c.drive << " compensation " << c.compensation << " output " << c.output;
    }
}

TEST (SaturatorMk2Processor, DriveBlendsTheCircuitInOverItsFirstThreeDecibels)
{
    struct Case
    {
        float drive;
        double blend;
    };

    // The expected value treats iron as giving 1 for the driven input of 2, and blends from the
    // driven dry value v toward it. For example, at 1.5 dB v = 2 * 10^0.075 ≈ 2.377, and blend 0.5
    // gives ≈ 1.688. The blend is 0 at 0 dB and 1 from 3 dB up.
    for (const auto& c : {Case{0.0f, 0.0}, Case{1.5f, 0.5}, Case{3.0f, 1.0}, Case{9.0f, 1.0}})
    {
        Processor saturator;
        makeMemoryless (saturator);
        saturator.setParameter (Engine::circuit, (float) Circuits::iron);
        saturator.setParameter (Engine::drive, c.drive);
        saturator.prepare (48000.0, 512);

        const auto v = 2.0 * std::pow (10.0, c.drive / 20.0);
        EXPECT_NEAR (runOnBothChannels (saturator, {2.0})[0], v + (1.0 - v) * c.blend, 1.0e-12) << "drive " << c.drive;
    }
}

TEST (SaturatorMk2Processor, NoMixReturnsTheInputExactly)
{
    Processor saturator;
    // Mix 0 must return the input bit for bit despite 30 dB drive, the tube circuit and a low EQ
    // gain.
    saturator.setParameter (Engine::mix, 0.0f);
    saturator.setParameter (Engine::drive, 30.0f);
    saturator.setParameter (Engine::circuit, (float) Circuits::tube);
    saturator.setParameter (Engine::peqLowGain, 9.0f);
    saturator.prepare (48000.0, 512);

    const auto input = noise (2048, 1);
    EXPECT_EQ (runOnBothChannels (saturator, input), input);
}

TEST (SaturatorMk2Processor, CircuitChangeSweepsThroughTheCircuitsInTenMilliseconds)
{
    Processor saturator;
    makeMemoryless (saturator);
    saturator.setParameter (Engine::drive, 6.0f);
    saturator.prepare (48000.0, 512);

    const auto x = 0.25;
    const auto v = x * std::pow (10.0, 6.0 / 20.0);
    // Before any change the default circuit is tanh, applied to 0.25 driven up by 6 dB.
    EXPECT_NEAR (runOnBothChannels (saturator, std::vector<double> (64, x)).back(), std::tanh (v), 1.0e-12);

    saturator.setParameter (Engine::circuit, (float) Circuits::omega);
    const auto output = runOnBothChannels (saturator, std::vector<double> (600, x));

    // 480 steps of 1/60: every 60th sample sits on the next circuit.
    for (int circuit = 1; circuit < Circuits::numCircuits; ++circuit)
    {
        double envelope = 0.0;
        // A sweep of 480 samples (10 ms at 48 kHz) in steps of 1/60 lands exactly on circuit c at
        // sample 60c - 1, because the first output sample is already one step in. Each circuit is
        // compared from a fresh envelope.
        EXPECT_NEAR (output[(size_t) (60 * circuit - 1)], Circuits::apply (circuit, v, envelope, 1.0), 1.0e-9)
            << "circuit " << circuit;
    }

    double envelope = 0.0;
    const auto omega = Circuits::apply (Circuits::omega, v, envelope, 1.0);
    // Sample 478 is still one step short of Omega and must differ. By the end of the 600 samples
    // the output equals Omega.
    EXPECT_GT (std::abs (output[478] - omega), 1.0e-6);
    EXPECT_NEAR (output.back(), omega, 1.0e-12);
}

TEST (SaturatorMk2Processor, EvenAndShowTabOnlyMatterWhereTheyShould)
{
    const auto input = noise (1024, 2);

    // For every circuit except Omega, turning Even off and changing showTab after prepare leaves
    // the output identical. For Omega the output must change.
    for (int circuit = 0; circuit < Circuits::numCircuits; ++circuit)
    {
        Processor reference, changed;

        for (auto* s : {&reference, &changed})
        {
            s->setParameter (Engine::drive, 12.0f);
            s->setParameter (Engine::circuit, (float) circuit);
            s->prepare (48000.0, 512);
        }

        changed.setParameter (Engine::even, 0.0f);
        changed.setParameter (Engine::showTab, 3.0f);

        const auto same = runOnBothChannels (reference, input) == runOnBothChannels (changed, input);
        EXPECT_EQ (same, circuit != Circuits::omega) << "circuit " << circuit;
    }
}

TEST (SaturatorMk2Processor, OneChannelWritesOnlyChannelZero)
{
    Processor mono, stereo;

    for (auto* s : {&mono, &stereo})
    {
        s->setParameter (Engine::drive, 18.0f);
        s->prepare (48000.0, 512);
    }

    const auto input = noise (256, 3);
    auto left = input, right = input;
    double* channels[] = {left.data(), right.data()};
    // With one channel only the left buffer is touched: it matches channel 0 of a stereo run, and
    // the right buffer keeps the input.
    mono.process (channels, 1, 256);

    EXPECT_EQ (left, runOnBothChannels (stereo, input));
    EXPECT_EQ (right, input);
}
} // namespace SaturatorMk2ProcessorTests
