#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::FxRack
{
/** The side-chain feed of a module node: writes the module's side-chain channels of each block. */
class NodeSidechainInput
{
public:
    virtual ~NodeSidechainInput() = default;

    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;

    /** Writes the side-chain channels of the module block; leaves it alone while busy. */
    virtual void fillSidechainChannels (juce::AudioBuffer<double>& moduleBlock) = 0;

    /** The selected source's identity; null for none. */
    virtual juce::Uuid getCurrentSourceId() const { return {}; }

    /** Selects the source named by a saved "sidechainInput" tree, when it exists. */
    virtual void restoreSelection (const juce::ValueTree& state) {}
};
} // namespace Tessavon::FxRack
