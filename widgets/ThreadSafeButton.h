#pragma once

#include "widgets/ThreadSafeComponent.h"

namespace QZ
{
/** A toggle button without text whose hover and press state other threads may read (see
    ThreadSafeComponent). The component name is the given name.

    A press always reaches the button and the press observers; a release with both ctrl and
    command held reaches neither (it still clears `pressed`). The wheel is not handled, so the
    wheel observers are never called. Message thread only, apart from the two flags. */
class ThreadSafeButton : public juce::ToggleButton, public juce::Button::Listener, public ThreadSafeComponent
{
public:
    explicit ThreadSafeButton (const juce::String& name);
    ~ThreadSafeButton() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void resized() override {}

    void buttonClicked (juce::Button* button) override;

    bool isComponentEnabled() const override;
    juce::String getComponentName() const override;
    juce::Rectangle<int> getComponentBounds() const override;

private:
    juce::WeakReference<ThreadSafeButton>::Master masterReference;
    friend class juce::WeakReference<ThreadSafeButton>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadSafeButton)
};
} // namespace QZ
