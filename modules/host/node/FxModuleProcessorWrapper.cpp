/*
 * Runs a single module node directly for its owner, outside the rack's rows and graphs. The
 * constructor hands the node callbacks that follow a parent node through a weak reference, and
 * makes a node only for a registered module type. prepare readies the node and sizes a one-channel
 * scratch buffer to the block size. processBlock, which needs a prior prepare, takes the node's
 * callback lock and gives the node a two-channel view whose second channel is the scratch buffer
 * for mono or one-channel blocks.
 */
#include "modules/host/node/FxModuleProcessorWrapper.h"

#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/node/CppFxModuleProcessor.h"

namespace Tessavon::FxRack
{
FxModuleProcessorWrapper::FxModuleProcessorWrapper (const juce::String& typeId, RackContext* rackToUse,
                                                    FxModuleProcessor* parentNode, std::function<bool()> mono)
    : rack (rackToUse)
    , parent (parentNode)
    , monoTest (std::move (mono))
{
    FxModuleProcessor::ModuleHostCallbacks callbacks;
    callbacks.isMono = monoTest;

    if (parentNode != nullptr)
    {
        // The weak reference makes a destroyed parent read as not disabled (and, below, not idle)
        // instead of being reached through a dangling pointer.
        callbacks.isDisabled = [weakParent = juce::WeakReference<FxModuleProcessor> (parentNode)]
        {
            const auto* p = weakParent.get();
            return p != nullptr && p->isDisabled();
        };

        callbacks.isIdle = [weakParent = juce::WeakReference<FxModuleProcessor> (parentNode)]
        {
            const auto* p = weakParent.get();
            return p != nullptr && p->isIdle();
        };
    }

    // The node gets no row context, since it sits in no row; for an unknown type the node stays
    // null, and prepare and processBlock skip it.
    if (isModuleType (typeId))
        node = std::make_unique<CppFxModuleProcessor> (typeId, rack, nullptr, std::move (callbacks));
}

FxModuleProcessorWrapper::~FxModuleProcessorWrapper()
{
    scratch.setSize (0, 0);
    monoTest = nullptr;
    parent = nullptr;
    node.reset();
}

bool FxModuleProcessorWrapper::isModuleType (const juce::String& typeId)
{
    return typeId.startsWith ("vx_cppfx_") && CppFx::findModuleEntry (typeId.toRawUTF8()) != nullptr;
}

bool FxModuleProcessorWrapper::isMono() const
{
    // Without a test of its own the signal counts as mono.
    return monoTest == nullptr || monoTest();
}

void FxModuleProcessorWrapper::prepare (double sampleRate, int blockSize)
{
    if (node != nullptr)
    {
        auto& processor = node->getAudioProcessor();

        // The node renders offline exactly when the parent does.
        if (auto* p = parent.get())
            processor.setNonRealtime (p->getAudioProcessor().isNonRealtime());

        processor.prepareToPlay (sampleRate, blockSize);
    }

    // A negative block size gives an empty scratch buffer.
    const auto length = juce::jmax (0, blockSize);

    if (scratch.getNumChannels() != 1 || scratch.getNumSamples() != length)
    {
        scratch.setSize (1, length);
        scratchClear = false;
    }

    // scratchClear records that the scratch holds silence, so a repeated prepare with the same
    // size does not clear it again.
    if (!scratchClear)
    {
        scratch.clear();
        scratchClear = true;
    }
}

void FxModuleProcessorWrapper::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const auto mono = isMono();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels < 1 || node == nullptr)
        return;

    // Held like a graph's render operation holds it: latency changes made on other threads resize
    // the node's dry path under this lock.
    const juce::ScopedLock lock (node->getAudioProcessor().getCallbackLock());

    // Until prepare has sized the scratch buffer for this block, the block goes to the node as it
    // is, with no added second channel.
    if (numSamples > scratch.getNumSamples())
    {
        node->processBlock (buffer, midi);
        return;
    }

    // The node may have written into the scratch channel during the last block, so its first
    // numSamples samples are cleared before reuse. For example, a 256-sample block with a
    // 512-sample scratch clears only samples 0 to 255.
    if ((mono || numChannels == 1) && !scratchClear)
        scratch.clear (0, 0, numSamples);

    scratchClear = false;

    // A stereo block that is not mono passes its own channels 0 and 1; any channels beyond the
    // second never reach the node.
    const auto useScratch = mono || numChannels < 2;
    double* channels[] = {buffer.getWritePointer (0),
                          useScratch ? scratch.getWritePointer (0) : buffer.getWritePointer (1)};
    juce::AudioBuffer<double> view (channels, 2, numSamples);

    node->processBlock (view, midi);
}
} // namespace Tessavon::FxRack
