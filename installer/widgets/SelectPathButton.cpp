/*
 * Draws drawable 1 while the mouse is over the button, otherwise drawable 0; a missing drawable
 * draws nothing.
 */
#include "installer/widgets/SelectPathButton.h"

SelectPathButton::SelectPathButton (const juce::String& name)
    : juce::Button (name)
{
}

SelectPathButton::~SelectPathButton() = default;

void SelectPathButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto* drawable = drawables[isOver() ? 1 : 0].get();

    if (drawable == nullptr)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto inset = 0.34f * h;
    // The inset is 0.34 of the height on each side; a 30 by 30 button leaves a 9.6-pixel square,
    // and jmax keeps the sizes at 0 or more.
    drawable->drawWithin (g, {inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f)},
                          juce::RectanglePlacement::centred, 1.0f);
}
