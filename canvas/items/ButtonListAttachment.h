#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Tessavon::Pellomir
{
class ListButtonComponentBase;

/** Ties a list button to one entry of a list parameter (a choice parameter or a list macro), or,
    with index -1, to the parameter as a whole. A toggling button is on exactly while its entry is
    selected and a click that turns it on sets the entry in one gesture; a button that does not
    toggle steps the parameter to its next legal value with wrap-around. A toggling button without
    an entry never writes.

    Parameter notices may arrive on any thread: they only store the value and post the update.
    Made and destroyed on the message thread; its owner destroys it before the button. */
class ButtonListAttachment : public juce::AudioProcessorParameter::Listener,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater
{
public:
    ButtonListAttachment (ListButtonComponentBase& owner, juce::RangedAudioParameter& parameter, juce::Button& button,
                          int index);

    /** Stops listening to the parameter and the button and drops a pending update. */
    ~ButtonListAttachment() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

    /** The parameter's text of the button's entry, or of its current value without an entry. */
    juce::String getCaption() const;

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    int getIndex() const noexcept { return index; }

private:
    void setAsGesture (float normalisedValue);
    void stepToNextValue();

    ListButtonComponentBase& owner;
    juce::RangedAudioParameter& parameter;
    juce::Button& button;
    const int index;
    std::atomic<float> lastValue{0.0f};

    JUCE_DECLARE_NON_COPYABLE (ButtonListAttachment)
};
} // namespace Tessavon::Pellomir
