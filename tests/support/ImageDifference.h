#pragma once

#include <juce_graphics/juce_graphics.h>

namespace KestraTest
{
/** The mean absolute difference of two images' colour channels, 0 ... 255; 255 when the first is
    null or the two differ in size. */
float imageDifference (const juce::Image& a, const juce::Image& b);
} // namespace KestraTest
