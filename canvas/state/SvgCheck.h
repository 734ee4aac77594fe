#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tessavon::Pellomir
{
/** Checks SVG text before JUCE's SVG reader sees it.

    The text must be a plain XML document (no entities, nesting within the preset limit), may
    embed pictures only as "data:" PNG, JPEG or GIF that pass the raster check of a picture asset
    and whose width x height attributes stay within the raster limit, may have no <image> that
    names a file, and no <use> chain that returns to itself or is longer than maxUseChain; what
    JUCE's reader would do with it, and the drawing it would make, stay within the limits of
    SvgReaderWalk. */
class SvgCheck
{
public:
    static constexpr int maxUseChain = 32;

    enum class Verdict
    {
        notSvg, ///< not a plain XML document with an <svg> root: JUCE must not read it as SVG
        safe,   ///< an SVG document that JUCE may read
        refused ///< an SVG document that breaks a limit
    };

    struct Result
    {
        Verdict verdict = Verdict::notSvg;
        std::unique_ptr<juce::XmlElement> document; ///< the parsed document when safe
    };

    static Result check (const juce::String& text);
};
} // namespace Tessavon::Pellomir
