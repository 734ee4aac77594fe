#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pages' round tick box with its label. The label starts at x 55 of the parent, wherever
    the box stands; a disabled box shows a grey dash instead of its state. Message thread. */
class CheckmarkWithText : public juce::ToggleButton
{
public:
    explicit CheckmarkWithText (const juce::String& label);
    ~CheckmarkWithText() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

    const juce::String label;
};
