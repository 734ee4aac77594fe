/*
 * A test processor used by the state, settings and mapping tests. Its constructor builds a nested
 * parameter group and adds it between top-level parameters. It keeps a pointer to "gain" so tests
 * can set and read that parameter directly.
 */
#pragma once

#include "support/StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace KestraTest
{
/** A processor with parameters "gain" (0..10), "mix" (0..1) at the top, a group "Filter" with
    "cutoff" (20..20000) and a sub-group "Env" with "attack" (0..1), then "drive" (0..1). */
class DesignTestProcessor : public StubProcessor
{
public:
    DesignTestProcessor()
    {
        // Env is built first so it can be added to Filter as its last child, after cutoff.
        auto env = std::make_unique<juce::AudioProcessorParameterGroup> ("env", "Env", "|");
        env->addChild (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"attack", 1}, "Attack",
                                                                    juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        auto filter = std::make_unique<juce::AudioProcessorParameterGroup> ("filter", "Filter", "|");
        filter->addChild (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{"cutoff", 1}, "Cutoff", juce::NormalisableRange<float> (20.0f, 20000.0f), 1000.0f));
        filter->addChild (std::move (env));

        // The top-level order is gain, mix, the Filter group, then drive; the menu test relies on
        // this order.
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                                            juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
        addParameter (new juce::AudioParameterFloat (juce::ParameterID{"mix", 1}, "Mix",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));
        addParameterGroup (std::move (filter));
        addParameter (new juce::AudioParameterFloat (juce::ParameterID{"drive", 1}, "Drive",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    }

    // Points at the parameter that addParameter handed to the processor, which owns and deletes
    // it.
    juce::AudioParameterFloat* gain = nullptr;
};
} // namespace KestraTest
