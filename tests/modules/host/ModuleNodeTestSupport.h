#pragma once

#include "modules/host/node/CppFxModuleProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace KestraTest
{
/** A module node built by type id the way a row builds one, with a few test setters: a latency
    parameter, the linked module parameters and the on/off switch. */
class TestModuleNode : public Tessavon::FxRack::CppFxModuleProcessor
{
public:
    explicit TestModuleNode (const char* typeId, ModuleHostCallbacks callbacks = {},
                             Tessavon::FxRack::ModuleRowContext* row = nullptr,
                             Tessavon::FxRack::RackContext* rack = nullptr);

    /** Makes the parameter of that id the latency parameter; adds it as a float parameter (plain
        range 0..maximum) when the node has none. */
    juce::AudioParameterFloat* addLatencyParameter (const juce::String& id, const juce::String& name, float maximum,
                                                    int unit);

    /** Sets the host parameter linked to a module parameter slot, in the module's units, and
        hands every parameter to the module at once. */
    void setModuleParameter (int moduleIndex, float plainValue);

    /** Sets the "device/enabled" parameter as a host would. */
    void setEnabled (bool shouldBeEnabled);

    /** The storage that a bypassed node copies its dry block into; null before preparation. */
    const double* getDryCopyStorage() const
    {
        return scratchBuffer.getNumChannels() > 0 ? scratchBuffer.getReadPointer (0) : nullptr;
    }

    /** The latency change a module makes while the node renders. */
    using CppFxModuleProcessor::applyLatencyChangeWhileRendering;

    juce::AudioParameterBool* enabled = nullptr;
};

/** A display's stand-in on one of the node's meters: counts pushes and keeps the last block's first
    channel. */
class FakeMeter : public QZ::Meters::Processor::Listener
{
public:
    explicit FakeMeter (QZ::Meters::Processor& meterToWatch);
    ~FakeMeter() override;

    void numChannelsChanged (int n) override { numChannels = n; }
    void newBlock (const juce::AudioBuffer<double>& block) override;
    void newBlock (const juce::AudioBuffer<float>&) override {}

    QZ::Meters::Processor& meter;
    int numChannels = 2;
    int pushes = 0;
    std::vector<double> lastBlock;
    const double* lastData = nullptr;
};

/** A row whose answers the test sets. */
class FakeRow : public Tessavon::FxRack::ModuleRowContext
{
public:
    bool isIdleInHierarchy() const override { return idle; }
    bool isDisabledInHierarchy() const override { return disabled; }
    bool isMonoInStereoOut() const override { return monoInStereoOut; }

    bool idle = false, disabled = false, monoInStereoOut = false;
};

/** Records every notification in order. */
class RecordingListener : public Tessavon::FxRack::FxModuleProcessor::Listener
{
public:
    void onLatencyChanged (Tessavon::FxRack::FxModuleProcessor&, int samples) override;
    void onTailLengthChanged (Tessavon::FxRack::FxModuleProcessor&, double seconds) override;
    void onPrepared (Tessavon::FxRack::FxModuleProcessor&, int blockSize, double sampleRate) override;

    std::vector<juce::String> events;
};

/** A stereo sine block starting at sample `start`. */
juce::AudioBuffer<double> makeSineBlock (int numChannels, int numSamples, int start, double frequency,
                                         double sampleRate, double amplitude);
} // namespace KestraTest
