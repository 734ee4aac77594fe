#include "modules/dsp/SaturatorMk2Engine.h"

#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/SaturatorMk2Circuits.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::SaturatorMk2
{
void Engine::GainFactors::update (double newDriveDb, double newOutputDb) noexcept
{
    if (newDriveDb != driveDb)
    {
        driveDb = newDriveDb;
        drive = std::pow (10.0, driveDb * 0.05);
        compensation = std::pow (10.0, driveDb * -0.5 * 0.05);
    }

    if (newOutputDb != outputDb)
    {
        outputDb = newOutputDb;
        output = std::pow (10.0, outputDb * 0.05);
    }
}

bool Engine::Channel::isFinite() const noexcept
{
    return focusBoost.isFinite() && focusCut.isFinite() && lowShelf.isFinite() && highShelf.isFinite()
           && areFinite (preLowpass.z, preHighpass.z, inputDc.previousInput, inputDc.previousOutput,
                         outputDc.previousInput, outputDc.previousOutput, envelope);
}

void Engine::Channel::reset() noexcept
{
    preLowpass.reset();
    preHighpass.reset();
    focusBoost.reset();
    focusCut.reset();
    lowShelf.reset();
    highShelf.reset();
    inputDc.reset();
    outputDc.reset();
    envelope = 0.0;
}

Engine::Engine (const std::array<double, numParameters>& initialValues) noexcept
    : values (initialValues)
{
}

void Engine::setValue (int index, double value) noexcept
{
    if (index >= 0 && index < numParameters)
        values[(size_t) index] = value;
}

void Engine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const auto shortRamp = (int) std::floor (0.01 * sampleRate);
    const auto longRamp = (int) std::floor (0.08 * sampleRate);

    for (size_t i = 0; i < ramps.size(); ++i)
    {
        const auto isShelfFrequency = i == peqLowFrequency || i == peqHighFrequency;
        ramps[i].reset (isShelfFrequency ? longRamp : shortRamp);
        ramps[i].setCurrentAndTargetValue (values[i]);
    }

    coefficients.invalidate();
    coefficients.update (designInputs(), sampleRate);

    for (auto& channel : channelStates)
        channel.reset();

    prepared = true;
}

FilterCoefficients::Inputs Engine::designInputs() const noexcept
{
    const auto value = [this] (Parameter p) { return ramps[(size_t) p].getCurrentValue(); };
    return {value (preHighpass),    value (preLowpass),  value (peqLowFrequency), value (peqHighFrequency),
            value (peqLowGain),     value (peqHighGain), value (peqLowQ),         value (peqHighQ),
            value (focusFrequency), value (focusAmount), value (focusWidth)};
}

void Engine::process (double** channels, int numChannels, int numSamples) noexcept
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    if (!prepared)
        prepare (sampleRate);

    double* left = channels[0];
    double* right = numChannels >= 2 ? channels[1] : nullptr;

    for (size_t i = 0; i < ramps.size(); ++i)
        if (i != showTab)
            ramps[i].setTargetValue (values[i]);

    for (int n = 0; n < numSamples; ++n)
    {
        for (size_t i = 0; i < ramps.size(); ++i)
            if (i != showTab)
                ramps[i].getNextValue();

        const auto value = [this] (Parameter p) { return ramps[(size_t) p].getCurrentValue(); };
        const auto unit = [] (double v) { return std::clamp (v, 0.0, 1.0); };

        Controls controls;
        controls.dc = unit (value (dcFilter));
        controls.gc = unit (value (gainCompensation));
        controls.mix = unit (value (mix) * 0.01);
        controls.lp = unit (value (preLpPower));
        controls.hp = unit (value (preHpPower));
        controls.even = unit (value (even) * 0.01);
        controls.blend = unit (value (drive) / 3.0);
        controls.circuit = std::clamp (value (circuit), 0.0, 8.0);

        coefficients.update (designInputs(), sampleRate);

        gains.update (value (drive), value (output));
        controls.driveFactor = gains.drive;
        controls.gain = (1.0 + (gains.compensation - 1.0) * controls.gc) * gains.output;

        const auto xL = left != nullptr ? left[n] : 0.0;
        const auto xR = right != nullptr ? right[n] : xL;
        const auto yL = processSample (channelStates[0], xL, controls);
        const auto yR = processSample (channelStates[1], xR, controls);

        if (left != nullptr)
            left[n] = yL;

        if (right != nullptr)
            right[n] = yR;
    }

    if (!channelStates[0].isFinite() || !channelStates[1].isFinite())
    {
        for (auto& channel : channelStates)
            channel.reset();

        silenceFromFirstNonFinite (channels, std::min (numChannels, 2), numSamples);
    }
}

double Engine::processSample (Channel& channel, double x, const Controls& c) const noexcept
{
    const auto h = channel.inputDc.process (x);
    const auto a = x + (h - x) * c.dc;
    const auto b = a + (channel.preLowpass.process (a, coefficients.preLowpass) - a) * c.lp;
    const auto d = b + ((b - channel.preHighpass.process (b, coefficients.preHighpass)) - b) * c.hp;
    const auto v = channel.focusBoost.processSample (coefficients.focusBoost, d * c.driveFactor);
    const auto s = Circuits::morph (c.circuit, v, channel.envelope, c.even);
    const auto y = v + (s - v) * c.blend;
    const auto p = channel.highShelf.processSample (
        coefficients.highShelfSection,
        channel.lowShelf.processSample (coefficients.lowShelfSection,
                                        channel.focusCut.processSample (coefficients.focusCut, y)));
    const auto h2 = channel.outputDc.process (p);
    const auto q = p + (h2 - p) * c.dc;
    return x + (q * c.gain - x) * c.mix;
}
} // namespace Tessavon::CppFx::SaturatorMk2
