#pragma once

// Stands in for JUCE 8's juce::LowLevelGraphicsContext::drawLineWithThickness
// (juce_LowLevelGraphicsContext.h), which JUCE 7.0.5 lacks: the line is stroked through
// juce::Graphics::drawLine in the context's current colour.

#include <juce_graphics/juce_graphics.h>

namespace compat
{
inline void drawLineWithThickness (juce::Graphics& g, juce::Line<float> line, float thickness)
{
    g.drawLine (line, thickness);
}
} // namespace compat
