/*
 * Exercises the filter processor: how resonance maps to Q for each shape, the measured gain of
 * each shape and slope at 48 kHz, when a gliding frequency change is redesigned, that controls a
 * shape ignores leave its output bit-identical, that switching shapes away and back keeps a
 * section's history, how settings above half the rate are limited, and how short blocks, extra
 * channels and bad parameter values are handled. Settings and apply configure a processor before
 * prepare, and most tests run signals through runOnBothChannels and compare the outputs exactly.
 */
#include "SineMeasurement.h"
#include "TestSignals.h"

#include "modules/dsp/FilterProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace FilterProcessorTests
{
using namespace Tessavon::CppFx;
using Filter::Processor;
using Filter::Shape;
using Filter::ShapeSection;

using KestraTest::noise;
using KestraTest::runOnBothChannels;

namespace
{
// Braced values fill the fields in declaration order, so {2, 1, 800.0, 40.0, 9.0} is shape 2,
// slope 1, 800 Hz, resonance 40 and 9 dB; any field left out keeps its default.
struct Settings
{
    int shape = 0;
    int slope = 1;
    double frequency = 1000.0;
    double resonance = 0.0;
    double gainDb = 0.0;
};

// Every value passes through float, and every test calls this before prepare, so the settings are
// designed at the first sample without a glide.
void apply (Processor& filter, const Settings& s)
{
    filter.setParameter (Processor::shapeParameter, (float) s.shape);
    filter.setParameter (Processor::slopeParameter, (float) s.slope);
    filter.setParameter (Processor::frequencyParameter, (float) s.frequency);
    filter.setParameter (Processor::resonanceParameter, (float) s.resonance);
    filter.setParameter (Processor::gainParameter, (float) s.gainDb);
}

} // namespace

// Resonance -100 gives Q 0.3 for every shape. Resonance 0 gives 0.7 for lowpass and highpass and
// 1.0 for the others. Resonance +100 gives 10, or 1.8 for the shelves. The -50 cases sit midway,
// 0.5 and 0.65, while peak at +50 expects 1 + 9 · 0.5^2.5 ≈ 2.59, a curved rise toward 10.
TEST (FilterProcessor, ResonanceMapsToQPerShape)
{
    struct Case
    {
        Shape shape;
        double resonance, q;
    };

    const Case cases[] = {
        {Shape::lowpass, -100.0, 0.3},
        {Shape::highpass, -100.0, 0.3},
        {Shape::peak, -100.0, 0.3},
        {Shape::notch, -100.0, 0.3},
        {Shape::lowShelf, -100.0, 0.3},
        {Shape::highShelf, -100.0, 0.3},
        {Shape::lowpass, 0.0, 0.7},
        {Shape::highpass, 0.0, 0.7},
        {Shape::peak, 0.0, 1.0},
        {Shape::notch, 0.0, 1.0},
        {Shape::lowShelf, 0.0, 1.0},
        {Shape::highShelf, 0.0, 1.0},
        {Shape::lowpass, 100.0, 10.0},
        {Shape::highpass, 100.0, 10.0},
        {Shape::peak, 100.0, 10.0},
        {Shape::notch, 100.0, 10.0},
        {Shape::lowShelf, 100.0, 1.8},
        {Shape::highShelf, 100.0, 1.8},
        {Shape::lowpass, -50.0, 0.5},
        {Shape::peak, -50.0, 0.65},
        {Shape::peak, 50.0, 1.0 + 9.0 * std::pow (0.5, 2.5)},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ShapeSection::resonanceToQ (c.shape, c.resonance), c.q, 1.0e-12)
            << "shape " << (int) c.shape << " resonance " << c.resonance;
}

TEST (FilterProcessor, ShapesHaveTheirResponses)
{
    struct Case
    {
        Settings settings;
        double testFrequency, lowestDb, highestDb;
    };

    // A second-order lowpass has gain Q at its cutoff, so the 0.7 that resonance 0 yields should
    // read as this level at 1000 Hz.
    constexpr auto q07 = -3.0980391997148637; // 20 log10 (0.7)
    // An unbounded lower limit lets the notch case pass at any depth, down to exact silence.
    constexpr auto floor = -std::numeric_limits<double>::infinity();

    // Slope 1 falls about 40 dB a decade past cutoff and slope 0 about 20 dB. The highpass at
    // resonance 100 has Q 10, hence +20 dB at its cutoff.
    const Case cases[] = {
        {{0, 1, 1000.0, 0.0, 0.0}, 1000.0, q07 - 0.05, q07 + 0.05},
        {{0, 1, 1000.0, 0.0, 0.0}, 100.0, -0.05, 0.05},
        {{0, 1, 1000.0, 0.0, 0.0}, 10000.0, -50.0, -40.0},
        {{1, 1, 1000.0, 100.0, 0.0}, 1000.0, 19.95, 20.05},
        {{1, 1, 1000.0, 0.0, 0.0}, 100.0, -42.0, -38.0},
        {{0, 0, 1000.0, 0.0, 0.0}, 1000.0, -3.5, -2.5},
        {{0, 0, 1000.0, 0.0, 0.0}, 10000.0, -21.0, -15.0},
        {{1, 0, 1000.0, 0.0, 0.0}, 1000.0, -4.0, -2.5},
        {{1, 0, 1000.0, 0.0, 0.0}, 100.0, -21.0, -19.0},
        {{2, 1, 1000.0, 0.0, 12.0}, 1000.0, 11.95, 12.05},
        {{2, 1, 1000.0, 0.0, -24.0}, 1000.0, -24.05, -23.95},
        {{2, 1, 1000.0, 0.0, 12.0}, 50.0, -0.1, 0.1},
        {{3, 1, 1000.0, 0.0, 12.0}, 1000.0, floor, -60.0},
        {{3, 1, 1000.0, 0.0, 12.0}, 100.0, -0.1, 0.0},
        {{4, 1, 1000.0, 0.0, 6.0}, 20.0, 5.9, 6.05},
        {{4, 1, 1000.0, 0.0, 6.0}, 15000.0, -0.05, 0.05},
        {{5, 1, 1000.0, 0.0, -6.0}, 20000.0, -6.05, -5.9},
        {{5, 1, 1000.0, 0.0, -6.0}, 50.0, -0.05, 0.05},
    };

    for (const auto& c : cases)
    {
        // Each case builds a new processor, so no state or glide carries from one case to the
        // next.
        Processor filter;
        apply (filter, c.settings);
        filter.prepare (48000.0, 512);
        const auto db = KestraTest::measureSineGainDb (filter, c.testFrequency, 48000.0);
        EXPECT_TRUE (db >= c.lowestDb && db <= c.highestDb)
            << "shape " << c.settings.shape << " slope " << c.settings.slope << " at " << c.testFrequency
            << " Hz: " << db << " dB";
    }
}

TEST (FilterProcessor, GlidingFrequencyRedesignsOncePerBlockInterval)
{
    Processor filter;
    filter.setParameter (Processor::shapeParameter, 2.0f);
    filter.setParameter (Processor::frequencyParameter, 500.0f);
    filter.prepare (48000.0, 512);

    // The reference stays valid while processing runs, so each later check reads the most recent
    // design.
    const auto& section = filter.getSection (Shape::peak);
    auto silence = std::vector<double> (1, 0.0);

    // Values set before prepare are designed at the first sample, without a glide.
    runOnBothChannels (filter, silence);
    // After one sample the design already holds 500 Hz, with no glide from a default value.
    EXPECT_EQ (section.getDesignedFrequency(), 500.0);

    filter.setParameter (Processor::frequencyParameter, 1000.0f);

    // The first sample still yields the old value; the next 512 differ but find the countdown
    // running, so the 513th differing sample redesigns, by then at the end of the 480-sample glide.
    runOnBothChannels (filter, std::vector<double> (513, 0.0));
    // Only 512 changed samples have run so far, so the countdown has not expired and the design
    // still shows 500 Hz.
    EXPECT_EQ (section.getDesignedFrequency(), 500.0);

    runOnBothChannels (filter, silence);
    // This sample is the 513th changed one, and by now the 480-sample glide (10 ms at 48 kHz) has
    // reached its 1000 Hz target.
    EXPECT_EQ (section.getDesignedFrequency(), 1000.0);
}

// Gain has no effect on lowpass, highpass or notch. Slope has no effect on peak, notch or low
// shelf. Resonance has no effect on the slope-0 shapes 0 and 1. Because the comparison is exact,
// the change may not alter any coefficient or state.
TEST (FilterProcessor, ControlsThatDoNotApplyToAShapeChangeNothing)
{
    struct Case
    {
        Settings base;
        int parameter;
        float changedValue;
    };

    const Case cases[] = {
        {{0, 1}, Processor::gainParameter, 12.0f},      {{1, 1}, Processor::gainParameter, -12.0f},
        {{3, 1}, Processor::gainParameter, 12.0f},      {{2, 1, 1000.0, 0.0, 6.0}, Processor::slopeParameter, 0.0f},
        {{3, 1}, Processor::slopeParameter, 0.0f},      {{4, 1, 1000.0, 0.0, 6.0}, Processor::slopeParameter, 0.0f},
        {{0, 0}, Processor::resonanceParameter, 80.0f}, {{1, 0}, Processor::resonanceParameter, -80.0f},
    };

    const auto input = noise (4096, 3);

    for (const auto& c : cases)
    {
        Processor reference, changed;
        apply (reference, c.base);
        apply (changed, c.base);
        reference.prepare (48000.0, 512);
        changed.prepare (48000.0, 512);

        const auto head = std::vector<double> (input.begin(), input.begin() + 1024);
        const auto tail = std::vector<double> (input.begin() + 1024, input.end());
        // Both processors first match on the same head, so any later difference comes from the
        // parameter change alone.
        EXPECT_EQ (runOnBothChannels (reference, head), runOnBothChannels (changed, head));

        changed.setParameter (c.parameter, c.changedValue);
        EXPECT_EQ (runOnBothChannels (reference, tail), runOnBothChannels (changed, tail))
            << "shape " << c.base.shape << " parameter " << c.parameter;
    }
}

TEST (FilterProcessor, ReturningToAShapeResumesItsHistory)
{
    const auto first = noise (1000, 1);
    const auto second = noise (1000, 2);
    const auto third = noise (1000, 4);

    Processor switched, uninterrupted, fresh;

    for (auto* f : {&switched, &uninterrupted, &fresh})
    {
        apply (*f, {2, 1, 800.0, 40.0, 9.0});
        f->prepare (48000.0, 512);
    }

    runOnBothChannels (switched, first);
    runOnBothChannels (uninterrupted, first);

    switched.setParameter (Processor::shapeParameter, 3.0f);
    runOnBothChannels (switched, second);
    switched.setParameter (Processor::shapeParameter, 2.0f);

    const auto resumed = runOnBothChannels (switched, third);
    EXPECT_EQ (resumed, runOnBothChannels (uninterrupted, third));
    // The peak section's state stays frozen while shape 3 runs, so switched matches a processor
    // that never saw the second signal. Because it differs from a fresh one, that history is
    // actually used and not reset.
    EXPECT_NE (resumed, runOnBothChannels (fresh, third));
}

TEST (FilterProcessor, FrequencyAboveNyquist)
{
    // The biquad shapes are designed at 0.49 of the rate, where their poles stay inside the unit circle.
    for (const auto shape : {0, 1, 2, 3, 4, 5})
    {
        Processor above, atLimit;
        apply (above, {shape, 1, 20000.0, 100.0, 24.0});
        apply (atLimit, {shape, 1, 0.49 * 32000.0, 100.0, 24.0});
        above.prepare (32000.0, 512);
        atLimit.prepare (32000.0, 512);
        // 20 kHz at a 32 kHz rate must give exactly the output of 0.49 · 32000 = 15680 Hz.
        // Resonance 100 and 24 dB make the designs as sharp as the controls allow.
        EXPECT_EQ (runOnBothChannels (above, noise (256, 5)), runOnBothChannels (atLimit, noise (256, 5)))
            << "shape " << shape;
    }

    // The one-pole uses the unclamped frequency and limits only its coefficient.
    Processor onePole;
    apply (onePole, {0, 0, 20000.0});
    onePole.prepare (32000.0, 512);
    auto impulse = std::vector<double> (4, 0.0);
    impulse[0] = 1.0;
    // Here 20000 / 32000 gives 1 − e^(−2π·0.625) ≈ 0.980. The impulse's first output equals this
    // coefficient, which shows the filter was not moved down to 15680 Hz.
    const auto coefficient = 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 20000.0 / 32000.0);
    EXPECT_DOUBLE_EQ (runOnBothChannels (onePole, impulse)[0], coefficient);
}

