/*
 * Checks the five EQ Kit modules from the outside: what the registry says about them, their
 * parameter lists, how incoming parameter values are conditioned, which channels are processed,
 * and how changes blend over time. Every test builds modules with the support helpers and drives
 * two or three of them the same way. It then compares their outputs, bit for bit or within a
 * stated tolerance. runAcrossChange is the shared driver: it feeds silence, applies the changes at
 * that block boundary, then feeds the signal. As a result, the measured output always starts
 * exactly where the change takes effect.
 */
#include "EqKitTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace EqKitModulesTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;
using KestraTest::EqKit::apply;
using KestraTest::EqKit::createModule;
using KestraTest::EqKit::createPrepared;
using KestraTest::EqKit::noise;
using KestraTest::EqKit::processStereo;
using KestraTest::EqKit::Settings;

namespace
{
/** Output of a module fed `zeros` silent samples and then the signal, with the changes (if any)
    made between the two. */
std::vector<double> runAcrossChange (CppModuleProcessor& module, int zeros, const std::vector<double>& signal,
                                     const Settings& changes = {})
{
    // With zeros at 0 these vectors are empty, so the changes land before the module has seen any
    // sample; the silent output itself is discarded.
    std::vector<double> left ((size_t) zeros), right ((size_t) zeros);
    processStereo (module, left, right);
    apply (module, changes);

    // Both channels carry the same signal, and only the left result is returned, so the silent
    // lead-in never appears in the output.
    left = right = signal;
    processStereo (module, left, right);
    return left;
}

juce::String joinedIds (CppModuleProcessor& module)
{
    juce::StringArray ids;
    ParameterInfo info;

    // The loop stops at the first index getParameterInfo rejects, so ids come out in index order
    // and the count equals the number of accepted indices.
    for (int i = 0; module.getParameterInfo (i, &info); ++i)
        ids.add (info.id);

    return ids.joinIntoString (",");
}
} // namespace

