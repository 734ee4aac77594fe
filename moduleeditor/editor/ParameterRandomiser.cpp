/*
 * Randomises a module's parameters from its editor. randomise first collects the ids to leave
 * alone through buildExclusions, then walks the module processor's ranged parameters. It skips
 * switch ids, exclusions and parameters a macro drives, and moves each remaining one within its
 * range. Exclusions are rebuilt on every call, so they follow the lock toggles, the sequencer lock
 * and the rack's macro and slot assignments as they stand at that moment.
 */
#include "moduleeditor/editor/ParameterRandomiser.h"

#include "moduleeditor/editor/CircularStepSequencer.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"
#include "parameters/MappableParameter.h"
#include "rack/fxrack/Processor.h"

namespace Tessavon::FxRack
{
ParameterRandomiser::ParameterRandomiser (FxModuleEditor& editorToServe)
    : editor (editorToServe)
    , moduleAudioProcessor (editorToServe.moduleProcessor.getAudioProcessor())
{
}

bool ParameterRandomiser::isSwitchId (const juce::String& parameterId)
{
    // A substring test, so an id such as "lowBypassGain" also counts as a switch.
    return parameterId.containsIgnoreCase ("bypass") || parameterId.containsIgnoreCase ("oversampling");
}

bool ParameterRandomiser::belongsToModule (const juce::AudioProcessorParameter* parameter) const
{
    // A linear search of the module's parameter list; the const_cast is there only because
    // contains takes a non-const pointer.
    return parameter != nullptr
           && moduleAudioProcessor.getParameters().contains (const_cast<juce::AudioProcessorParameter*> (parameter));
}

juce::StringArray ParameterRandomiser::buildExclusions() const
{
    // These two ids are excluded whatever the locks say.
    juce::StringArray exclusions{"device/enabled", "enabled"};

    // Only locks that are on and registered in parameterLockIds add an id; a lock need not be
    // visible to count.
    for (auto* lock : editor.parameterLockButtons)
        if (lock->getToggleState())
            if (const auto found = editor.parameterLockIds.find (lock); found != editor.parameterLockIds.end())
                exclusions.add (found->second);

    // When the sequencer lock is on and a sequencer exists, every step's parameter id is excluded.
    if (editor.circularStepSequencerLockButton != nullptr && editor.circularStepSequencerLockButton->getToggleState()
        && editor.circularStepSequencer != nullptr)
        for (const auto& step : editor.circularStepSequencer->steps)
            exclusions.add (step.info.parameterId);

    if (editor.rackProcessor == nullptr)
        return exclusions;

    for (auto* parameter : editor.rackProcessor->getParameters())
    {
        // A macro excludes a target only when that target's processor is this module's; a slot
        // excludes its mapped parameter only when it is in this module's parameter list.
        if (auto* macro = dynamic_cast<MacroParameter*> (parameter))
        {
            for (auto* assignment : macro->getAssignments())
                if (assignment != nullptr && assignment->getTarget() != nullptr
                    && assignment->getTargetProcessor() == &moduleAudioProcessor)
                    exclusions.add (assignment->getTarget()->getParameterID());
        }
        else if (auto* slot = dynamic_cast<MappableParameter*> (parameter))
        {
            if (auto* target = slot->getMappedParameter(); belongsToModule (target))
                exclusions.add (target->getParameterID());
        }
    }

    return exclusions;
}

// Scans every macro of the rack, and randomise calls this once for each candidate parameter.
bool ParameterRandomiser::isDrivenByMacro (const juce::RangedAudioParameter& parameter) const
{
    if (editor.rackProcessor == nullptr)
        return false;

    for (auto* macro : editor.rackProcessor->getMacros())
        if (macro != nullptr && macro->hasAssignmentOf (&parameter))
            return true;

    return false;
}

void ParameterRandomiser::randomise (float strength)
{
    const auto exclusions = buildExclusions();
    auto& random = editor.moduleProcessor.getRandom();

    for (auto* candidate : moduleAudioProcessor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (candidate);

        if (parameter == nullptr)
            continue;

        const auto id = parameter->getParameterID();

        if (isSwitchId (id) || exclusions.contains (id) || isDrivenByMacro (*parameter))
            continue;

        // The move is made in the parameter's real units and converted back, so on a skewed range
        // the offset is even in real units rather than normalised ones.
        const auto range = parameter->getNormalisableRange();
        const auto start = range.start;
        // jmax keeps end at or above start, so jlimit below always gets an ordered pair.
        const auto end = juce::jmax (range.start, range.end);
        const auto value = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
        // One draw for each moved parameter; skipped parameters take none, so which numbers each
        // parameter gets depends on the exclusions.
        const auto r = random.nextFloat();

        parameter->beginChangeGesture();
        // The offset is (2r-1) times the span times the strength. For a span of 0..10, value 4 and
        // strength 0.5: r = 0.9 gives 4 + 0.8*10*0.5 = 8, and r = 0.1 gives 0. Results outside the
        // range are clamped.
        const auto moved = juce::jlimit (start, end, value + (2.0f * r - 1.0f) * (end - start) * strength);
        parameter->setValueNotifyingHost (range.convertTo0to1 (moved));
        parameter->endChangeGesture();
    }
}
} // namespace Tessavon::FxRack
