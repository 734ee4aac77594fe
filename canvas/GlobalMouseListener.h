#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tessavon::Pellomir::Tools
{
/** A mouse listener that hears every mouse-down and mouse-up of the application: registered with
    the desktop for its lifetime, it hands the events to settable callbacks. Message thread only. */
class GlobalMouseListener : public juce::MouseListener
{
public:
    GlobalMouseListener();
    ~GlobalMouseListener() override;

    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::function<void (const juce::MouseEvent&)> onMouseUp;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE (GlobalMouseListener)
};
} // namespace Tessavon::Pellomir::Tools