TEST (EqKitModules, DescribeThemselvesThroughTheRegistry)
{
    struct Case
    {
        const char* typeId;
        const char* name;
        int numTooltips;
        const char* parameterIds;
    };

    // Expected ids follow parameter index order, which is why the shelves list qC before qB before
    // q. The shelves report 9 tooltips against 8 parameters.
    const Case cases[] = {
        {ModuleTypes::eqPeakTypeId, "Eq Peak", 4, "eqPeak/frequency,eqPeak/gain,eqPeak/q"},
        {ModuleTypes::eqLowCutTypeId, "Eq Low Cut", 4, "eqLowCut/frequency,eqLowCut/q,eqLowCut/slope"},
        {ModuleTypes::eqBandPassTypeId, "Eq Band Pass", 4, "eqBandPass/frequency,eqBandPass/q,eqBandPass/slope"},
        {ModuleTypes::eqLowShelfTypeId, "Eq Low Shelf", 9,
         "eqLowShelf/frequency,eqLowShelf/gain,eqLowShelf/gainB,eqLowShelf/gainC,eqLowShelf/qC,eqLowShelf/qB,"
         "eqLowShelf/q,eqLowShelf/shelfType"},
        {ModuleTypes::eqHighShelfTypeId, "Eq High Shelf", 9,
         "eqHighShelf/frequency,eqHighShelf/gain,eqHighShelf/gainB,eqHighShelf/gainC,eqHighShelf/qC,"
         "eqHighShelf/qB,eqHighShelf/q,eqHighShelf/shelfType"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        auto descriptor = std::make_unique<ModuleDescriptor>();
        ASSERT_TRUE (getModuleDescriptor (c.typeId, descriptor.get()));

        EXPECT_STREQ (descriptor->name, c.name);
        EXPECT_STREQ (descriptor->category, "EQ Kit");
        // For example "Eq Low Cut" becomes "The EQ Low Cut module ", which the description must
        // start with.
        const auto moduleWords = "The " + juce::String (c.name).replace ("Eq ", "EQ ") + " module ";
        EXPECT_TRUE (juce::String (descriptor->description).startsWith (moduleWords)) << descriptor->description;
        EXPECT_EQ (descriptor->numInputChannels, 2);
        EXPECT_EQ (descriptor->numOutputChannels, 2);
        EXPECT_EQ (descriptor->reportsGainReduction, 0);
        EXPECT_EQ (descriptor->hasSidechainInput, 0);
        EXPECT_EQ (descriptor->sidechainFirstChannel, -1);
        EXPECT_EQ (descriptor->sidechainSecondChannel, -1);
        EXPECT_EQ (descriptor->supportsOversampling, 1);
        ASSERT_EQ (descriptor->numOversamplingFactors, 1);
        EXPECT_EQ (descriptor->oversamplingFactors[0], 2);

        auto module = createModule (c.typeId);
        EXPECT_EQ (module->getNumTooltips(), c.numTooltips);
        EXPECT_EQ (joinedIds (*module), c.parameterIds);
        // Counting the tokens ties getNumParameters to the id list, e.g. 3 for the peak and 8 for
        // each shelf.
        EXPECT_EQ (module->getNumParameters(), juce::StringArray::fromTokens (c.parameterIds, ",", "").size());
    }
}

TEST (EqKitModules, ListParametersCarryTheirChoicesAndGroups)
{
    struct Case
    {
        const char* typeId;
        int index;
        const char* choices;
        const char* groups; // groups separated by '|', ids by ','
    };

    // Index 2 is the slope of the low cut and band pass, and index 7 is shelfType on the shelves.
    // Each group holds the ids tied to one choice; the band pass has none, so its joined string is
    // empty.
    const Case cases[] = {
        {ModuleTypes::eqLowCutTypeId, 2, "db6,dB12", "NONE|q"},
        {ModuleTypes::eqBandPassTypeId, 2, "db12,db24,db36,dB48", ""},
        {ModuleTypes::eqLowShelfTypeId, 7, "A_12dB,B_24dB,C_48dB",
         "eqLowShelf/q,eqLowShelf/gain|eqLowShelf/qB,eqLowShelf/gainB|eqLowShelf/qC,eqLowShelf/gainC"},
        {ModuleTypes::eqHighShelfTypeId, 7, "A_12dB,B_24dB,C_48dB",
         "eqHighShelf/q,eqHighShelf/gain|eqHighShelf/qB,eqHighShelf/gainB|eqHighShelf/qC,eqHighShelf/gainC"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        auto info = std::make_unique<ParameterInfo>();
        ASSERT_TRUE (createModule (c.typeId)->getParameterInfo (c.index, info.get()));

        EXPECT_STREQ (info->widgetType, "list");
        juce::StringArray choices, groups;

        // Choices and groups are flattened to joined strings so that a single comparison checks
        // both order and content.
        for (int i = 0; i < info->numChoices; ++i)
            choices.add (info->choices[i]);

        for (int g = 0; g < info->numChoiceGroups; ++g)
        {
            juce::StringArray ids;

            for (int i = 0; i < info->choiceGroups[g].numIds; ++i)
                ids.add (info->choiceGroups[g].ids[i]);

            groups.add (ids.joinIntoString (","));
        }

        EXPECT_EQ (choices.joinIntoString (","), c.choices);
        EXPECT_EQ (groups.joinIntoString ("|"), c.groups);
    }
}

// Values are clamped and snapped to the step before use; unknown indices and non-finite values
// change nothing. Each case must sound exactly like the module given the equivalent value (or none).
TEST (EqKitModules, ParameterValuesAreConditionedBeforeUse)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* typeId;
        Settings base;
        int index;
        float value;
        std::optional<float> equivalent;
    };

    // Cases with a value show conditioning: 1000.5 Hz snaps to 1001, and 30 dB clamps to 24. Q
    // 0.0001 clamps to 0.1, while the low cut's slope 0.4 snaps to 0 and 0.5 to 1. The band pass
    // slope 2.5 becomes 3, and shelf type 7 becomes 2. Cases without a value (NaN, infinities,
    // indices -1 and 3 on the three-parameter peak, index 8 on the eight-parameter shelf) must
    // leave the module sounding as if nothing had been set.
    const Case cases[] = {
        {ModuleTypes::eqPeakTypeId, {{1, 6.0f}}, 0, 700.4f, std::nullopt},
        {ModuleTypes::eqPeakTypeId, {{1, 6.0f}}, 0, 1000.5f, 1001.0f},
        {ModuleTypes::eqPeakTypeId, {}, 1, 30.0f, 24.0f},
        {ModuleTypes::eqPeakTypeId, {{1, 6.0f}}, 2, 0.0001f, 0.1f},
        {ModuleTypes::eqPeakTypeId, {}, 1, nan, std::nullopt},
        {ModuleTypes::eqPeakTypeId, {}, 1, -infinity, std::nullopt},
        {ModuleTypes::eqPeakTypeId, {}, 3, 6.0f, std::nullopt},
        {ModuleTypes::eqPeakTypeId, {}, -1, 6.0f, std::nullopt},
        {ModuleTypes::eqLowCutTypeId, {}, 2, 0.4f, 0.0f},
        {ModuleTypes::eqLowCutTypeId, {{2, 0.0f}}, 2, 0.5f, 1.0f},
        {ModuleTypes::eqLowCutTypeId, {}, 1, 5.0f, 2.0f},
        {ModuleTypes::eqLowCutTypeId, {}, 0, infinity, std::nullopt},
        {ModuleTypes::eqBandPassTypeId, {}, 2, 2.5f, 3.0f},
        {ModuleTypes::eqBandPassTypeId, {}, 0, 5.0f, 20.0f},
        {ModuleTypes::eqBandPassTypeId, {}, 1, nan, std::nullopt},
        {ModuleTypes::eqLowShelfTypeId, {{7, 2.0f}}, 3, 60.0f, 48.0f},
        {ModuleTypes::eqLowShelfTypeId, {{1, 6.0f}}, 6, 2.0004f, 2.0f},
        {ModuleTypes::eqLowShelfTypeId, {{1, 6.0f}}, 8, 1.0f, std::nullopt},
        {ModuleTypes::eqHighShelfTypeId, {{3, -20.0f}}, 7, 7.0f, 2.0f},
        {ModuleTypes::eqHighShelfTypeId, {{1, 6.0f}}, 0, nan, std::nullopt},
    };

    // The same noise feeds both modules of every case.
    const auto input = noise (2048, 7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typeId) + " index " + juce::String (c.index) + " value "
                      + juce::String (c.value));
        auto module = createModule (c.typeId);
        auto reference = createModule (c.typeId);
        apply (*module, c.base);
        apply (*reference, c.base);
        // Both values are set before prepare, so no blend separates them and the outputs can be
        // compared exactly from the first sample.
        module->setParameter (c.index, c.value);

        if (c.equivalent)
            reference->setParameter (c.index, *c.equivalent);

        for (auto* m : {module.get(), reference.get()})
            m->prepare (48000.0, 512);

        // Whole vectors are compared with EXPECT_EQ, so the match must be bit-exact, not
        // approximate.
        EXPECT_EQ (runAcrossChange (*module, 0, input), runAcrossChange (*reference, 0, input));
    }
}

