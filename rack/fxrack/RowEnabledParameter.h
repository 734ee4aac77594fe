#pragma once

#include "parameters/MappableNonModuleParameter.h"

#include <atomic>

namespace Tessavon::FxRack
{
/** A row's on/off switch, id "rowEnabled": the row processes while it is above 0.5. Macros and
    automation slots may drive it. Any thread may set or read it; the thread that renders the row
    reads it once per block. */
class RowEnabledParameter : public MappableNonModuleParameter
{
public:
    RowEnabledParameter();

    float getValue() const override;

    /** A value that differs from the current one switches on above 0.5, off otherwise. */
    void setValue (float newValue) override;

    float getDefaultValue() const override { return 1.0f; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }

    /** "On" above 0.5, else "Off". */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** 1 for exactly "On", else 0. */
    float getValueForText (const juce::String& text) const override;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    std::atomic<bool> enabled{true};
    const juce::NormalisableRange<float> range{0.0f, 1.0f, 1.0f};

    JUCE_DECLARE_NON_COPYABLE (RowEnabledParameter)
};
} // namespace Tessavon::FxRack
