/*
 * A test processor with fixed channel counts whose audio work is an optional callback on a double
 * buffer. It counts prepares, releases and calls through each precision overload in atomics that
 * other threads can read. The float overload converts the block to double, runs the callback and
 * copies the result back, so one callback serves both overloads.
 */
#pragma once

#include "rack/ProcessorGraph.h"
#include "support/StubProcessor.h"

#include <atomic>
#include <functional>
#include <vector>

namespace KestraTest
{
/** A processor with a fixed channel layout and a callback doing its work, counting its
    prepares and releases. */
class ScriptedProcessor : public StubProcessor
{
public:
    using Script = std::function<void (juce::AudioBuffer<double>&, juce::MidiBuffer&)>;

    ScriptedProcessor (int numIns, int numOuts, Script scriptToRun = {}, bool midiIn = false, bool midiOut = false)
        : script (std::move (scriptToRun))
        , midiInput (midiIn)
        , midiOutput (midiOut)
    {
        // Fixes the input and output channel counts at construction. prepareToPlay below only
        // counts calls and changes no settings.
        setPlayConfigDetails (numIns, numOuts, 44100.0, 512);
    }

    // Lets a test observe when the graph destroys this processor.
    ~ScriptedProcessor() override
    {
        if (onDestroyed)
            onDestroyed();
    }

    const juce::String getName() const override { return "Scripted"; }
    void prepareToPlay (double, int) override { ++prepareCount; }
    void releaseResources() override { ++releaseCount; }

    // makeCopyOf converts to and from double, so a float block goes through the same
    // double-precision script.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++floatCalls;
        juce::AudioBuffer<double> converted;
        converted.makeCopyOf (buffer);
        runScript (converted, midi);
        buffer.makeCopyOf (converted);
    }

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override
    {
        ++doubleCalls;
        runScript (buffer, midi);
    }

    bool supportsDoublePrecisionProcessing() const override { return supportsDouble; }
    bool acceptsMidi() const override { return midiInput; }
    bool producesMidi() const override { return midiOutput; }

    // Read by supportsDoublePrecisionProcessing(). A test sets it before adding the node to the
    // graph.
    bool supportsDouble = true;
    std::atomic<int> prepareCount{0}, releaseCount{0}, floatCalls{0}, doubleCalls{0};
    std::function<void()> onDestroyed;

private:
    void runScript (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
    {
        if (script)
            script (buffer, midi);
    }

    Script script;
    const bool midiInput, midiOutput;
};
} // namespace KestraTest