TEST (FilterProcessor, UnusableBlocksAndExtraChannelsAreLeftAlone)
{
    Processor filter;
    apply (filter, {2, 1, 1000.0, 0.0, 12.0});
    filter.prepare (48000.0, 512);

    const auto input = noise (64, 6);
    auto left = input, right = input, extra = input;
    double* channels[] = {left.data(), right.data(), extra.data()};

    // With a single channel nothing is filtered, and the state is not advanced either, as the
    // final comparison depends on.
    filter.process (channels, 1, 64);
    EXPECT_EQ (left, input);

    // Only the first two channels are filtered, both identically, and the third is left as it was.
    filter.process (channels, 3, 64);
    EXPECT_NE (left, input);
    EXPECT_EQ (left, right);
    EXPECT_EQ (extra, input);

    // NaN, infinity and the out-of-range index 7 are all ignored, so the filter keeps its earlier
    // settings.
    filter.setParameter (Processor::frequencyParameter, std::numeric_limits<float>::quiet_NaN());
    filter.setParameter (Processor::frequencyParameter, std::numeric_limits<float>::infinity());
    filter.setParameter (7, 500.0f);
    left = right = input;
    Processor reference;
    apply (reference, {2, 1, 1000.0, 0.0, 12.0});
    reference.prepare (48000.0, 512);
    // This pass mirrors the filter's single three-channel pass above, so both processors carry the
    // same history into the exact comparison that follows.
    runOnBothChannels (reference, input);
    EXPECT_EQ (runOnBothChannels (filter, input), runOnBothChannels (reference, input));
}
} // namespace FilterProcessorTests
