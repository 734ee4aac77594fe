#pragma once

#include "modules/dsp/CppModuleProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tessavon::FxRack
{
/** Runs a module node's wet path at a raised rate, with its own module instance. */
class NodeOversampler
{
public:
    virtual ~NodeOversampler() = default;

    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void process (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) = 0;

    /** Recomputes the current processor's latency at the node's rate and returns it; 0 without
        a current processor. */
    virtual int refreshLatency() = 0;

    /** The current processor's latency as last computed; 0 without one. */
    virtual int getLatencySamples() const = 0;

    /** The tail of the current processor's module; 0 without one. */
    virtual double getTailSeconds() const = 0;

    /** The current processor's own module, for base-rate post-processing and gain-reduction
        readings on the processing thread; null without one. */
    virtual CppModuleProcessor* getCurrentModule() = 0;

    /** A module parameter changed: set it on the current processor's module at once. */
    virtual void parameterChanged (int parameterIndex, float newValue) = 0;

    /** The half-band filter type: 0 FIR equiripple, 1 polyphase IIR. */
    virtual int getFilterType() const { return 1; }
    virtual void setFilterType (int newFilterType) {}
};
} // namespace Tessavon::FxRack
