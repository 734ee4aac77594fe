#pragma once

#include "canvas/plots/PlotVocabulary.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "widgets/audio/MetersProcessor.h"

#include <memory>
#include <vector>

namespace KestraTest
{
/** Canvas items of the plot family made by the builder's factories for nodes of the design's root,
    over the fixture's design state, in which the tests register their sources. */
struct PlotScene : CanvasItemFixture
{
    /** The factory's item for a new node of the type, shown in the fixture's parent. */
    template <typename Item>
    Item* make (const juce::Identifier& type, const juce::NamedValueSet& keys = {})
    {
        auto node = addNode (type, keys);
        made.push_back (builder->createGuiItem (node));
        auto* item = dynamic_cast<Item*> (made.back().get());
        parent.addAndMakeVisible (*item);
        return item;
    }

    std::vector<std::unique_ptr<Mavrel::GuiItem>> made;
};

/** A handle on the item's node, through which a test changes its keys. */
inline juce::ValueTree nodeOf (const Mavrel::GuiItem& item)
{
    return item.getConfigNode();
}

/** A stereo (or mono) block of constant samples. */
inline juce::AudioBuffer<double> constantBlock (const std::vector<double>& values, int numSamples = 64)
{
    juce::AudioBuffer<double> block ((int) values.size(), numSamples);
    int ch = 0;

    for (const auto value : values)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch++), value, numSamples);

    return block;
}

/** Keeps what a meter hub hands to its listeners. */
struct HubTap : QZ::Meters::Processor::Listener
{
    void numChannelsChanged (int numChannels) override { channels = numChannels; }

    void newBlock (const juce::AudioBuffer<double>& block) override
    {
        ++blocks;
        lastChannels = block.getNumChannels();
        lastSamples = block.getNumSamples();
        first.clear();

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            first.push_back (block.getSample (ch, 0));

        if (onBlock)
            onBlock();
    }

    void newBlock (const juce::AudioBuffer<float>&) override {}

    int channels = 0, blocks = 0, lastChannels = 0, lastSamples = 0;
    std::vector<double> first;
    std::function<void()> onBlock;
};
} // namespace KestraTest
