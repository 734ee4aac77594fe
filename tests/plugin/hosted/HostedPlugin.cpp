/*
 * Loads the built VST3 bundle through JUCE's VST3 host and drives instances as a host would.
 * Loading first scans the bundle for its single plug-in, then instantiates that description.
 * Processing feeds two sample vectors through in blocks and returns both output channels end to
 * end. askLatency asks the plug-in's own audio processor rather than JUCE's cached value, and
 * waitForLatency pumps messages until the two agree. getPluginState and setPluginState unwrap and
 * wrap the plug-in's own block inside the host's XML state.
 */
#include "HostedPlugin.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cstring>
#include <optional>

namespace KestraTest
{
namespace
{
/** What a host finds in the bundle: its one plug-in. */
std::optional<juce::PluginDescription> describeBundle (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    // No plug-in or several plug-ins both give nullopt, which instantiate then reports as a test
    // failure.
    if (found.size() != 1)
        return std::nullopt;

    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (const std::optional<juce::PluginDescription>& description,
                                                        const juce::File& bundle, double sampleRate, int blockSize)
{
    if (!description.has_value())
    {
        ADD_FAILURE() << "expected one plug-in in " << bundle.getFullPathName();
        // An empty pointer, so callers must check for null before use.
        return {};
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}
} // namespace

juce::File HostedPlugin::getBundle()
{
    return juce::File (KESTRA_VST3_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (double sampleRate, int blockSize)
{
    // The built bundle is scanned once, as a host scans it once and keeps what it found.
    static const auto description = describeBundle (getBundle());
    // A failed scan is kept as well, so every later call fails the same way without scanning
    // again.
    return instantiate (description, getBundle(), sampleRate, blockSize);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (const juce::File& bundle, double sampleRate,
                                                               int blockSize)
{
    // This overload scans the given bundle afresh on every call.
    return instantiate (describeBundle (bundle), bundle, sampleRate, blockSize);
}

void HostedPlugin::prepareOffline (juce::AudioProcessor& instance, double sampleRate, int blockSize)
{
    // Offline mode is set before prepareToPlay, so the instance is prepared already knowing it
    // renders offline.
    instance.setNonRealtime (true);
    instance.prepareToPlay (sampleRate, blockSize);
}

std::vector<float> HostedPlugin::process (juce::AudioProcessor& instance, const std::vector<float>& left,
                                          const std::vector<float>& right, int blockSize)
{
    const auto total = (int) left.size();
    std::vector<float> output ((size_t) total * 2);
    // At least two channels, so channel 1 exists for the right input; any extra channels are
    // zeroed by clear() each block.
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;

    // The last block may be short: with 1000 samples and blocks of 512, it processes 512 and then
    // 488. setSize keeps the allocation because avoidReallocating is true.
    for (int start = 0; start < total; start += blockSize)
    {
        const auto count = juce::jmin (blockSize, total - start);
        buffer.setSize (buffer.getNumChannels(), count, false, false, true);
        buffer.clear();
        buffer.copyFrom (0, 0, left.data() + start, count);
        buffer.copyFrom (1, 0, right.data() + start, count);
        instance.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), count, output.begin() + start);
        // Left output fills [0, total) and right fills [total, 2 * total), the layout the tests
        // index as channel * length + i.
        std::copy_n (buffer.getReadPointer (1), count, output.begin() + total + start);
    }

    return output;
}

juce::StringArray HostedPlugin::describeParameters (juce::AudioProcessor& instance)
{
    juce::StringArray result;

    for (auto* parameter : instance.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        // A parameter that is not a hosted one gets an empty ID, so its line starts with a space.
        result.add ((hosted != nullptr ? hosted->getParameterID() : juce::String()) + " " + parameter->getName (255));
    }

    return result;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (juce::AudioProcessor& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (255) == name)
            return parameter;

    return nullptr;
}

std::vector<float> HostedPlugin::parameterValues (juce::AudioProcessor& instance)
{
    std::vector<float> values;

    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

int HostedPlugin::askLatency (juce::AudioPluginInstance& instance)
{
    // JUCE's host reads the latency before it activates the plug-in, and learns later changes
    // only through its message loop; the plug-in's own answer is what other hosts read.
    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }

        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    auto* component = visitor.component;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    // Returns -1 when there is no VST3 component, or when it does not give an IAudioProcessor.
    if (component == nullptr
        || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
        || processor == nullptr)
        return -1;

    const auto latency = (int) processor->getLatencySamples();
    // queryInterface added a reference to the processor, and release balances it.
    processor->release();
    return latency;
}

int HostedPlugin::waitForLatency (juce::AudioPluginInstance& instance)
{
    // The plug-in reports its latency from its own message thread; the host takes it on ours.
    pumpMessagesUntil (
        [&instance]
        {
            const auto reported = askLatency (instance);
            // Needs a positive answer from the plug-in that JUCE's cached value also matches.
            // After the 10 s timeout, the function returns whatever JUCE holds.
            return reported > 0 && instance.getLatencySamples() == reported;
        },
        10000);
    return instance.getLatencySamples();
}

juce::MemoryBlock HostedPlugin::getPluginState (juce::AudioProcessor& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    juce::MemoryBlock pluginState;

    // If the XML or its IComponent child is missing, pluginState stays empty and no trimming
    // happens.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* component = xml->getChildByName ("IComponent"))
            pluginState.fromBase64Encoding (component->getAllSubText());

    // The plug-in framework's own record follows the plug-in's block: 8 zero bytes, its data, its
    // size and a marker.
    const juce::String marker ("JUCEPrivateData");
    const auto markerSize = (size_t) marker.length();
    const auto* bytes = static_cast<const char*> (pluginState.getData());
    const auto size = pluginState.getSize();

    // The 16 counts the 8 zero bytes and the 8-byte size field. For example, a 200-byte block with
    // a 15-byte marker and a 40-byte record is trimmed to 200 - 40 - 15 - 16 = 129 bytes.
    if (size >= markerSize + 16 && juce::String (bytes + size - markerSize, markerSize) == marker)
    {
        uint64_t recordSize = 0;
        std::memcpy (&recordSize, bytes + size - markerSize - sizeof (recordSize), sizeof (recordSize));

        // Skips trimming when the stored size would reach past the start of the block.
        if (recordSize + markerSize + 16 <= size)
            pluginState.setSize (size - (size_t) recordSize - markerSize - 16);
    }

    return pluginState;
}

void HostedPlugin::setPluginState (juce::AudioProcessor& instance, const void* data, size_t size)
{
    juce::XmlElement xml ("VST3PluginState");
    // The inverse of getPluginState: the bytes are wrapped as-is, with no framework record
    // appended.
    xml.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
} // namespace KestraTest
