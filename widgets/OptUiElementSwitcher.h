#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
/** Shows the editor components that belong to the selected choice of one controlling parameter
    and hides those of the other choices. The choice is read from the parameter's control in the
    editor (a button, a slider or a combo box), which the editor keeps in step with the parameter.

    A component listed by several switchers is visible only while every one of them lets it be:
    the votes live in one process-wide registry. The switcher owns nothing it points to; the
    editor keeps the control and the components alive longer than the switcher.

    Threads: parameterValueChanged may arrive on any thread and only posts an update; everything
    else, the registry included, runs on the message thread without a lock. */
class OptUiElementSwitcher : public juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    /** One list of components per choice, in choice order; null entries are placeholders. */
    using ChoiceLists = juce::Array<juce::Array<juce::Component*>>;

    /** Listens to the parameter and applies the control's position at once (the first choice
        when there is no control). At most one control pointer is set. */
    OptUiElementSwitcher (juce::AudioProcessorParameter* parameter, juce::Button* button, juce::Slider* slider,
                          juce::ComboBox* comboBox, ChoiceLists choices);
    ~OptUiElementSwitcher() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** Reads the control's position as 0..1 and applies it; nothing without a control. */
    void refreshFromController();

    /** Shows the components of the choice at the position (0..1) and hides the others. */
    void applyValue (float position);

private:
    void handleAsyncUpdate() override { refreshFromController(); }
    float readControlPosition() const;

    juce::AudioProcessorParameter* parameter;
    juce::Button* button;
    juce::Slider* slider;
    juce::ComboBox* comboBox;
    ChoiceLists choices;

    JUCE_DECLARE_NON_COPYABLE (OptUiElementSwitcher)
};
} // namespace QZ
