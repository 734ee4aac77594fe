#pragma once

#include "parameters/GainMacroParameter.h"

namespace Tessavon::FxRack
{
/** The gain macro of the stage after the rows ("OutputGain", named "Output"). */
class OutputGainMacroParameter : public GainMacroParameter
{
public:
    OutputGainMacroParameter (juce::AudioProcessor& processorFront, MacroRackContext& rack, const juce::Value& linked)
        : GainMacroParameter (processorFront, rack, output, juce::ParameterID{"OutputGain", 1}, "Output", linked)
    {
    }
};
} // namespace Tessavon::FxRack
