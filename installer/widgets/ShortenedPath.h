#pragma once

#include <juce_graphics/juce_graphics.h>

/** A path shortened in the middle to fit a width: the path whole when it fits, else as much of its
    start as fits, an ellipsis, then its last part whole (the bundle's or the folder's name). Any
    thread; pure. */
class ShortenedPath
{
public:
    static juce::String fit (const juce::String& path, const juce::Font& font, float width);
};
