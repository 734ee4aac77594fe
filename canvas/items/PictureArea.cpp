/*
 * Fits a picture inside an area, as large as it can be without distortion, and centres it there.
 */
#include "canvas/items/PictureArea.h"

namespace Tessavon::Pellomir::PictureArea
{
std::optional<juce::Rectangle<float>> fitted (const Asset::Ptr& picture, juce::Rectangle<float> area,
                                              bool roundPictureEdges)
{
    if (picture == nullptr)
        return std::nullopt;

    auto bounds = picture->getBounds();

    if (roundPictureEdges)
        bounds = bounds.toNearestIntEdges().toFloat();

    // Written negated so that a NaN width or height also counts as empty.
    if (!(bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f))
        return std::nullopt;

    // E.g. a 100 x 50 picture in a 200 x 200 area: scale min(2, 4) = 2, size 200 x 100, placed 50
    // below the area's top.
    const auto scale = juce::jmin (area.getWidth() / bounds.getWidth(), area.getHeight() / bounds.getHeight());
    const auto width = bounds.getWidth() * scale;
    const auto height = bounds.getHeight() * scale;
    return juce::Rectangle<float> (area.getX() + (area.getWidth() - width) * 0.5f,
                                   area.getY() + (area.getHeight() - height) * 0.5f, width, height);
}
} // namespace Tessavon::Pellomir::PictureArea
