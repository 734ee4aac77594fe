#pragma once

#include "parameters/MappableNonModuleParameter.h"

#include <atomic>

namespace Tessavon::FxRack
{
/** A row's dry/wet mix, id "rowMix": 0 is the row's input only, 1 its modules' output only; shown
    as 0 to 100 %. Macros and automation slots may drive it.

    Any thread may set or read it. The value is only stored: the thread that renders the row takes
    it as its new mix target at the start of its next block and ramps there over rampSeconds. */
class RowMixParameter : public MappableNonModuleParameter
{
public:
    RowMixParameter();

    static constexpr double rampSeconds = 0.01;

    float getValue() const override;

    /** Stores a finite value, limited to 0 ... 1, that differs from the current one. */
    void setValue (float newValue) override;

    float getDefaultValue() const override { return 1.0f; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return "%"; }
    int getNumSteps() const override { return 101; }

    /** The percentage (not snapped to whole steps) with at most six significant digits. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The text's leading number as a percentage, limited to 0 ... 1. */
    float getValueForText (const juce::String& text) const override;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    /** When set, a row whose mix is 0 counts as bypassed and its modules stop. */
    bool isProcessingAtZeroMixDisabled() const noexcept { return processingAtZeroMixDisabled.load(); }
    void setProcessingAtZeroMixDisabled (bool shouldBeDisabled) noexcept
    {
        processingAtZeroMixDisabled = shouldBeDisabled;
    }

private:
    std::atomic<float> value{1.0f};
    std::atomic<bool> processingAtZeroMixDisabled{true};
    const juce::NormalisableRange<float> range{0.0f, 100.0f, 1.0f};

    JUCE_DECLARE_NON_COPYABLE (RowMixParameter)
};
} // namespace Tessavon::FxRack
