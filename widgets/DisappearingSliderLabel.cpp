/*
 * Shows a slider's value label while the slider or the label is hovered, and fades it out after a
 * delay once the pointer leaves. The label starts transparent. show makes it opaque and cancels
 * any countdown or fade. startCountdown then runs a timer that counts fadeDelayMs down and starts
 * a fade to zero alpha. When the animator reports that the fade finished at zero alpha, the label
 * counts as hidden. While the text is being edited no countdown starts, and closing the editor
 * resumes the cycle.
 */
#include "widgets/DisappearingSliderLabel.h"

namespace QZ
{
DisappearingSliderLabel::DisappearingSliderLabel (ThreadSafeSlider& sliderToShow, int fadeDelay,
                                                  bool useSliderTextConversion,
                                                  std::unique_ptr<Translator> translatorToUse)
    : SliderLabel (sliderToShow, useSliderTextConversion, std::move (translatorToUse))
    , fadeDelayMs (fadeDelay)
{
    setAlpha (0.0f);
    // The observer lives on the slider. The SafePointer makes it ignore hover changes that arrive
    // after this label is gone.
    slider.hoverObservers.add (
        [safeThis = juce::Component::SafePointer<DisappearingSliderLabel> (this)] (bool isOverSlider)
        {
            if (safeThis != nullptr)
                safeThis->sliderHoverChanged (isOverSlider);
        });
    onEditorHide = [this] { editorClosed(); };
    animator.addChangeListener (this);
}

DisappearingSliderLabel::~DisappearingSliderLabel()
{
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
    stopTimer();
}

// Stops the countdown and cancels a running fade first, so a label that is part way through fading
// becomes fully opaque at once.
void DisappearingSliderLabel::show()
{
    stopTimer();
    if (animator.isAnimating())
        animator.cancelAllAnimations (false);
    setAlpha (1.0f);
    shown = true;
    labelShown();
    if (onShown)
        onShown();
}

// A refresh rate below 1 stops the timer, so the label stays shown. At 60 Hz the tick is 16 ms, so
// a 1000 ms delay reaches -8 after 63 ticks and the fade starts on the 64th.
void DisappearingSliderLabel::startCountdown()
{
    fadeCountdownMs = fadeDelayMs;
    if (refreshRateHz < 1)
        stopTimer();
    else
        startTimer (juce::jmax (1, 1000 / refreshRateHz));
}

void DisappearingSliderLabel::sliderHoverChanged (bool isOverSlider)
{
    if (!isEnabled())
        return;

    if (isOverSlider)
        show();
    else if (!isBeingEdited())
        startCountdown();
}

// Only a label that is still at least partly visible is revived. A fully faded label ignores the
// pointer.
void DisappearingSliderLabel::mouseEnter (const juce::MouseEvent& event)
{
    if (getAlpha() > 0.0f && isEnabled())
        show();
    SliderLabel::mouseEnter (event);
}

void DisappearingSliderLabel::mouseExit (const juce::MouseEvent& event)
{
    if (isEnabled() && !isBeingEdited())
        startCountdown();
    SliderLabel::mouseExit (event);
}

// The translator is applied even when the label is disabled. Only the show and countdown steps
// depend on being enabled.
void DisappearingSliderLabel::editorClosed()
{
    applyTranslator();
    if (!isEnabled())
        return;

    if (hovered)
        show();
    else if (!isBeingEdited())
        startCountdown();
}

// The first stage counts down. Once the count is spent, a tick starts the fade, and a later tick
// stops the timer.
void DisappearingSliderLabel::timerCallback()
{
    if (fadeCountdownMs > 0)
    {
        fadeCountdownMs -= 1000 / juce::jmax (1, refreshRateHz);
        return;
    }

    if (!animator.isAnimating() && getAlpha() > 0.0f)
    {
        animator.animateComponent (this, getBounds(), 0.0f, fadeDurationMs, false, 0.5, 1.0);
        fadeOutStarted();
        if (onFadeOutStarted)
            onFadeOutStarted();
        return;
    }

    // Reached once a fade is already running or the label is already transparent.
    if (isTimerRunning())
        stopTimer();
}

void DisappearingSliderLabel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only a fade that ran to its end hides the label: a show that cancelled it has made the
    // label opaque again before this message arrives.
    if (source != &animator || animator.isAnimating() || getAlpha() > 0.0f)
        return;

    shown = false;
    labelHidden();
    if (onHidden)
        onHidden();
}
} // namespace QZ
