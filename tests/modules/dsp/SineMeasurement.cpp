/*
 * Measures a module's gain at one frequency by processing one second of sine on channels 0 and 1
 * and comparing input and output energy over the last quarter, so the first three quarters, with
 * any start-up transients, are left out.
 */
#include "SineMeasurement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KestraTest
{
double measureSineGainDb (Tessavon::CppModuleProcessor& module, double frequency, double sampleRate, double amplitude)
{
    const auto total = (int) sampleRate;
    const auto measured = total / 4;
    // At least two channels are allocated because the sine goes to channels 0 and 1; any further
    // output channels start silent.
    const auto numChannels = std::max (2, module.getNumOutputChannels());
    std::vector<std::vector<double>> data ((size_t) numChannels, std::vector<double> ((size_t) total, 0.0));

    for (int i = 0; i < total; ++i)
        data[0][(size_t) i] = data[1][(size_t) i] =
            amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

    // Copied before processing, because process overwrites data[0] in place.
    const auto input = data[0];
    std::vector<double*> pointers ((size_t) numChannels);

    for (int start = 0; start < total; start += 512)
    {
        const auto length = std::min (512, total - start);

        for (int ch = 0; ch < numChannels; ++ch)
            pointers[(size_t) ch] = data[(size_t) ch].data() + start;

        module.process (pointers.data(), numChannels, length);
    }

    double inputEnergy = 0.0, outputEnergy = 0.0;

    for (int i = total - measured; i < total; ++i)
    {
        inputEnergy += input[(size_t) i] * input[(size_t) i];
        outputEnergy += data[0][(size_t) i] * data[0][(size_t) i];
    }

    // An energy ratio, hence 10 rather than 20: an output at half the input amplitude gives 10 *
    // log10 (0.25) ≈ -6.02 dB.
    return 10.0 * std::log10 (outputEnergy / inputEnergy);
}
} // namespace KestraTest
