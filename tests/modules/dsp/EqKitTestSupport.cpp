/*
 * Test helpers that build EQ Kit modules through the registry, apply parameter settings, and
 * measure a module's steady-state response to a sine so that tests can compare it with analog
 * formulas.
 */
#include "EqKitTestSupport.h"

#include "modules/dsp/ModuleRegistry.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace KestraTest::EqKit
{
std::unique_ptr<Tessavon::CppModuleProcessor> createModule (const char* typeId)
{
    const auto* entry = Tessavon::CppFx::findModuleEntry (typeId);
    // The unique_ptr takes ownership of what create returns; an unregistered type gives null.
    return std::unique_ptr<Tessavon::CppModuleProcessor> (entry != nullptr ? entry->create() : nullptr);
}

void apply (Tessavon::CppModuleProcessor& module, const Settings& settings)
{
    for (const auto& [index, value] : settings)
        module.setParameter (index, value);
}

std::unique_ptr<Tessavon::CppModuleProcessor> createPrepared (const char* typeId, const Settings& settings, double rate)
{
    auto module = createModule (typeId);
    // Settings go in before prepare, so the module starts at them rather than gliding to them.
    apply (*module, settings);
    module->prepare (rate, 512);
    return module;
}

double measureGain (Tessavon::CppModuleProcessor& module, double frequency, double sampleRate, double settleSeconds)
{
    const auto settle = (int) (sampleRate * settleSeconds);
    // At 48 kHz with the default settle, 48000 samples are skipped and the next 24000 are fitted.
    const auto measure = (int) sampleRate / 2;
    const auto w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;

    std::vector<double> left ((size_t) (settle + measure));

    for (size_t i = 0; i < left.size(); ++i)
        left[i] = std::sin (w * (double) i);

    auto right = left;
    processStereo (module, left, right);

    // Least-squares fit of a * sin + b * cos over the measured part.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;

    for (int i = settle; i < settle + measure; ++i)
    {
        const auto s = std::sin (w * i), c = std::cos (w * i), y = left[(size_t) i];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }

    // The 2x2 normal equations are solved by Cramer's rule; since the input has amplitude 1, the
    // fitted amplitude is the gain.
    const auto determinant = ss * cc - sc * sc;
    const auto a = (ys * cc - yc * sc) / determinant;
    const auto b = (yc * ss - ys * sc) / determinant;
    return std::sqrt (a * a + b * b);
}

double toDecibels (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-20));
}

double warpedFrequency (double f, double f0, double sampleRate)
{
    const auto pi = juce::MathConstants<double>::pi;
    // The ratio of tangents is 1 at f equal to f0, which maps f0 to the analog design's unit
    // frequency.
    return std::tan (pi * f / sampleRate) / std::tan (pi * f0 / sampleRate);
}
} // namespace KestraTest::EqKit