// Channels 0 and 1 are processed and the rest left alone; a null channel is skipped; a mono block
// is processed, except by the shelves, which leave it untouched.
TEST (EqKitModules, ProcessOnlyTheMainPair)
{
    struct Case
    {
        const char* typeId;
        Settings settings;
        bool processesMono;
    };

    // Each setting makes the filter audible; without it, a pass-through would match any
    // expectation, which the check after the stereo run rules out.
    const Case cases[] = {
        {ModuleTypes::eqPeakTypeId, {{1, 9.0f}}, true},
        {ModuleTypes::eqLowCutTypeId, {{0, 800.0f}}, true},
        {ModuleTypes::eqBandPassTypeId, {}, true},
        {ModuleTypes::eqLowShelfTypeId, {{1, 9.0f}}, false},
        {ModuleTypes::eqHighShelfTypeId, {{1, -9.0f}}, false},
    };

    constexpr int numSamples = 256;
    const auto a = noise (numSamples, 1), b = noise (numSamples, 2), c = noise (numSamples, 3);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.typeId);

        auto stereo = createPrepared (testCase.typeId, testCase.settings, 48000.0);
        auto expectedLeft = a, expectedRight = b;
        // A separate module processes only the pair, giving the reference that the multichannel
        // runs must reproduce exactly.
        processStereo (*stereo, expectedLeft, expectedRight);
        ASSERT_NE (expectedLeft, a);

        {
            auto module = createPrepared (testCase.typeId, testCase.settings, 48000.0);
            auto left = a, right = b, third = c;
            // The third channel must come back untouched while the first two match the pair-only
            // run.
            double* channels[] = {left.data(), right.data(), third.data()};
            module->process (channels, 3, numSamples);
            EXPECT_EQ (left, expectedLeft);
            EXPECT_EQ (right, expectedRight);
            EXPECT_EQ (third, c);
        }
        {
            auto module = createPrepared (testCase.typeId, testCase.settings, 48000.0);
            auto left = a;
            // A null second channel must not change what happens to the left one.
            double* channels[] = {left.data(), nullptr};
            module->process (channels, 2, numSamples);
            EXPECT_EQ (left, expectedLeft);
        }
        {
            auto module = createPrepared (testCase.typeId, testCase.settings, 48000.0);
            auto left = a;
            double* channels[] = {left.data()};
            module->process (channels, 1, numSamples);
            // The shelves leave a single channel as it was; the other modules filter it like the
            // left of a pair.
            EXPECT_EQ (left, testCase.processesMono ? expectedLeft : a);

            // These calls have no expectations; the case passes as long as a zero-length block and
            // a null channel array return.
            module->process (channels, 2, 0);
            module->process (nullptr, 2, numSamples);
        }
    }
}

