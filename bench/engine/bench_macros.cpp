/*
 * Times one macro value change fanning out to 64 float parameters under three mappings: curved
 * knob, direct knob and an eight-item list. A stub rack context lets the macro be built with no
 * design or presets behind it. Each run builds the targets, the macro and its assignments untimed.
 * It then times only setValueNotifyingHost in a loop and detaches every assignment before the
 * locals go out of scope.
 */
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"

#include <benchmark/benchmark.h>

namespace MacrosBench
{
// One macro value change pushed through 64 assignments, as host automation makes it.

namespace
{
// A rack context with nothing behind it: lookups return empty trees and values, there are no
// presets, every state flag is false and the block count stays 0.
struct NoDesign : public Tessavon::MacroRackContext
{
    juce::ValueTree findNodeWithProperty (const juce::Identifier&, const juce::var&) const override { return {}; }
    juce::Value getDesignPropertyAsValue (const juce::String&) override { return {}; }
    void refreshDesignParameterList() override {}
    const juce::Array<Tessavon::MacroParameter*>& getMacros() const override { return macros; }
    ZibPresetMenu::Presets* getRackPresets() const override { return nullptr; }
    juce::AudioProcessor& getRackProcessor() override { return rack; }
    bool isLoadingState() const override { return false; }
    bool isFrontRestoringState() const override { return false; }
    bool isFrontPreparing() const override { return false; }
    bool isMonoInAndOut() const override { return false; }
    bool isMonoInStereoOut() const override { return false; }
    juce::uint64 getProcessedBlockCount() const override { return 0; }

    // Stays empty, and is returned by reference, so it must live as long as the context.
    juce::Array<Tessavon::MacroParameter*> macros;
    // Never prepared or played; it only gives getRackProcessor an AudioProcessor to return.
    juce::AudioProcessorGraph rack;
};

// knobCurve and knobDirect differ only in setDirectMapping; list also gives the macro eight items
// and the list type.
enum class Mapping
{
    knobCurve,
    knobDirect,
    list
};

void macroPushTo64Assignments (benchmark::State& state, Mapping mapping)
{
    // Passed to the macro as its first constructor argument; it is never added to a graph.
    juce::AudioProcessorGraph::AudioGraphIOProcessor front{
        juce::AudioProcessorGraph::AudioGraphIOProcessor::audioInputNode};
    NoDesign rack;
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> targets;

    // Each target gets a unique id from t0 to t63, and the skew of 0.5 makes its
    // normalised-to-real conversion non-linear.
    for (int i = 0; i < 64; ++i)
        targets.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{"t" + juce::String (i), 1}, "t",
            juce::NormalisableRange<float> (-60.0f, 12.0f, 0.0f, 0.5f), 0.0f));

    Tessavon::MacroParameter macro{front, rack, 0, juce::ParameterID{"MacroParameter_00", 1}};

    if (mapping == Mapping::list)
    {
        macro.setListItems ({"a", "b", "c", "d", "e", "f", "g", "h"});
        macro.setType (Tessavon::MacroParameter::list);
    }

    for (size_t i = 0; i < targets.size(); ++i)
    {
        auto* assignment = macro.addAssignedParameter (targets[i].get(), nullptr);
        // Curve types cycle 0, 1, 2, 3 across the assignments, so each of the four appears 16
        // times, all with slope 30.
        assignment->getCurve().setType ((int) i % 4);
        assignment->getCurve().setSlope (30.0f);
        assignment->setDirectMapping (mapping == Mapping::knobDirect);
    }

    // Steps by 0.01 from 0 and wraps to 0 once past 0.99, so nearly every iteration sends a
    // changed value, about 100 per sweep.
    auto value = 0.0f;

    for (auto _ : state)
    {
        macro.setValueNotifyingHost (value);
        value = value > 0.99f ? 0.0f : value + 0.01f;
    }

    // Reading the last target keeps the fan-out from being optimised away; each iteration counts
    // 64 items, one per assignment.
    benchmark::DoNotOptimize (targets.back()->get());
    state.SetItemsProcessed (state.iterations() * 64);

    // Runs while the macro and all targets are still alive; the targets are destroyed after the
    // macro.
    macro.removeAllAssignedParameters();
}
} // namespace

BENCHMARK_CAPTURE (macroPushTo64Assignments, knobCurve, Mapping::knobCurve);
BENCHMARK_CAPTURE (macroPushTo64Assignments, knobDirect, Mapping::knobDirect);
BENCHMARK_CAPTURE (macroPushTo64Assignments, list, Mapping::list);
} // namespace MacrosBench
