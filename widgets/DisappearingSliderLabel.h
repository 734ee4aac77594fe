#pragma once

#include "widgets/SliderLabel.h"

namespace QZ
{
/** A SliderLabel that stays transparent until the user points at its slider, is fully opaque
    while the slider or the label is hovered or edited, and fades out after the mouse has left:
    a countdown of fadeDelayMs at refreshRateHz, then a fade of fadeDurationMs.

    `shown` is true from the moment the label is shown until a fade-out has ended with the label
    at alpha 0; a show that cancels a running fade leaves it true. Message thread only. */
class DisappearingSliderLabel : public SliderLabel, private juce::ChangeListener, private juce::Timer
{
public:
    /** fadeDelay sets fadeDelayMs. */
    DisappearingSliderLabel (ThreadSafeSlider& slider, int fadeDelay, bool useSliderTextConversion,
                             std::unique_ptr<Translator> translator);
    ~DisappearingSliderLabel() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** One countdown tick: counts down, then starts the fade, then stops. */
    void timerCallback() override;

    juce::ComponentAnimator animator;
    bool shown = false;
    std::function<void()> onShown;
    std::function<void()> onFadeOutStarted;
    std::function<void()> onHidden;
    int refreshRateHz = 30;
    int fadeDelayMs = 700;
    int fadeCountdownMs = 0;
    int fadeDurationMs = 150;

protected:
    virtual void labelShown() {}
    virtual void fadeOutStarted() {}
    virtual void labelHidden() {}

private:
    void show();
    void startCountdown();
    void sliderHoverChanged (bool isOverSlider);
    void editorClosed();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisappearingSliderLabel)
};
} // namespace QZ
