#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
};
} // namespace Tessavon::FxRack
