#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace KestraTest
{
/** The component painted with its children on a transparent picture, at scale 1. */
juce::Image paintComponent (juce::Component& component);

/** The smallest rectangle holding every pixel of the area for which the test holds; empty when none. */
juce::Rectangle<int> findPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                                 juce::Rectangle<int> area = {});

/** The largest alpha of the area's pixels. */
int maxAlpha (const juce::Image& image, juce::Rectangle<int> area = {});

/** Whether two colours differ by at most the tolerance in each channel. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2);
} // namespace KestraTest
