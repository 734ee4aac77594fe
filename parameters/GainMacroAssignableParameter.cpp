/*
 * Pushes a gain macro's value to its target. In copyDecibels mode it is set as decibels; otherwise
 * it goes through the base mapping, which also handles a missing target.
 */
#include "parameters/GainMacroAssignableParameter.h"

namespace Tessavon::FxRack
{
GainMacroAssignableParameter::~GainMacroAssignableParameter() = default;

void GainMacroAssignableParameter::applyMacroValue (const juce::NormalisableRange<float>& macroRange,
                                                    float normalisedValue)
{
    auto* target = getTarget();

    if (getGainMappingMode() != copyDecibels || target == nullptr)
    {
        MacroAssignableParameter::applyMacroValue (macroRange, normalisedValue);
        return;
    }

    const auto& targetRange = target->getNormalisableRange();
    // For example, -6 dB on the macro sets -6 dB on the target, whatever the two skews are.
    const auto decibels = targetRange.snapToLegalValue (macroRange.convertFrom0to1 (normalisedValue));
    target->setValueNotifyingHost (targetRange.convertTo0to1 (decibels));
}
} // namespace Tessavon::FxRack
