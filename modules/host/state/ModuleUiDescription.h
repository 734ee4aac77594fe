#pragma once

#include "modules/dsp/ModuleRecords.h"
#include "modules/host/state/ModuleUiElementInfo.h"

#include <juce_core/juce_core.h>

namespace Tessavon::FxRack
{
/** A module's identity, channels, oversampling choices, tooltips and one element per parameter,
    built once from its descriptors; the module editor copies it. */
struct ModuleUiDescription
{
    struct ChannelInfo
    {
        int index = 0;
        juce::String name;
        int group = -1; // the gain-reduction output's group; -1 for a plain channel
        bool isBand = false;
    };

    juce::String typeId;
    juce::String name;
    juce::String category;
    juce::String description;
    juce::StringPairArray tooltips{true};
    juce::StringArray featureTags;
    bool hasChannelLayout = false;
    int numInputChannels = 0;
    int numOutputChannels = 0;
    juce::Array<ModuleUiElementInfo> elements;
    juce::Array<ChannelInfo> inputs;
    juce::Array<ChannelInfo> outputs;
    bool supportsOversampling = false;
    juce::Array<int> oversamplingExponents;

    /** Builds the description of a descriptor; parameter descriptors and tooltips are read from
        throw-away modules of the descriptor's type, created through the registry. */
    static ModuleUiDescription fromDescriptor (const CppFx::ModuleDescriptor& descriptor);

    /** What fromDescriptor gives for the descriptor of a fresh module of the type. Registered
        types are described once per process and copied from then on; any thread. */
    static ModuleUiDescription forType (const juce::String& typeId);

    /** The element of one parameter descriptor. */
    static ModuleUiElementInfo makeElement (int parameterIndex, const CppFx::ParameterInfo& info);

    /** True when a feature tag or a valid, available element asks for this custom element. */
    bool usesCustomElement (const juce::String& elementName) const;
};
} // namespace Tessavon::FxRack
