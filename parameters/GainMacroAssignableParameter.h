#pragma once

#include "parameters/MacroAssignableParameter.h"

#include <atomic>

namespace Tessavon::FxRack
{
/** A gain macro's assignment to a gain stage. In copy mode the macro's value in decibels is set
    on the target as it stands (snapped to the target's range), so the stage's gain follows the
    macro's own scale; otherwise it maps like any assignment. The mode may change on the message
    thread while a push reads it. */
class GainMacroAssignableParameter : public MacroAssignableParameter
{
public:
    enum MappingMode
    {
        mapped = 0,
        copyDecibels = 2
    };

    using MacroAssignableParameter::MacroAssignableParameter;
    ~GainMacroAssignableParameter() override;

    void applyMacroValue (const juce::NormalisableRange<float>& macroRange, float normalisedValue) override;

    int getGainMappingMode() const noexcept { return gainMappingMode.load (std::memory_order_relaxed); }
    void setGainMappingMode (int mode) noexcept { gainMappingMode.store (mode, std::memory_order_relaxed); }

private:
    std::atomic<int> gainMappingMode{mapped};
};
} // namespace Tessavon::FxRack
