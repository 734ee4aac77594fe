#pragma once

#include "widgets/ThreadSafeComponent.h"

namespace QZ
{
/** A slider whose hover and press state other threads may read (see ThreadSafeComponent).

    A press moves the slider only with the left button and not both ctrl and command held; any
    press still sets `pressed` and repaints. Press observers run after the slider has handled
    the press; wheel observers run before (true) and after (false) the value change. The whole
    bounds take clicks. Message thread only, apart from the two flags. */
class ThreadSafeSlider : public juce::Slider, public juce::Slider::Listener, public ThreadSafeComponent
{
public:
    explicit ThreadSafeSlider (const juce::String& name);
    ~ThreadSafeSlider() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;

    bool isComponentEnabled() const override;
    juce::String getComponentName() const override;
    juce::Rectangle<int> getComponentBounds() const override;

    /** Value labels show "Off" at the slider's minimum when set. */
    bool showOffAtMinimum = false;

    /** Whether a press with these modifiers reaches the slider and the press observers. */
    static bool pressQualifies (juce::ModifierKeys modifiers);

private:
    juce::WeakReference<ThreadSafeSlider>::Master masterReference;
    friend class juce::WeakReference<ThreadSafeSlider>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadSafeSlider)
};
} // namespace QZ
