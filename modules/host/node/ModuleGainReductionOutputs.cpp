/*
 * Carries a module's gain-reduction readings from its processed block or its published values to a
 * node's parameter, meter and multiband meter. attach must run first: it stores the descriptor
 * that every other call reads and creates the parameter and meter only for modules that have a
 * main output. read picks a source for each output and hands its dB value to publish. publish
 * turns the value into a linear gain and routes it by output kind. clear publishes 0 dB for every
 * output.
 */
#include "modules/host/node/ModuleGainReductionOutputs.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
/** The lowest sample as the first-smallest search finds it: a NaN after the first sample is
    passed over, a NaN first sample is the answer. */
double lowestReading (const double* samples, int numSamples) noexcept
{
    // Callers must pass at least one sample; read checks this before calling.
    return std::isnan (samples[0]) ? samples[0] : CppFx::lowestOf (samples + 1, numSamples - 1, samples[0]);
}
} // namespace

int ModuleGainReductionOutputs::countOutputs() const noexcept
{
    // The output count is capped at maxGainReductionOutputs, so loops never index past the
    // descriptor's fixed array of outputs.
    return descriptor == nullptr
               ? 0
               : juce::jmin (CppFx::maxGainReductionOutputs, (int) descriptor->numGainReductionOutputs);
}

void ModuleGainReductionOutputs::attach (const CppFx::ModuleDescriptor& moduleDescriptor,
                                         juce::AudioProcessor& processor)
{
    descriptor = &moduleDescriptor;
    const auto count = countOutputs();
    bool hasMainOutput = false;

    // A main output is one whose kind is 0; without one, no parameter or meter is made and both
    // getters stay null.
    for (int j = 0; j < count; ++j)
        hasMainOutput = hasMainOutput || descriptor->gainReductionOutputs[j].kind == 0;

    if (descriptor->hasGainReductionOutputs == 0 || !hasMainOutput)
        return;

    parameter = new QZ::GainReductionParameter();
    processor.addParameter (parameter);
    meter = std::make_unique<QZ::Meters::Processor>();
    meter->setNumChannels (1);
}

void ModuleGainReductionOutputs::read (CppModuleProcessor* source, const juce::AudioBuffer<double>& block,
                                       bool registered, MultibandGrMeterProcessor* bands)
{
    if (source == nullptr || descriptor == nullptr || descriptor->reportsGainReduction == 0
        || descriptor->numGainReductionOutputs < 1)
        return;

    const auto count = countOutputs();

    for (int j = 0; j < count; ++j)
    {
        const auto channel = descriptor->gainReductionOutputs[j].channel;

        // The unsigned cast makes a negative channel wrap to a large value, so outputs with no
        // block channel fall through to the module's published value.
        if ((unsigned int) channel < (unsigned int) block.getNumChannels())
        {
            if (block.getNumSamples() > 0)
                publish (lowestReading (block.getReadPointer (channel), block.getNumSamples()), j, bands);
        }
        else if (registered && j < source->getNumGainReductionValues())
        {
            publish (source->getGainReductionValue (j), j, bands);
        }
    }
}

void ModuleGainReductionOutputs::clear (MultibandGrMeterProcessor* bands)
{
    if (descriptor != nullptr && descriptor->reportsGainReduction != 0)
        for (int j = 0; j < countOutputs(); ++j)
            publish (0.0, j, bands);
}

void ModuleGainReductionOutputs::publish (double decibels, int output, MultibandGrMeterProcessor* bands)
{
    // Readings at or below -60 dB become 0; higher readings become 10^(dB/20), capped at 1. For
    // example, -6 dB gives about 0.501, and +3 dB gives 1.41, which is capped to 1.
    const auto gain = (float) juce::jmin (decibels > -60.0 ? std::pow (10.0, decibels * 0.05) : 0.0, 1.0);
    const auto count = countOutputs();
    int mainOutput = -1;

    // The main output is the first output of kind 0. When the descriptor does not report
    // reduction, no output is main, so every reading takes the band branch.
    if (descriptor != nullptr && descriptor->reportsGainReduction != 0)
        for (int j = 0; j < count && mainOutput < 0; ++j)
            if (descriptor->gainReductionOutputs[j].kind == 0)
                mainOutput = j;

    if (output != mainOutput)
    {
        if (bands != nullptr && juce::isPositiveAndBelow (output, count))
        {
            const auto channel = (int) descriptor->gainReductionOutputs[output].channel;
            // The band index is the output's channel when that channel is non-negative, and
            // otherwise the output's own index.
            bands->setBandValue (channel >= 0 ? channel : output, (double) gain);
        }

        return;
    }

    if (meter != nullptr)
    {
        // The one-sample buffer lets the meter take a single reading as a block.
        sample.setSample (0, 0, gain);
        meter->pushBlockToListeners (sample);
    }

    // The host is told only when the reading moved.
    if (parameter != nullptr)
        if (const auto target = 1.0f - gain; parameter->getValue() != target)
            parameter->setValueNotifyingHost (target);
}
} // namespace Tessavon::FxRack
