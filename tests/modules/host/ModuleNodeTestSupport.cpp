/*
 * Helpers for module-node tests. They cover a node built by type id with setters for latency,
 * linked parameters and the on/off switch, a meter listener that counts pushes and keeps the last
 * block, a listener that logs notifications as text, and a sine generator for test input.
 */
#include "ModuleNodeTestSupport.h"

#include <cmath>

namespace KestraTest
{
TestModuleNode::TestModuleNode (const char* typeId, ModuleHostCallbacks callbacks,
                                Tessavon::FxRack::ModuleRowContext* row, Tessavon::FxRack::RackContext* rack)
    : CppFxModuleProcessor (typeId, rack, row, std::move (callbacks))
{
    // If the enabled parameter is not a bool parameter, the dynamic_cast leaves this null.
    enabled = dynamic_cast<juce::AudioParameterBool*> (getEnabledParameter());
}

juce::AudioParameterFloat* TestModuleNode::addLatencyParameter (const juce::String& id, const juce::String& name,
                                                                float maximum, int unit)
{
    // An existing parameter with the id is reused; a new one is made only when none is found.
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (getParameterById (id));

    if (parameter == nullptr)
    {
        // Plain range 0 to maximum with default 0 and version hint 1. addParameter hands ownership
        // to the processor.
        parameter = new juce::AudioParameterFloat ({id, 1}, name, 0.0f, maximum, 0.0f);
        addParameter (parameter);
    }

    // Runs in both cases, so an existing parameter is also made the latency parameter with the
    // given unit.
    setLatencyParameter (parameter, unit);
    return parameter;
}

void TestModuleNode::setModuleParameter (int moduleIndex, float plainValue)
{
    const auto& links = getParameterLinks();

    // Every link to the slot is set, so if several host parameters share one module index, all of
    // them change. convertTo0to1 maps the plain value into the parameter's normalised range.
    for (int k = 0; k < links.size(); ++k)
        if (links[k].moduleIndex == moduleIndex)
            links[k].parameter->setValueNotifyingHost (links[k].parameter->convertTo0to1 (plainValue));

    // As a state restore does, so that a module prepared afterwards starts at the value.
    pushAllParametersToModule();
}

void TestModuleNode::setEnabled (bool shouldBeEnabled)
{
    enabled->setValueNotifyingHost (shouldBeEnabled ? 1.0f : 0.0f);
}

FakeMeter::FakeMeter (QZ::Meters::Processor& meterToWatch)
    : meter (meterToWatch)
    , numChannels (meterToWatch.getNumChannels())
{
    // Registers here and unregisters in the destructor, so a FakeMeter must not outlive the meter
    // it watches.
    meter.addListener (this);
}

FakeMeter::~FakeMeter()
{
    meter.removeListener (this);
}

void FakeMeter::newBlock (const juce::AudioBuffer<double>& block)
{
    ++pushes;

    // lastData points into the block's own storage and is only valid while that buffer lives;
    // lastBlock keeps a copy. A block with no channels gives null and leaves lastBlock as it was.
    lastData = block.getNumChannels() > 0 ? block.getReadPointer (0) : nullptr;

    if (block.getNumChannels() > 0)
        lastBlock.assign (block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
}

void RecordingListener::onLatencyChanged (Tessavon::FxRack::FxModuleProcessor&, int samples)
{
    // Events read as text, for example "latency 64" or "prepared 512 48000".
    events.push_back ("latency " + juce::String (samples));
}

void RecordingListener::onTailLengthChanged (Tessavon::FxRack::FxModuleProcessor&, double seconds)
{
    events.push_back ("tail " + juce::String (seconds));
}

void RecordingListener::onPrepared (Tessavon::FxRack::FxModuleProcessor&, int blockSize, double sampleRate)
{
    events.push_back ("prepared " + juce::String (blockSize) + " " + juce::String (sampleRate));
}

juce::AudioBuffer<double> makeSineBlock (int numChannels, int numSamples, int start, double frequency,
                                         double sampleRate, double amplitude)
{
    juce::AudioBuffer<double> buffer (numChannels, numSamples);

    // Every channel gets the same sine. The phase comes from start + i, so a second block with
    // start advanced by numSamples carries on without a jump; for example, start 512 makes sample
    // 0 the 512th sample of the wave.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (
                ch, i,
                amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (start + i) / sampleRate));

    return buffer;
}
} // namespace KestraTest
