#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tessavon::FxRack
{
/** A widget's caption as the module editor's layout places it: the text and where it goes. The
    area's x, y and width place the text (y is the first line's baseline); its height, which may be
    negative, only centres value labels on the caption. */
struct ElementCaption
{
    juce::String text;
    juce::Rectangle<int> area;
};
} // namespace Tessavon::FxRack
