/*
 * Helpers shared by the latency tests. They provide a front that copies the rack's latency when
 * notified, a probe that queues the latency listener's delayed calls, and functions that build
 * rows from flow values. They also set or read limiter look-ahead and sample-delay parameters,
 * converting between real values and the parameters' normalized range.
 */
#include "LatencyTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "rack/fxrack/Processor.h"

namespace KestraTest
{
using namespace Tessavon::FxRack;

void LatencyTestFront::rackLatencyChanged()
{
    // Every notification is counted, including the ones that change nothing.
    ++latencyNotifications;

    // The latency is copied only when it differs, and never while the test has not yet set rack.
    if (rack != nullptr && rack->getLatencySamples() != getLatencySamples())
        setLatencySamples (rack->getLatencySamples());
}

//==============================================================================
LatencyListener::UiQueries UiQueriesProbe::makeQueries()
{
    LatencyListener::UiQueries queries;
    // Both lambdas capture this, so the probe must outlive the queries it hands out.
    queries.isAnyMouseButtonDown = [this] { return buttonDown; };
    // Delayed calls are only queued, never run; the milliseconds are kept but runPending ignores
    // them.
    queries.callAfterDelay = [this] (int ms, std::function<void()> callback)
    { pending.emplace_back (ms, std::move (callback)); };
    return queries;
}

void UiQueriesProbe::runPending()
{
    // The queue is swapped out before running, so any retry that a callback schedules goes into
    // the fresh queue and waits for the next call.
    auto due = std::exchange (pending, {});

    for (auto& entry : due)
        entry.second();
}

//==============================================================================
void setRowFlows (Processor& rack, const std::vector<int>& flows)
{
    // Builds one RackNode per flow value, each with an FxNodes child that carries that value as
    // ConnectionFlow. For example, {0, 1} gives a normal row followed by one that joins a parallel
    // stage.
    juce::ValueTree fxRack{"FxRack"};

    for (const auto flow : flows)
    {
        juce::ValueTree fxNodes{"FxNodes"};
        fxNodes.setProperty ("ConnectionFlow", flow, nullptr);
        juce::ValueTree rowNode{"RackNode"};
        rowNode.appendChild (fxNodes, nullptr);
        fxRack.appendChild (rowNode, nullptr);
    }

    juce::ValueTree tree{"rackProcessorSaveTree"};
    tree.appendChild (fxRack, nullptr);
    rack.setStateInformation (tree);
}

namespace
{
juce::RangedAudioParameter& parameterOf (FxModuleProcessor& module, const juce::String& id)
{
    // The result is null if no parameter has this id or if it is not a ranged parameter; that is
    // caught only by the assertion in debug builds.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (module.getParameterById (id));
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

FxModuleProcessor* addLimiter (ProcessorRow& row, double lookaheadMs)
{
    auto node = row.insertFxNode (Tessavon::ModuleTypes::limiterV2TypeId, 0);
    // Null if the insert failed or the processor is not an FxModuleProcessor; in that case the
    // look-ahead is not set and null is returned.
    auto* limiter = node != nullptr ? dynamic_cast<FxModuleProcessor*> (node->getProcessor()) : nullptr;

    if (limiter != nullptr)
        setLookahead (*limiter, lookaheadMs);

    return limiter;
}

void setLookahead (FxModuleProcessor& limiter, double lookaheadMs)
{
    auto& parameter = parameterOf (limiter, "limiterV2/lookahead");
    // The milliseconds are turned into the parameter's 0 to 1 value through its range, then set
    // with a host notification, so listeners hear of it.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) lookaheadMs));
}

void setLookaheadQuietly (FxModuleProcessor& limiter, double lookaheadMs)
{
    auto& parameter = parameterOf (limiter, "limiterV2/lookahead");
    // setValue changes the value without calling the parameter's listeners; the latency is then
    // applied by hand.
    parameter.setValue (parameter.convertTo0to1 ((float) lookaheadMs));
    limiter.applyLatencyChange();
}

int delayOf (FxModuleProcessor& sampleDelay)
{
    const auto& parameter = parameterOf (sampleDelay, "delaySamples");
    // Turns the normalized value back into samples and rounds it to the nearest whole sample.
    return juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue()));
}

void setDelay (FxModuleProcessor& sampleDelay, int samples)
{
    auto& parameter = parameterOf (sampleDelay, "delaySamples");
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) samples));
}

int countSampleDelays (const ProcessorRow& row)
{
    auto count = 0;

    // Only module nodes of the sample-delay type are counted, wherever they sit in the row.
    for (auto* module : row.getModuleNodes())
        if (module->getTypeId() == Tessavon::ModuleTypes::sampleDelayTypeId)
            ++count;

    return count;
}
} // namespace KestraTest
