#pragma once

#include "modules/dsp/ModuleRegistry.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace KestraTest
{
/** Drives one module the way its rack node does: created through the registry, prepared, every
    parameter set once; per block the pending parameter changes, then processWithTransport, then
    postProcess when the module has one. Nothing here allocates once the host is prepared. */
class ModuleTestHost
{
public:
    /** Creates the module and prepares it; fails the current test when the type is not registered
        (the host then does nothing, and module() must not be called). */
    explicit ModuleTestHost (const char* typeId, double sampleRate = 48000.0, int maximumBlockSize = 512);
    ~ModuleTestHost();

    bool hasModule() const noexcept { return processor != nullptr; }
    Tessavon::CppModuleProcessor& module() noexcept { return *processor; }
    const Tessavon::CppFx::ModuleDescriptor& descriptor() const noexcept { return *moduleDescriptor; }

    /** Prepares again (as after a rate change), then sets every parameter with its current value. */
    void prepare (double sampleRate, int maximumBlockSize);
    void release();

    /** Index of a parameter id, or -1. */
    int parameterIndex (const juce::String& parameterId) const;

    /** Records a change that reaches the module at the start of the next block. */
    void setParameter (int index, float value);
    void setParameter (const juce::String& parameterId, float value);
    float getParameter (int index) const;

    /** Runs one block in place. */
    void process (juce::AudioBuffer<double>& buffer);

    /** Hands the recorded changes to the module and settles it, as a node does before the first
        block of a restored state. */
    void settle();

    /** Channels the node hands the module: max(1, inputs, outputs, gain-reduction channel + 1,
        side-chain channels + 1). */
    int getRequiredChannels() const noexcept;

    /** A cleared buffer with the required channels. */
    juce::AudioBuffer<double> makeBuffer (int numSamples) const;

    double getSampleRate() const noexcept { return sampleRate; }
    Tessavon::CppFx::TransportInfo transport;

private:
    void applyPendingChanges();

    std::unique_ptr<Tessavon::CppModuleProcessor> processor;
    std::unique_ptr<Tessavon::CppFx::ModuleDescriptor> moduleDescriptor;
    juce::StringArray parameterIds;
    std::vector<float> values;
    std::vector<char> pending;
    double sampleRate = 48000.0;
};
} // namespace KestraTest