// A change freezes a copy of the running filter and blends linearly from its output to the new
// filter's over 10 ms. From silence both filters start at rest, so fresh modules give both outputs.
TEST (EqKitModules, ChangesBlendLinearlyFromTheOldFilterOverTenMilliseconds)
{
    struct Case
    {
        const char* typeId;
        double rate;
        int expectedLength;
        Settings base, change;
        double tolerance;
    };

    // expectedLength is 10 ms at the rate: 441 samples at 44100 Hz and 480 at 48000 Hz.
    const Case cases[] = {
        {ModuleTypes::eqPeakTypeId, 44100.0, 441, {}, {{1, 9.0f}}, 1.0e-12},
        {ModuleTypes::eqPeakTypeId, 48000.0, 480, {{1, 6.0f}}, {{0, 3000.0f}}, 1.0e-12},
        {ModuleTypes::eqPeakTypeId, 48000.0, 480, {{1, -6.0f}}, {{2, 5.0f}}, 1.0e-12},
        {ModuleTypes::eqPeakTypeId, 48000.0, 480, {{1, -6.0f}}, {{1, 0.0f}}, 1.0e-12},
        {ModuleTypes::eqLowCutTypeId, 44100.0, 441, {}, {{0, 1000.0f}}, 1.0e-12},
        {ModuleTypes::eqLowCutTypeId, 48000.0, 480, {}, {{2, 0.0f}}, 1.0e-12},
        {ModuleTypes::eqLowCutTypeId, 48000.0, 480, {{2, 0.0f}}, {{2, 1.0f}}, 1.0e-12},
        // The band pass's normalisation also glides (10 ms time constant); these changes move it by
        // about 4e-6, 3e-4 and 3e-5.
        {ModuleTypes::eqBandPassTypeId, 48000.0, 480, {{2, 3.0f}}, {{0, 2000.0f}}, 1.0e-5},
        {ModuleTypes::eqBandPassTypeId, 44100.0, 441, {{2, 2.0f}}, {{2, 3.0f}}, 1.0e-3},
        // Changes that arrive together make one blend from the filter that was playing.
        {ModuleTypes::eqPeakTypeId, 48000.0, 480, {{1, 6.0f}}, {{0, 3000.0f}, {1, -9.0f}, {2, 3.0f}}, 1.0e-12},
        {ModuleTypes::eqLowCutTypeId, 48000.0, 480, {}, {{2, 0.0f}, {0, 900.0f}}, 1.0e-12},
        {ModuleTypes::eqBandPassTypeId, 48000.0, 480, {{2, 3.0f}}, {{0, 1000.0f}, {1, 0.5f}}, 3.0e-5},
    };

    for (const auto& c : cases)
    {
        // The pointer difference gives the case's position in the table.
        SCOPED_TRACE (juce::String (c.typeId) + " change " + juce::String (&c - cases));
        // One second of silence (e.g. 48000 samples) leaves every filter at rest before the
        // change.
        const auto zeros = (int) c.rate;
        // Twice the blend plus 100 samples also checks that the output stays on the new filter
        // once the blend is over; e.g. 1060 samples at 48 kHz.
        const auto input = noise (2 * c.expectedLength + 100, 11);

        // changed receives the change after the silence; before never changes; after has the
        // change from the start. The change is appended to the base so that it overrides any base
        // value for the same index.
        auto changed = createPrepared (c.typeId, c.base, c.rate);
        auto before = createPrepared (c.typeId, c.base, c.rate);
        auto afterSettings = c.base;
        afterSettings.insert (afterSettings.end(), c.change.begin(), c.change.end());
        auto after = createPrepared (c.typeId, afterSettings, c.rate);

        const auto output = runAcrossChange (*changed, zeros, input, c.change);
        const auto oldOutput = runAcrossChange (*before, zeros, input);
        const auto newOutput = runAcrossChange (*after, zeros, input);
        // Without an audible difference, the blend check would pass trivially.
        ASSERT_NE (oldOutput, newOutput);

        for (size_t n = 0; n < input.size(); ++n)
        {
            // t ramps as n over the blend length and holds at 1 afterwards; at 48 kHz, sample 240
            // gives t = 0.5, so the expected value lies midway between the two outputs.
            const auto t = std::min (1.0, (double) n / c.expectedLength);
            const auto expected = oldOutput[n] + (newOutput[n] - oldOutput[n]) * t;
            ASSERT_NEAR (output[n], expected, c.tolerance) << "sample " << n;
        }
    }
}

