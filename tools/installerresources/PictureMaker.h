#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::Tools
{
/** Makes the installer's pictures from readable sources: PNG files from a gradient description or
    from SVG art, and a Windows icon file from SVG art. Each maker gives an empty block and says why
    in error when its source does not hold what it must. */
class PictureMaker
{
public:
    /** A PNG picture painted from a gradient description (JSON): its "width" and "height", and
        "layers" painted in order, each with "type" ("linear" or "radial"), the points "from" and
        "to" (a radial layer's centre and a point on its edge) and at least two "stops", each
        {"at": 0..1, "colour": "AARRGGBB"}, in rising order. */
    static juce::MemoryBlock pngFromGradient (const juce::String& description, juce::String& error);

    /** The SVG document's drawing when it has a view box and draws something; null otherwise. */
    static std::unique_ptr<juce::Drawable> parseSvg (const juce::String& svgText, juce::String& error);

    /** The drawing as a square PNG picture of the given size. */
    static juce::MemoryBlock pngFromDrawable (const juce::Drawable& drawing, int size);

    /** A Windows icon file holding the drawing as 32-bit PNG images of the given sizes (at most 256). */
    static juce::MemoryBlock iconFromDrawable (const juce::Drawable& drawing, const juce::Array<int>& sizes);
};
} // namespace Tessavon::Tools
