#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/ModuleRecords.h"
#include "parameters/GainReductionParameter.h"
#include "widgets/audio/MetersProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Tessavon::FxRack
{
class MultibandGrMeterProcessor;

/** A module node's gain-reduction readings: the main output goes to the node's gain-reduction
    parameter and meter, band outputs to the node's multiband meter. */
class ModuleGainReductionOutputs
{
public:
    /** Adds the gain-reduction parameter to the processor when the module has a main reduction
        output. The descriptor must outlive this object. */
    void attach (const CppFx::ModuleDescriptor& moduleDescriptor, juce::AudioProcessor& processor);

    QZ::GainReductionParameter* getParameter() const noexcept { return parameter; }
    QZ::Meters::Processor* getMeter() const noexcept { return meter.get(); }

    /** Reads the outputs from the block's reduction channels, or from the module's published
        values (`registered` modules only) for outputs without a channel in the block. */
    void read (CppModuleProcessor* source, const juce::AudioBuffer<double>& block, bool registered,
               MultibandGrMeterProcessor* bands);

    /** Every output back to no reduction. */
    void clear (MultibandGrMeterProcessor* bands);

    /** Publishes one reading in dB. */
    void publish (double decibels, int output, MultibandGrMeterProcessor* bands);

private:
    int countOutputs() const noexcept;

    const CppFx::ModuleDescriptor* descriptor = nullptr;
    QZ::GainReductionParameter* parameter = nullptr; // owned by the processor
    std::unique_ptr<QZ::Meters::Processor> meter;
    juce::AudioBuffer<double> sample{1, 1};
};
} // namespace Tessavon::FxRack
