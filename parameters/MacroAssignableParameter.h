#pragma once

#include "parameters/CurvePair.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace Tessavon
{
class MacroParameter;

/** How one macro drives one assigned parameter: a response curve, a mapped sub-range of the
    target (inverted when the start lies above the end), direct mapping of the macro's real
    value, and for list and button macros a list map with one target value per item.

    The apply operations run on whatever thread changed the macro. The curve settings, the range
    ends and the direct-mapping switch are atomics, and the list map is replaced as a whole, so
    the message thread may change them while a push maps through them. */
class MacroAssignableParameter
{
public:
    MacroAssignableParameter (MacroParameter* macro, juce::RangedAudioParameter* target,
                              juce::AudioProcessor* targetProcessor, bool startAtCurrentValue = false);
    virtual ~MacroAssignableParameter();

    /** Knob mapping: curve, range, then the target is set with host notification. */
    virtual void applyMacroValue (const juce::NormalisableRange<float>& macroRange, float normalisedValue);

    /** List and button mapping through the list map: the entry the macro of that type picks
        for the value (MacroParameter::choiceIndex). */
    virtual void applyListValue (float normalisedValue, int macroType);

    /** Reads the mapping properties from a parameter's saved node. */
    virtual void restoreFromTree (const juce::ValueTree& node);

    /** Writes the mapping properties to a parameter's saved node. */
    virtual void writeToTree (juce::ValueTree& node) const;

    /** Fills every list-map entry with evenly spaced legal target values, bottom to top. */
    void fillDefaultListMap();

    /** Gives the list map n entries (negative gives none), keeping the first ones; new ones are 0. */
    void resizeListMap (int numEntries);

    std::vector<float> getListMap() const;

    /** Replaces the list map; entries are limited to 0 ... 1. */
    void setListMap (const std::vector<float>& entries);

    MacroParameter* getMacro() const noexcept { return macro; }
    juce::RangedAudioParameter* getTarget() const noexcept { return target; }
    juce::AudioProcessor* getTargetProcessor() const noexcept { return targetProcessor; }

    const juce::NormalisableRange<float>& getFullRange() const noexcept { return fullRange; }

    float getRangeStart() const noexcept { return rangeStart.load (std::memory_order_relaxed); }
    float getRangeEnd() const noexcept { return rangeEnd.load (std::memory_order_relaxed); }
    void setRange (float start, float end);

    bool isDirectMapping() const noexcept { return directMapping.load (std::memory_order_relaxed); }
    void setDirectMapping (bool shouldMapDirectly)
    {
        directMapping.store (shouldMapDirectly, std::memory_order_relaxed);
    }

    CurvePair& getCurve() noexcept { return curve; }
    const CurvePair& getCurve() const noexcept { return curve; }

private:
    using ListMap = std::vector<float>;

    void replaceListMap (ListMap entries);
    void setTargetValue (float normalisedValue);

    MacroParameter* const macro;
    juce::RangedAudioParameter* const target;
    juce::AudioProcessor* const targetProcessor;

    std::shared_ptr<const ListMap> listMapOwner;
    std::atomic<const ListMap*> listMap{nullptr};
    juce::NormalisableRange<float> fullRange;
    std::atomic<float> rangeStart{0.0f}, rangeEnd{1.0f};
    std::atomic<bool> directMapping{false};
    CurvePair curve;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MacroAssignableParameter)
    JUCE_DECLARE_NON_COPYABLE (MacroAssignableParameter)
};
} // namespace Tessavon
