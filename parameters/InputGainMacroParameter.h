#pragma once

#include "parameters/GainMacroParameter.h"

namespace Tessavon::FxRack
{
/** The gain macro of the stage before the rows ("InputGain", named "Input"). While the two gain
    macros are linked it is a meta parameter: moving it moves the output gain too. */
class InputGainMacroParameter : public GainMacroParameter
{
public:
    InputGainMacroParameter (juce::AudioProcessor& processorFront, MacroRackContext& rack, const juce::Value& linked);

    /** True while linked; read by the host on any thread. */
    bool isMetaParameter() const override;

    /** Also tells the host when the link, and so the meta-parameter state, changed. */
    void valueChanged (juce::Value& value) override;
};
} // namespace Tessavon::FxRack
