#pragma once

#include "modules/host/sidechain/SidechainSource.h"

namespace QZ
{
/** The identity under which the host's side-chain bus is offered to side-chain inputs. */
inline const juce::Uuid externalSidechainSourceId{"10aaa7bc5470405e95fd86aa7af8983e"};

/** The host's side-chain bus as a side-chain source, "Ext. Sidechain": the plug-in front holds one
    while the host offers a side-chain bus and writes the bus into it every block.

    Threads: made and destroyed by the front on the thread that prepares it; written by the front
    on the audio thread before the rack renders, without a lock; read as any source. */
class SidechainInputBuffer : public SidechainSource
{
public:
    struct ChannelEntry
    {
        int channel = -1; // the host block's channel that feeds it; -1 for none
        juce::String label;
    };

    /** Two channels of the block size; the entries name the host channels that feed them. */
    SidechainInputBuffer (int blockSize, int leftHostChannel, int rightHostChannel);

    juce::String getSourceName() const override;
    juce::Uuid getSourceId() const override;

    const ChannelEntry& getLeft() const noexcept { return left; }
    const ChannelEntry& getRight() const noexcept { return right; }

    /** Audio thread, never waiting: copies the host block's side-chain channels in, at most the
        prepared length; an entry without a channel, or a channel the block lacks, reads silence. */
    void writeHostChannels (const juce::AudioBuffer<double>& hostBlock) noexcept;

private:
    ChannelEntry left{-1, "Sidechain L"}, right{-1, "Sidechain R"};
};
} // namespace QZ
