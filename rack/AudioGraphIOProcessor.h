#pragma once

#include "rack/ProcessorGraph.h"

namespace Tessavon
{
/** The processor of a node through which a graph meets the outside: it delivers the graph's
    audio or MIDI input, or collects its audio or MIDI output, from the sequence being rendered. */
class ProcessorGraph::AudioGraphIOProcessor : public juce::AudioPluginInstance
{
public:
    enum IODeviceType : int
    {
        audioInputNode = 0,
        audioOutputNode = 1,
        midiInputNode = 2,
        midiOutputNode = 3
    };

    explicit AudioGraphIOProcessor (IODeviceType deviceType) noexcept
        : type (deviceType)
    {
    }

    IODeviceType getType() const noexcept { return type; }
    ProcessorGraph* getParentGraph() const noexcept { return graph.load(); }

    /** Joins the graph and takes its channel layout. */
    void attachTo (ProcessorGraph* newGraph);

    const juce::String getName() const override;
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return type == midiOutputNode; }
    bool producesMidi() const override { return type == midiInputNode; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    void fillInPluginDescription (juce::PluginDescription& description) const override;

private:
    template <typename FloatType>
    void process (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi);
    template <typename FloatType>
    static void writeDirectly (const juce::AudioBuffer<FloatType>& buffer, juce::AudioBuffer<FloatType>& output);

    const IODeviceType type;
    std::atomic<ProcessorGraph*> graph{nullptr}; // set again by every build while blocks run

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioGraphIOProcessor)
};
} // namespace Tessavon
