/*
 * Runs a registered module and a ReferenceModule side by side on identical input, and checks that
 * the written channels and gain reduction values agree. The module's own parameter table drives
 * everything: the module gets raw float values, while the reference gets them snapped to the
 * table's decimal step. Defaults go to the reference before prepare and to both afterwards, then
 * the plan's initial values. After that come 160 blocks with random lengths, levels and parameter
 * changes, and the first mismatch ends the run.
 */
#include "FastPathComparison.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace KestraTest
{
namespace
{
constexpr int maximumBlock = 512;

/** The decimal value a descriptor's float stands for (0.01f is the table's 0.01). */
double decimal (float value)
{
    char text[32] = {};
    std::to_chars (text, text + sizeof (text) - 1, value);
    return std::strtod (text, nullptr);
}

// Exact equality comes first so that matching infinities pass, since their difference is NaN.
// Otherwise the gap must be within 1e-9 of |expected|; the 1e-300 floor means an expected 0 allows
// an actual of at most 1e-300.
bool agree (double actual, double expected)
{
    if (actual == expected)
        return true;

    return std::abs (actual - expected) <= 1.0e-9 * std::abs (expected) + 1.0e-300;
}
} // namespace

void compareWithReference (const char* typeId, ReferenceModule& reference, double sampleRate,
                           const ComparisonPlan& plan)
{
    SCOPED_TRACE (testing::Message() << typeId << " at " << sampleRate << " Hz");
    const auto* entry = Tessavon::CppFx::findModuleEntry (typeId);
    ASSERT_NE (entry, nullptr);

    const std::unique_ptr<Tessavon::CppModuleProcessor> module (entry->create());
    Tessavon::CppFx::ModuleDescriptor descriptor;
    Tessavon::CppFx::getModuleDescriptor (typeId, &descriptor);

    // The buffer is wide enough for every input, output, gain reduction and second sidechain
    // channel, with at least two; only the first numWritten channels are compared.
    const auto numChannels = std::max ({2, descriptor.numInputChannels, descriptor.numOutputChannels,
                                        descriptor.gainReductionChannel + 1, descriptor.sidechainSecondChannel + 1});
    const auto numWritten = std::max (2, descriptor.numOutputChannels);
    const auto numParameters = module->getNumParameters();
    std::vector<Tessavon::CppFx::ParameterInfo> infos ((size_t) numParameters);

    for (int p = 0; p < numParameters; ++p)
        module->getParameterInfo (p, &infos[(size_t) p]);

    const auto snapped = [&infos] (int index, float value)
    {
        const auto& info = infos[(size_t) index];
        return Tessavon::CppFx::snapToStep ((double) value, decimal (info.minimum), decimal (info.maximum),
                                            decimal (info.step));
    };

    const auto set = [&] (int index, float value)
    {
        module->setParameter (index, value);
        reference.setParameter (index, snapped (index, value));
    };

    // The reference starts from the defaults, as a module does from construction.
    for (int p = 0; p < numParameters; ++p)
        reference.setParameter (p, snapped (p, infos[(size_t) p].defaultValue));

    module->prepare (sampleRate, maximumBlock);
    reference.prepare (sampleRate, maximumBlock);

    for (int p = 0; p < numParameters; ++p)
        set (p, infos[(size_t) p].defaultValue);

    for (const auto& [index, value] : plan.initialValues)
        set (index, value);

    std::mt19937 random (1234);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    juce::AudioBuffer<double> fast (numChannels, maximumBlock), plain (numChannels, maximumBlock);
    const Tessavon::CppFx::TransportInfo transport;
    auto** fastChannels = const_cast<double**> (fast.getArrayOfWritePointers());
    auto** plainChannels = const_cast<double**> (plain.getArrayOfWritePointers());
    double pink[8] = {};

    for (int block = 0; block < 160; ++block)
    {
        // Blocks 1, 4, 7, ... change one to three parameters; drawing a fixed index still uses up
        // one of the changes.
        if (block % 3 == 1)
        {
            const auto changes = 1 + (int) (unit (random) * 3.0);

            for (int c = 0; c < changes; ++c)
            {
                const auto index = std::min (numParameters - 1, (int) (unit (random) * numParameters));

                if (std::find (plan.fixedParameters.begin(), plan.fixedParameters.end(), index)
                    != plan.fixedParameters.end())
                    continue;

                const auto& info = infos[(size_t) index];
                set (index, (float) (info.minimum + unit (random) * (info.maximum - info.minimum)));
            }
        }

        // Blocks 3, 10, 17, ... get 1 to 40 samples, the rest 1 to 512. Blocks 5, 16, 27, ... are
        // silent, but noise is still drawn, so the random sequence does not depend on silence.
        const auto numSamples =
            block % 7 == 3 ? 1 + (int) (unit (random) * 40.0) : 1 + (int) (unit (random) * maximumBlock);
        const auto silent = block % 11 == 5;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // Slightly low-passed noise at varying level, so that detectors move.
                const auto level = 0.05 + 0.9 * std::abs (std::sin (0.37 * block + ch));
                // One-pole smoothing per channel: 0.7 of the previous value plus 0.3 of new white
                // noise in [-1, 1).
                pink[ch] = 0.7 * pink[ch] + 0.3 * (unit (random) * 2.0 - 1.0);
                fast.setSample (ch, i, silent ? 0.0 : level * pink[ch] * 2.0);
            }
        }

        plain.makeCopyOf (fast, true);

        module->processWithTransport (fastChannels, numChannels, numSamples, &transport);
        reference.process (plainChannels, numChannels, numSamples);

        if (descriptor.hasPostProcess != 0)
        {
            module->postProcess (fastChannels, numChannels, numSamples, sampleRate);
            reference.postProcess (plainChannels, numChannels, numSamples);
        }

        for (int ch = 0; ch < numWritten; ++ch)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto actual = fast.getSample (ch, i), expected = plain.getSample (ch, i);

                if (!agree (actual, expected))
                {
                    ADD_FAILURE() << "block " << block << " channel " << ch << " sample " << i << ": " << actual
                                  << " against " << expected;
                    // Returns at the first mismatch, so a diverging module gives one failure
                    // instead of thousands.
                    return;
                }
            }
        }

        for (int output = 0; output < module->getNumGainReductionValues(); ++output)
        {
            if (!agree (module->getGainReductionValue (output), reference.getGainReduction (output)))
            {
                ADD_FAILURE() << "block " << block << " gain reduction " << output << ": "
                              << module->getGainReductionValue (output) << " against "
                              << reference.getGainReduction (output);
                return;
            }
        }
    }
}
} // namespace KestraTest
