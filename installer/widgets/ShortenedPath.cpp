/*
 * Shortens a path that is too wide by keeping its last separator and everything after it behind an
 * ellipsis. It then binary-searches the longest start of the path that still fits in front of
 * them.
 */
#include "installer/widgets/ShortenedPath.h"

juce::String ShortenedPath::fit (const juce::String& path, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (path) <= width)
        return path;

    const auto separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const auto tail =
        juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")) + path.substring (juce::jmax (0, separator));

    // The longest start that fits before the tail.
    auto shortest = 0, longest = juce::jmax (0, separator);

    while (shortest < longest)
    {
        // The middle is rounded up, so that setting shortest to middle always moves the bounds:
        // with 0 and 1 the middle is 1. When no start fits, the result is the ellipsis and tail
        // alone, which may still be wider than the width.
        const auto middle = (shortest + longest + 1) / 2;

        if (font.getStringWidthFloat (path.substring (0, middle) + tail) <= width)
            shortest = middle;
        else
            longest = middle - 1;
    }

    return path.substring (0, shortest) + tail;
}
