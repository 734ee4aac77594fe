#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
class DisappearingSliderLabel;
}

namespace Tessavon::FxRack
{
/** A widget's caption as the module editor's layout places it: the text and where it goes. The
    area's x, y and width place the text (y is the first line's baseline); its height, which may be
    negative, only centres value labels on the caption. It shows while its owner shows, unless its
    value label is shown over it. */
struct ElementCaption
{
    juce::String text;
    juce::Rectangle<int> area;
    juce::Component* owner = nullptr;                  // one of the editor's own children
    QZ::DisappearingSliderLabel* valueLabel = nullptr; // the first value label of that name, if any
};
} // namespace Tessavon::FxRack
