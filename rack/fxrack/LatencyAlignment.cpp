/*
 * Aligns a rack row to a target latency with a sample-delay module at its end. The row's latency
 * is counted without its sample-delay modules, so the delay never counts toward what it must make
 * up. alignRowLatency adds, sets or removes that module and rebuilds the row, under the preset
 * loading flag.
 */
#include "rack/fxrack/LatencyAlignment.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/SampleDelayLines.h"
#include "presets/Presets.h"
#include "rack/fxrack/ProcessorRow.h"
#include "rack/fxrack/RowRackContext.h"

namespace Tessavon::FxRack
{
namespace
{
// The delay parameter's normalised value is samples over this, so 480 samples gives about 0.00048.
constexpr double largestDelaySamples = 999999.0;

bool holdsSampleDelay (const ProcessorGraph::Node& node)
{
    const auto* module = dynamic_cast<const FxModuleProcessor*> (node.getProcessor());
    return module != nullptr && module->getTypeId() == ModuleTypes::sampleDelayTypeId;
}

/** Holds the rack's preset manager's loading flag and gives back its previous value. */
class ScopedPresetLoading
{
public:
    explicit ScopedPresetLoading (ProcessorRow& row)
        : presets (row.getParent() != nullptr ? row.getParent()->getRackPresets() : nullptr)
        , previous (presets != nullptr && presets->setLoading (true))
    {
    }

    ~ScopedPresetLoading()
    {
        if (presets != nullptr)
            presets->setLoading (previous);
    }

private:
    ZibPresetMenu::Presets* const presets;
    const bool previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedPresetLoading)
};

void setDelay (juce::AudioProcessorParameter& parameter, int samples)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost ((float) ((double) samples / largestDelaySamples));
    parameter.endChangeGesture();
}
} // namespace

int getAlignmentLatency (const ProcessorRow& row)
{
    auto latency = 0;

    for (auto* node : row.getChain())
        if (!holdsSampleDelay (*node))
            latency += ProcessorRow::getNodeLatency (*node);

    return latency;
}

ProcessorGraph::Node::Ptr findAlignmentDelayNode (const ProcessorRow& row)
{
    const auto chain = row.getChain();

    for (auto i = chain.size(); --i >= 0;)
        if (holdsSampleDelay (*chain.getUnchecked (i)))
            return chain[i];

    return nullptr;
}

void alignRowLatency (ProcessorRow& row, int targetLatency)
{
    const ScopedPresetLoading loading (row);
    const auto own = getAlignmentLatency (row);
    auto delayNode = findAlignmentDelayNode (row);

    if (delayNode == nullptr)
    {
        if (own >= targetLatency)
            return;

        delayNode = row.insertFxNode (ModuleTypes::sampleDelayTypeId, row.getChain().size());

        // A row that refuses the node stays unaligned.
        if (delayNode == nullptr)
            return;
    }

    const auto diff = targetLatency - own;

    // Example: own 100 and target 160 give a 60-sample delay. A target of 0, or own at or above
    // the target, removes the node. A negative target, or a row already at the target, leaves it
    // as it is.
    if (targetLatency < 1 || row.getLatencySamples() == targetLatency || diff < 1)
    {
        if (targetLatency == 0 || diff < 1)
        {
            row.removeFxNode (delayNode, true);
            row.rebuild (false);
        }

        return;
    }

    auto* parameter = delayNode->getProcessor()->getParameters()[0];

    if (parameter == nullptr)
        return;

    // The delay lines get room for the new length before the parameter asks for it.
    reserveSampleDelayLines (delayNode->getProcessor(), diff);
    setDelay (*parameter, diff);
    row.rebuild (false);
}
} // namespace Tessavon::FxRack
