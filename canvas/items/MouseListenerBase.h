#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tessavon::Pellomir::Tools
{
/** A mouse listener whose nine callbacks forward to settable functions; an event whose function
    is empty is dropped. It filters nothing: its owner looks at the event's component itself. The
    base of GlobalMouseListener. Message thread only. */
class MouseListenerBase : public juce::MouseListener
{
public:
    using Callback = std::function<void (const juce::MouseEvent&)>;

    ~MouseListenerBase() override;

    Callback onMouseMove;
    Callback onMouseEnter;
    Callback onMouseExit;
    Callback onMouseDown;
    Callback onMouseDrag;
    Callback onMouseUp;
    Callback onMouseDoubleClick;
    std::function<void (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onMouseWheelMove;
    std::function<void (const juce::MouseEvent&, float scaleFactor)> onMouseMagnify;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& event, float scaleFactor) override;

protected:
    MouseListenerBase() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (MouseListenerBase)
};
} // namespace Tessavon::Pellomir::Tools
