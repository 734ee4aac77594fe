#pragma once

#include "canvas/plots/PlotComponentBase.h"
#include "widgets/OscilloscopeDisplay.h"
#include "widgets/OscilloscopeProcessor.h"

#include <atomic>
#include <cstdint>

namespace Tessavon::Pellomir
{
/** The oscilloscope item: the waveforms of up to two plot sources ("Input", "Input2") over time.
    The blocks that the bound sources publish during one processing call of the rack form one
    capture cycle: each input's block goes into its two traces of the widget's collection, and the
    block that completes the cycle hands the collection to the widget with the host's play head.

    Threads: keys, bindings and the layout on the message thread. receiveBlock runs on the
    publishing threads (two inputs may publish from two threads), prepare on the preparing
    thread. The intake only tries locks and allocates nothing: each input converts its block
    into its two traces of the widget's collection, which prepare sizes; the first block of a
    block number claims the cycle, setting the number and a count of none in one word, each
    block counts itself in that word after writing, and the block whose count reaches the number
    of inputs pushes. */
class OscilloscopeComponent : public PlotComponentBase
{
public:
    OscilloscopeComponent (CanvasBuilder& builder, juce::ValueTree node);

    /** Leaves its sources before the display and the processor go. */
    ~OscilloscopeComponent() override;

    juce::Component* getWrappedComponent() override { return &display; }

    /** The common entries and the oscilloscope's own; the input blocks and the timing entries
        follow the node's values unless every entry is collected. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    void update (const juce::Identifier& key) override;
    using PlotComponentBase::update;

    void receiveBlock (QuenbryPlotSource& source, const juce::AudioBuffer<double>& block) override;
    void prepare (QuenbryPlotSource& source, double sampleRate, int blockSize) override;

    /** Lays the traces out for the bound sources and replays the design's keys. */
    void sourceChanged (const juce::Identifier& key) override;

    QZ::Oscilloscope::Processor& getProcessor() noexcept { return processor; }
    QZ::Oscilloscope::Display& getDisplay() noexcept { return display; }
    int getNumInputs() const noexcept { return numInputs.load(); }

    /** The numerator and denominator of a "TimeSignature" text; 4/4 unless it has two parts. */
    static std::pair<int, int> parseTimeSignature (const juce::String& text);

    /** Largest "Oversampling" factor. */
    static constexpr int maximumOversampling = 8;

private:
    void updateTiming();
    void updateChannelKey (const juce::Identifier& key);
    void updateAsset (const juce::Identifier& key);
    int countBoundSources() const;
    void layOut (int channelsPerInput, int inputs);

    QZ::Oscilloscope::Processor processor;
    QZ::Oscilloscope::Display display;
    Asset::Ptr backgroundAsset, maskAsset, shineAsset, fallbackAsset;
    /** The cycle being collected and how many of its blocks have come, in one word so that a
        claim and a count cannot undo each other: block number << cycleCountBits | count. */
    static constexpr int cycleCountBits = 8;
    static constexpr std::uint64_t cycleCountMask = (std::uint64_t{1} << cycleCountBits) - 1;
    static constexpr std::uint64_t cycleNumberMask = ~std::uint64_t{0} >> cycleCountBits;
    std::atomic<std::uint64_t> cycle{0};
    std::atomic<int> numInputs{1};

    JUCE_DECLARE_NON_COPYABLE (OscilloscopeComponent)
};
} // namespace Tessavon::Pellomir
