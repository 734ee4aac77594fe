#pragma once

// Stands in for JUCE 8's juce::Easings (juce_animation/animation/juce_Easings.h): the cubic Bezier
// easing curves that value animations run along.

#include <functional>

namespace compat
{
/** Easing functions: each maps the progress of an animation (0 to 1) onto the progress of its
    value, starting at exactly 0 and ending at exactly 1. */
struct Easings
{
    /** The CSS-style cubic Bezier curve from (0, 0) to (1, 1) through the two control points; the
        control points' x values must lie within 0 to 1. */
    static std::function<float (float)> createCubicBezier (float x1, float y1, float x2, float y2);

    /** The default easing: the cubic Bezier curve (0.25, 0.1, 0.25, 1.0). */
    static std::function<float (float)> createEase();
};
} // namespace compat
