#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::Pellomir
{
class ListButtonComponentBase;

/** Ties a list button to one entry of a list parameter (a choice parameter or a list macro), or,
    with index -1, to the parameter as a whole. A toggling button is on exactly while its entry is
    selected and a click that turns it on sets the entry in one gesture; a button that does not
    toggle steps the parameter to its next legal value with wrap-around. A toggling button without
    an entry never writes.

    The button follows the parameter once the message loop runs, also for a change made on the
    message thread, starting from the value the parameter has when the attachment is made.
    Made and destroyed on the message thread; its owner destroys it before the button. */
class ButtonListAttachment : public juce::Button::Listener, public juce::AsyncUpdater
{
public:
    ButtonListAttachment (ListButtonComponentBase& owner, juce::RangedAudioParameter& parameter, juce::Button& button,
                          int index);

    /** Stops listening to the parameter and the button and drops a pending update. */
    ~ButtonListAttachment() override;

    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

    /** The parameter's text of the button's entry, or of its current value without an entry. */
    juce::String getCaption() const;

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    int getIndex() const noexcept { return index; }

private:
    void stepToNextValue();

    ListButtonComponentBase& owner;
    juce::RangedAudioParameter& parameter;
    juce::Button& button;
    const int index;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ButtonListAttachment)
};
} // namespace Tessavon::Pellomir
