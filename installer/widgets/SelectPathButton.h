#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The folder button of a welcome-page row: drawable [1] while the mouse is over it, else [0],
    inset by a third of its height. The page fills the drawables. Message thread. */
class SelectPathButton : public juce::Button
{
public:
    explicit SelectPathButton (const juce::String& name);
    ~SelectPathButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

    std::unique_ptr<juce::Drawable> drawables[2];
};
