#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace KestraTest
{
/** The built VST3 bundle, loaded the way a host loads it (JUCE's VST3 hosting on this thread,
    which runs the test's message manager). */
class HostedPlugin
{
public:
    static juce::File getBundle();

    /** A new instance, or null with a failed test when the bundle does not load. */
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

    /** A new instance of the plug-in in that bundle, or null with a failed test. */
    static std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate = 48000.0,
                                                            int blockSize = 512);

    /** Prepares the instance as a host does for an offline render: the plug-in builds its
        processing at once, so that the first block is processed. (In real time a prepare off the
        plug-in's message thread leaves the build to that thread, and blocks before it pass
        silence.) */
    static void prepareOffline (juce::AudioProcessor& instance, double sampleRate = 48000.0, int blockSize = 512);

    /** Runs interleaved-free stereo input through the instance in blocks of blockSize samples
        and returns both output channels one after the other. */
    static std::vector<float> process (juce::AudioProcessor& instance, const std::vector<float>& left,
                                       const std::vector<float>& right, int blockSize = 512);

    /** The instance's parameter ids and names in host order. */
    static juce::StringArray describeParameters (juce::AudioProcessor& instance);

    /** The instance's parameter of that name, or null. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& instance, const juce::String& name);

    /** The normalised values of every parameter, in host order. */
    static std::vector<float> parameterValues (juce::AudioProcessor& instance);

    /** The latency the plug-in answers now, asked through its audio-processor interface as a
        host asks once it has activated the plug-in: no message loop runs for it. -1 when the
        instance gives no such interface. */
    static int askLatency (juce::AudioPluginInstance& instance);

    /** Runs the message loop until the host has taken the latency the plug-in reports; that latency. */
    static int waitForLatency (juce::AudioPluginInstance& instance);

    /** The plug-in's own state block inside the host's state of the instance. */
    static juce::MemoryBlock getPluginState (juce::AudioProcessor& instance);

    /** Hands the plug-in these bytes as its state, the way the host restores a session. */
    static void setPluginState (juce::AudioProcessor& instance, const void* data, size_t size);
};
} // namespace KestraTest
