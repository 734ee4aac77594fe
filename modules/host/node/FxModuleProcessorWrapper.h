#pragma once

#include "modules/host/node/FxModuleProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

namespace Tessavon::FxRack
{
/** Runs one module node outside every row and graph, called directly by its owner: the rack's
    input and output gain stages, and a side-chain input's alignment delay.

    The node always sees two channels: a mono or one-channel block gets a silent second channel
    from a scratch buffer. When a parent node is given, the wrapped node counts as disabled and
    idle exactly when the parent does. Built and prepared on the message thread; processBlock runs
    on the owner's processing thread. */
class FxModuleProcessorWrapper
{
public:
    /** `rack` and `parent` may be null; `monoTest` may be empty, which means mono. */
    FxModuleProcessorWrapper (const juce::String& typeId, RackContext* rack, FxModuleProcessor* parent,
                              std::function<bool()> monoTest);
    ~FxModuleProcessorWrapper();

    void prepare (double sampleRate, int blockSize);
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);

    /** The wrapped node; null when the type id is not a registered module type. */
    FxModuleProcessor* getNode() const noexcept { return node.get(); }

    /** True for "vx_cppfx_" type ids that the module registry knows. */
    static bool isModuleType (const juce::String& typeId);

private:
    bool isMono() const;

    RackContext* rack;
    std::unique_ptr<FxModuleProcessor> node;
    juce::WeakReference<FxModuleProcessor> parent;
    std::function<bool()> monoTest;
    juce::AudioBuffer<double> scratch;
    bool scratchClear = false;

    JUCE_DECLARE_NON_COPYABLE (FxModuleProcessorWrapper)
};
} // namespace Tessavon::FxRack
