#pragma once

#include "canvas/state/Asset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Tessavon::Pellomir::PictureArea
{
/** The part of the area that the picture covers when scaled to fit it, keeping its proportions,
    and centred in it. The picture's bounds are those of its drawable through its transform, their
    edges rounded to whole pixels first when asked. Nothing for a missing picture or one whose
    bounds have no width or height: its item keeps the area it has without a picture. */
std::optional<juce::Rectangle<float>> fitted (const Asset::Ptr& picture, juce::Rectangle<float> area,
                                              bool roundPictureEdges);
} // namespace Tessavon::Pellomir::PictureArea