// A change during a blend restarts it at full length from the filter that was the target.
TEST (EqKitModules, ChangeDuringBlendRestartsFromTheCurrentFilter)
{
    struct Case
    {
        const char* typeId;
        Settings first, second;
    };

    const Case cases[] = {
        {ModuleTypes::eqPeakTypeId, {{1, 9.0f}}, {{0, 150.0f}}},
        {ModuleTypes::eqLowCutTypeId, {{0, 400.0f}}, {{2, 0.0f}}},
    };

    constexpr double rate = 48000.0;
    // 240 samples is 5 ms at 48 kHz, half of the 480-sample blend.
    constexpr int halfBlend = 240;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        const auto input = noise (4 * halfBlend, 5);
        const std::vector<double> firstPart (input.begin(), input.begin() + halfBlend);
        const std::vector<double> secondPart (input.begin() + halfBlend, input.end());

        // Changed twice, 5 ms apart.
        auto twice = createPrepared (c.typeId, {}, rate);
        // The first change lands after 1000 silent samples, and the second change arrives halfway
        // through the resulting blend.
        runAcrossChange (*twice, 1000, firstPart, c.first);
        const auto output = runAcrossChange (*twice, 0, secondPart, c.second);

        // At the first setting from the start, changed once.
        auto once = createPrepared (c.typeId, c.first, rate);
        // Here the first setting runs from the start, so its filter has heard the same samples as
        // the twice-changed module's target filter. Equal outputs show that the unfinished blend
        // is discarded and the new blend starts from that filter at full length.
        runAcrossChange (*once, 1000, firstPart);
        const auto expected = runAcrossChange (*once, 0, secondPart, c.second);

        ASSERT_EQ (output.size(), expected.size());

        for (size_t n = 0; n < output.size(); ++n)
            ASSERT_NEAR (output[n], expected[n], 1.0e-12) << "sample " << n;
    }
}

