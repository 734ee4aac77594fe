#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace Mavrel
{
class Stylesheet;

/** The value of the style property "background-gradient": a type, an angle and colour stops at
    positions along the gradient. Reads and writes the gradient text and sets up a fill over a
    rectangle, keeping the last built juce::ColourGradient while the rectangle and the number of
    stops stay the same. A plain copyable value; message thread only. */
class GradientBackground
{
public:
    enum Type
    {
        none = 0,
        linear = 1,
        radial = 2
    };

    /** Replaces type and stops by what the text says, reading colours with the style sheet; the
        angle changes only for a linear text that gives one. An empty text gives type none with
        black at 0 and white at 1. */
    void parse (const juce::String& text, const Stylesheet& stylesheet);

    /** Makes g's fill the gradient laid over the bounds; whether it is in use is the caller's test. */
    void setupGradientFill (juce::Rectangle<float> bounds, juce::Graphics& g);

    /** The text form: "linear-gradient(90,0% ff000000,100% ffffffff)" and the like. */
    juce::String toString() const;

    /** Linear or radial with at least two stops. */
    bool isInUse() const;

    int type = none;
    float angle = 0.0f; // radians
    std::map<float, juce::Colour> stops{{0.0f, juce::Colour (0xff000000)}, {1.0f, juce::Colour (0xffffffff)}};
    juce::ColourGradient cachedGradient;
};
} // namespace Mavrel
