/*
 * Builds the input gain macro and makes its meta-parameter state follow the shared link.
 */
#include "parameters/InputGainMacroParameter.h"

namespace Tessavon::FxRack
{
InputGainMacroParameter::InputGainMacroParameter (juce::AudioProcessor& front, MacroRackContext& owningRack,
                                                  const juce::Value& linked)
    : GainMacroParameter (front, owningRack, input, juce::ParameterID{"InputGain", 1}, "Input", linked)
{
}

bool InputGainMacroParameter::isMetaParameter() const
{
    return isLinked();
}

void InputGainMacroParameter::valueChanged (juce::Value& value)
{
    GainMacroParameter::valueChanged (value);

    // The base handler has already refreshed the link flag, so the host re-reads isMetaParameter
    // with the new state.
    if (value.refersToSameSourceAs (linkedValue))
        getProcessorFront().updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
}
} // namespace Tessavon::FxRack
