/*
 * Runs a macro restore, and the macro's assignment to a target parameter, on arbitrary bytes. The
 * first byte picks the target's range, and the rest is read as one binary value tree that both the
 * macro and the assignment restore from. The assignment is then driven at several macro positions,
 * as a knob and as a list, checking the target's normalised value after each. Finally both write
 * into one tree, which must hold only finite numbers.
 */
#include "common/BinaryValueTreeGuard.h"
#include "common/SilentProcessor.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TreeChecks.h"
#include "parameters/DetachedMacroRack.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"

#include <cmath>

namespace Tessavon::Fuzz
{
namespace
{
/** Targets of several kinds of range, picked by the input. */
std::unique_ptr<juce::AudioParameterFloat> makeTarget (int kind)
{
    const juce::ParameterID id{"target", 1};

    // kind is a byte from 0 to 255, so for example 4 gives 1, the skewed frequency range. Between
    // them the three cases give a linear stepped range, a skewed one and a symmetric skewed one.
    switch (kind % 3)
    {
        case 0:
            return std::make_unique<juce::AudioParameterFloat> (
                id, "Gain", juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), -6.0f);
        case 1:
            return std::make_unique<juce::AudioParameterFloat> (
                id, "Frequency", juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.3f), 1000.0f);
        default:
            return std::make_unique<juce::AudioParameterFloat> (
                id, "Pan", juce::NormalisableRange<float> (-1.0f, 1.0f, 0.0f, 0.5f, true), 0.0f);
    }
}
} // namespace

void restoreMacroAssignment (const std::uint8_t* data, size_t size)
{
    // Empty input has no byte to pick the target kind.
    if (size < 1)
        return;

    const auto node = BinaryValueTreeGuard::read (data + 1, size - 1);

    if (!node.isValid())
        return;

    SilentProcessor front;
    SilentProcessor rackProcessor;
    DetachedMacroRack rack{rackProcessor};
    MacroParameter macro (front, rack, 0, juce::ParameterID{"MacroParameter_00", 1});
    // The rack holds a pointer to this stack macro, so the macro is taken out of the rack again
    // before the function returns.
    rack.macros.add (&macro);
    const auto target = makeTarget (data[0]);
    macro.restoreFromTree (node);

    MacroAssignableParameter assignment (&macro, target.get(), nullptr);
    assignment.restoreFromTree (node);

    require (std::isfinite (assignment.getRangeStart()) && std::isfinite (assignment.getRangeEnd()),
             "a restored mapped range is finite");

    for (const auto entry : assignment.getListMap())
        require (isUnit (entry), "restored list-map entries lie within 0 to 1");

    // getValue is reached through the base class, where it gives the normalised value that isUnit
    // checks.
    const auto& targetParameter = static_cast<juce::AudioProcessorParameter&> (*target);

    // Covers both ends and a value just short of 1. Each position is applied once as a knob macro
    // and once as a list macro.
    for (const auto position : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f})
    {
        assignment.applyMacroValue (macro.getNormalisableRange(), position);
        require (isUnit (targetParameter.getValue()), "a knob macro sets its target within 0 to 1");
        assignment.applyListValue (position, macro.getType());
        require (isUnit (targetParameter.getValue()), "a list macro sets its target within 0 to 1");
    }

    // The macro and the assignment write into the same node, so the finite check covers both at
    // once.
    juce::ValueTree written ("PARAM");
    macro.writeToTree (written);
    assignment.writeToTree (written);
    require (holdsOnlyFiniteNumbers (written), "a restored macro writes only finite numbers");

    rack.macros.clear();
}
} // namespace Tessavon::Fuzz
