#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where controls of the shipped face stand, in the design's coordinates. */
namespace KestraTest::ShippedFace
{
// The preset bar.
inline const juce::Rectangle<float> folderButton{200.0f, 1.0f, 14.0f, 20.0f};
inline const juce::Rectangle<float> presetBox{216.0f, 1.0f, 150.0f, 20.0f};
inline const juce::Rectangle<float> saveButton{368.0f, 1.0f, 14.0f, 20.0f};
inline const juce::Rectangle<float> previousButton{384.0f, 1.0f, 20.0f, 20.0f};
inline const juce::Rectangle<float> nextButton{406.0f, 1.0f, 20.0f, 20.0f};
inline const juce::Rectangle<float> bypassButton{578.0f, 2.0f, 18.0f, 18.0f};

/** The face below the preset bar, down to the macros. */
inline const juce::Rectangle<float> belowTheBar{0.0f, 40.0f, 604.0f, 160.0f};

// Controls of the face.
inline const juce::Rectangle<float> inputValueBox{3.0f, 65.0f, 38.0f, 9.0f};
inline const juce::Rectangle<float> threshKnob{51.0f, 138.0f, 22.0f, 22.0f};
inline const juce::Rectangle<float> compButton{12.0f, 140.0f, 20.0f, 20.0f};
inline const juce::Rectangle<float> styleButton{44.0f, 184.0f, 36.0f, 12.0f};
inline const juce::Rectangle<float> tooltipBar{2.0f, 215.0f, 600.0f, 24.0f};
} // namespace KestraTest::ShippedFace
