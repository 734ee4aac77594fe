#pragma once

#include "parameters/MappableNonModuleParameter.h"

#include <atomic>

namespace Tessavon::FxRack
{
/** A module node's "enable_oversampling": switches the module's oversampling on (the rack-wide
    factor applies) or off. Macros and automation slots can drive it.

    The state is atomic: any thread may set and read it. */
class ModuleEnableOversamplingParameter : public MappableNonModuleParameter
{
public:
    ModuleEnableOversamplingParameter();
    ~ModuleEnableOversamplingParameter() override;

    bool isEnabled() const noexcept { return enabled.load(); }

    float getValue() const override { return isEnabled() ? 1.0f : 0.0f; }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return 0.0f; }
    int getNumSteps() const override { return 2; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    std::atomic<bool> enabled{false};

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModuleEnableOversamplingParameter)
};
} // namespace Tessavon::FxRack