// A slope switch starts the new slope from rest while the old filter fades out on its own state,
// so once the blend is over the signal before the switch no longer matters.
TEST (EqKitModules, SlopeSwitchStartsTheNewSlopeFromRest)
{
    struct Case
    {
        const char* typeId;
        float firstSlope, secondSlope;
    };

    const Case cases[] = {
        {ModuleTypes::eqLowCutTypeId, 1.0f, 0.0f},
        {ModuleTypes::eqBandPassTypeId, 1.0f, 3.0f},
    };

    constexpr double rate = 48000.0;
    constexpr int slopeIndex = 2, blendLength = 480;
    // One second of noise versus the same length of silence is the only difference between the two
    // runs.
    const auto history = noise (48000, 12), input = noise (2000, 13);
    const std::vector<double> silence (history.size());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        std::vector<double> outputs[2];

        for (int run = 0; run < 2; ++run)
        {
            // Each run switches slope, lets that blend finish over a full second, then switches
            // back and measures.
            const auto& before = run == 0 ? history : silence;
            auto module = createPrepared (c.typeId, {{slopeIndex, c.firstSlope}}, rate);
            runAcrossChange (*module, 0, before);
            runAcrossChange (*module, 0, before, {{slopeIndex, c.secondSlope}});
            outputs[run] = runAcrossChange (*module, 0, input, {{slopeIndex, c.firstSlope}});
        }

        // From the end of the 480-sample blend, the two runs must agree; the history could only
        // matter through the restored slope's filter, which must therefore restart from rest.
        for (size_t n = blendLength; n < input.size(); ++n)
            ASSERT_NEAR (outputs[0][n], outputs[1][n], 1.0e-12) << "sample " << n;
    }
}

// Blends, glides and the band pass's normalisation carry across block boundaries unchanged.
TEST (EqKitModules, OutputDoesNotDependOnTheBlockSize)
{
    struct Case
    {
        const char* typeId;
        Settings change;
    };

    const Case cases[] = {
        {ModuleTypes::eqPeakTypeId, {{1, 6.0f}, {0, 2000.0f}}},
        {ModuleTypes::eqLowCutTypeId, {{2, 0.0f}, {0, 500.0f}}},
        {ModuleTypes::eqBandPassTypeId, {{2, 3.0f}, {0, 900.0f}}},
        {ModuleTypes::eqLowShelfTypeId, {{1, 6.0f}, {6, 1.2f}}},
        {ModuleTypes::eqHighShelfTypeId, {{0, 5000.0f}, {1, -6.0f}}},
    };

    const auto first = noise (700, 21), second = noise (2000, 22);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typeId);
        std::vector<double> outputs[2];
        // 37 divides neither the 700-sample first part nor the 441-sample blend at 44.1 kHz, so
        // block edges fall in the middle of blends and glides.
        const int blockSizes[] = {512, 37};

        for (int run = 0; run < 2; ++run)
        {
            auto module = createPrepared (c.typeId, {}, 44100.0);
            auto left = first, right = first;
            processStereo (*module, left, right, blockSizes[run]);
            // The change is applied between the two signal parts in both runs, so only the block
            // size differs.
            apply (*module, c.change);
            outputs[run] = left;
            left = right = second;
            processStereo (*module, left, right, blockSizes[run]);
            outputs[run].insert (outputs[run].end(), left.begin(), left.end());
        }

        EXPECT_EQ (outputs[0], outputs[1]);
    }
}
} // namespace EqKitModulesTests
