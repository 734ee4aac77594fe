#pragma once

#include "canvas/state/RasterImageCheck.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>

namespace Tessavon::Pellomir
{
/** Follows JUCE 7.0.5's SVG reader (juce::Drawable::createFromSVG) through a document before the
    reader sees it, without making anything: the same elements in the same order with the same
    states (transforms, view boxes, style sheets), the same searches for ids, style lookups, uses and
    clip paths. On the way it counts the work the reader would do and measures what it would make,
    and it stops, refusing the document, as soon as one of the limits is passed:

    - the reader's work: the drawables it makes, the elements its id searches visit, what its style
      lookups read, the children its groups visit as each one joins, the path data and point lists
      it reads, the segments it flattens for strokes and dashes, the text it lays out, the pixels of
      embedded pictures it decodes and scales, the style sheet text it gathers;
    - the drawing's geometry: every shape (with its stroke), text and picture lies within the view
      box widened by `extent` times its larger side, every coordinate within `maxCoordinate`
      (JUCE turns bounds into ints), so that drawing it at any size takes time in proportion to
      the area drawn;
    - clip paths that clip their own content (the reader recurses without end).

    The limits lie far above what design drawings use, the built-in pictures included. The walk's
    own work counts against the same limits, so it stops early on a heavy document too.

    Any thread. */
class SvgReaderWalk
{
public:
    struct Limits
    {
        static constexpr std::int64_t drawables = 10000;
        static constexpr std::int64_t lookupSteps = 4'000'000;
        static constexpr std::int64_t styleSteps = 40'000'000;
        static constexpr std::int64_t layoutSteps = 4'000'000;
        static constexpr std::int64_t pathCharacters = 4'000'000;
        static constexpr std::int64_t segments = 8'000'000;
        static constexpr std::int64_t textCharacters = 20'000;
        static constexpr std::int64_t pixels = 2 * (std::int64_t) RasterImageCheck::maxPixels;
        static constexpr std::int64_t embeddedCharacters = 64 * 1024 * 1024;
        static constexpr std::int64_t styleSheetCharacters = 1'000'000;
        static constexpr float extent = 8.0f;
        static constexpr float maxCoordinate = 1.0e7f;
    };

    /** The raster check of each <image> element's embedded picture, by element. */
    using Pictures = std::map<const juce::XmlElement*, RasterImageCheck::Result>;

    static bool staysWithinLimits (const juce::XmlElement& svg, const Pictures& pictures);
};
} // namespace Tessavon::Pellomir
