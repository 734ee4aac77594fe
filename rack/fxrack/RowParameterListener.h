#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
class ProcessorRow;

/** Marks the rack's current preset modified when a user edit changes a row's enable switch or
    mix: not when a macro drives the parameter, not while the row or the rack restores, not before
    both are prepared and not while the front prepares.

    Registers itself on every parameter of the row and leaves them when destroyed. The callbacks
    run on whichever thread changed the parameter. */
class RowParameterListener : public juce::AudioProcessorParameter::Listener
{
public:
    explicit RowParameterListener (ProcessorRow& owner);
    ~RowParameterListener() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

private:
    juce::WeakReference<ProcessorRow> row;

    JUCE_DECLARE_NON_COPYABLE (RowParameterListener)
};
} // namespace Tessavon::FxRack
