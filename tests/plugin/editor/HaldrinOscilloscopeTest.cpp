/*
 * Checks that an oscilloscope fed by the rack's input and output sources records four traces, the
 * two input channels and then the two output channels, in step with processBlock. A scope item is
 * built from a bare node over the processor's canvas state. Three blocks of different sines are
 * fed through the processor, with each block copied before and after processing. Each trace's ring
 * is then compared sample by sample with those copies.
 */
#include "canvas/CanvasBuilder.h"
#include "canvas/plots/OscilloscopeComponent.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "widgets/OscilloscopeTrace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace HaldrinOscilloscopeTests
{
namespace
{
using Tessavon::HaldrinProcessor;
using Tessavon::Pellomir::CanvasBuilder;
using Tessavon::Pellomir::OscilloscopeComponent;

TEST (HaldrinOscilloscope, TheRacksInputAndOutputFillOneFourChannelCapturePerBlock)
{
    // Uses a 48 kHz rate and three blocks of 512 samples.
    constexpr int blockSize = 512, numBlocks = 3;
    HaldrinProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    // The builder gets a parent component, and the node is appended to the GUI root before the
    // item is created from it.
    auto builder = CanvasBuilder::create (processor.getFxRack()->getParameterManager().getCanvasState());
    juce::Component parent;
    parent.setSize (400, 200);
    builder->setParentComponent (&parent);

    juce::ValueTree node ("Oscilloscope");
    node.setProperty ("Input", "RackInputSource", nullptr);
    node.setProperty ("Input2", "RackOutputSource", nullptr);
    builder->getGuiRootNode().appendChild (node, nullptr);
    auto item = builder->createGuiItem (node);
    auto* scope = dynamic_cast<OscilloscopeComponent*> (item.get());
    ASSERT_NE (scope, nullptr);
    parent.addAndMakeVisible (*scope);
    scope->setBounds (parent.getLocalBounds());

    // Two stereo sources give four traces, and the ring must hold all 1536 samples so none are
    // overwritten.
    auto& info = scope->getProcessor().getChannelInfo();
    ASSERT_EQ (info.getNumTraces(), 4);
    ASSERT_GE (info.getRingSize(), numBlocks * blockSize);

    // Each block is a different pair of falling sines, loud enough for the rack to change them.
    juce::AudioBuffer<double> inputs (2, numBlocks * blockSize), outputs (2, numBlocks * blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        // processBlock works in place, so copying the block before and after the call gives the
        // input and the output.
        juce::AudioBuffer<double> block (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, (0.9 - 0.2 * b) * std::sin (0.01 * (ch + 1) * (b * blockSize + i) + 0.5 * ch));

        inputs.copyFrom (0, b * blockSize, block, 0, 0, blockSize);
        inputs.copyFrom (1, b * blockSize, block, 1, 0, blockSize);
        processor.processBlock (block, midi);
        outputs.copyFrom (0, b * blockSize, block, 0, 0, blockSize);
        outputs.copyFrom (1, b * blockSize, block, 1, 0, blockSize);

        // The ready count grows by one block per call: 512, 1024, then 1536.
        EXPECT_EQ (info.getNumReady(), (b + 1) * blockSize) << "block " << b;
    }

    // Traces 0 and 1 hold the rack's input, 2 and 3 its output, block by block.
    auto outputDiffers = false;

    for (int trace = 0; trace < 4; ++trace)
    {
        const auto& expected = trace < 2 ? inputs : outputs;
        const auto& ring = info.getTrace (trace)->ring;
        auto mismatches = 0;

        for (int i = 0; i < numBlocks * blockSize; ++i)
        {
            // trace % 2 picks the channel, and the float ring is compared with a tolerance of
            // 1e-6.
            mismatches += std::abs (ring[i] - (float) expected.getSample (trace % 2, i)) > 1.0e-6f ? 1 : 0;
            // Records whether the output departs from the input anywhere by more than 1e-3.
            outputDiffers =
                outputDiffers || std::abs (inputs.getSample (trace % 2, i) - outputs.getSample (trace % 2, i)) > 1.0e-3;
        }

        EXPECT_EQ (mismatches, 0) << "trace " << trace;
    }

    EXPECT_TRUE (outputDiffers) << "the rack left its input as it was, so the traces cannot tell input from output";

    // The scope item is destroyed before the processor releases its resources.
    item.reset();
    processor.releaseResources();
}
} // namespace
} // namespace HaldrinOscilloscopeTests
