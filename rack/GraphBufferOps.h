/*
 * Each operation stores slot indices when built and turns them into pointers in prepare, so
 * process does no lookups. process touches only the context's numSamples, and describe reports the
 * kind, source and destination, with -1 as the source of a clear.
 */
#pragma once

#include "rack/GraphRenderSequence.h"

// The render sequence's buffer operations: clearing, copying and adding audio channels and MIDI
// buffers between the sequence's slots. Included by GraphRenderSequence.cpp only.

namespace Tessavon::GraphBufferOps
{
template <typename FloatType>
using OpInfoOf = typename GraphRenderSequence<FloatType>::OpInfo;

// Kind defaults from FloatType, so callers name only the sample type.
template <typename FloatType, typename Kind = typename OpInfoOf<FloatType>::Kind>
OpInfoOf<FloatType> makeInfo (Kind kind, int from, int to)
{
    OpInfoOf<FloatType> info;
    info.kind = kind;
    info.from = from;
    info.to = to;
    return info;
}

template <typename FloatType>
class ClearChannelOp final : public GraphRenderSequence<FloatType>::RenderOp
{
public:
    explicit ClearChannelOp (int slotIndex)
        : index (slotIndex)
    {
    }

    // Resolved once per prepare. The slot array must outlive the operation and index must lie
    // within it.
    void prepare (FloatType* const* slots, juce::MidiBuffer*, int, double) override { slot = slots[index]; }

    void process (const typename GraphRenderSequence<FloatType>::Context& context) override
    {
        // Only the block's samples are cleared, not the whole slot.
        juce::FloatVectorOperations::clear (slot, context.numSamples);
    }

    OpInfoOf<FloatType> describe() const override
    {
        return makeInfo<FloatType> (OpInfoOf<FloatType>::Kind::clearChannel, -1, index);
    }

private:
    const int index;
    FloatType* slot = nullptr;
};

// The add flag picks copy or add at compile time, so one class serves both kinds.
template <typename FloatType, bool add>
class CopyOrAddChannelOp final : public GraphRenderSequence<FloatType>::RenderOp
{
public:
    CopyOrAddChannelOp (int fromIndex, int toIndex)
        : from (fromIndex)
        , to (toIndex)
    {
    }

    void prepare (FloatType* const* slots, juce::MidiBuffer*, int, double) override
    {
        source = slots[from];
        destination = slots[to];
    }

    void process (const typename GraphRenderSequence<FloatType>::Context& context) override
    {
        if constexpr (add)
            juce::FloatVectorOperations::add (destination, source, context.numSamples);
        else
            juce::FloatVectorOperations::copy (destination, source, context.numSamples);
    }

    OpInfoOf<FloatType> describe() const override
    {
        return makeInfo<FloatType> (
            add ? OpInfoOf<FloatType>::Kind::addChannel : OpInfoOf<FloatType>::Kind::copyChannel, from, to);
    }

private:
    const int from, to;
    FloatType* source = nullptr;
    FloatType* destination = nullptr;
};

template <typename FloatType>
class ClearMidiOp final : public GraphRenderSequence<FloatType>::RenderOp
{
public:
    explicit ClearMidiOp (int slotIndex)
        : index (slotIndex)
    {
    }

    // MIDI slots are one contiguous array, so the slot is found by offset.
    void prepare (FloatType* const*, juce::MidiBuffer* midiSlots, int, double) override { slot = midiSlots + index; }

    void process (const typename GraphRenderSequence<FloatType>::Context&) override { slot->clear(); }

    OpInfoOf<FloatType> describe() const override
    {
        return makeInfo<FloatType> (OpInfoOf<FloatType>::Kind::clearMidi, -1, index);
    }

private:
    const int index;
    juce::MidiBuffer* slot = nullptr;
};

template <typename FloatType, bool add>
class CopyOrAddMidiOp final : public GraphRenderSequence<FloatType>::RenderOp
{
public:
    CopyOrAddMidiOp (int fromIndex, int toIndex)
        : from (fromIndex)
        , to (toIndex)
    {
    }

    void prepare (FloatType* const*, juce::MidiBuffer* midiSlots, int, double) override
    {
        source = midiSlots + from;
        destination = midiSlots + to;
    }

    void process (const typename GraphRenderSequence<FloatType>::Context& context) override
    {
        // Copying a slot onto itself would clear the source before reading it, and adding would
        // read the buffer being appended to, so both are skipped.
        if (source == destination)
            return;

        // A copy empties the destination first, then appends like an add.
        if constexpr (!add)
            destination->clear();

        // Only events before numSamples are taken, and none past reservedMidiBytes, so a full slot
        // drops the rest rather than growing.
        addMidiWithinCapacity (*destination, *source, 0, context.numSamples, 0,
                               GraphRenderSequence<FloatType>::reservedMidiBytes);
    }

    OpInfoOf<FloatType> describe() const override
    {
        return makeInfo<FloatType> (add ? OpInfoOf<FloatType>::Kind::addMidi : OpInfoOf<FloatType>::Kind::copyMidi,
                                    from, to);
    }

private:
    const int from, to;
    juce::MidiBuffer* source = nullptr;
    juce::MidiBuffer* destination = nullptr;
};
} // namespace Tessavon::GraphBufferOps
